// HEIC/HEIF photos (libheif): the primary image with the container's turn and mirror applied,
// its embedded ICC profile kept for the conversion to sRGB.
#include <libheif/heif.h>

#include <cstring>

#include "PhotoFormats.h"

namespace corvana::pack {

bool looksLikeHeif(const std::vector<std::uint8_t>& bytes) {
    // An ISO media file opens with a four-byte box size, then the box type, then the major brand,
    // so twelve bytes are the least that can tell. The length test comes first and keeps memcmp
    // inside the buffer.
    if (bytes.size() < 12 || std::memcmp(bytes.data() + 4, "ftyp", 4) != 0) return false;
    const heif_filetype_result type = heif_check_filetype(
        bytes.data(), static_cast<int>(std::min<std::size_t>(bytes.size(), 64)));
    // A "maybe" passes too: readHeifPhoto then settles it, with an error if the decode fails.
    return type == heif_filetype_yes_supported || type == heif_filetype_maybe;
}

namespace {

// Owns what libheif hands out, so every way out of readHeifPhoto frees it.
struct HeifHandles {
    heif_context* context = heif_context_alloc();
    heif_image_handle* handle = nullptr;
    heif_image* image = nullptr;
    // Early returns leave later pointers null, hence the tests; the context goes last, after what
    // was obtained through it.
    ~HeifHandles() {
        if (image) heif_image_release(image);
        if (handle) heif_image_handle_release(handle);
        heif_context_free(context);
    }
};

}  // namespace

StoredPhoto readHeifPhoto(const std::vector<std::uint8_t>& bytes) {
    StoredPhoto out;
    HeifHandles heif;
    // libheif's own limit stops absurd sizes inside the container before it allocates.
    heif_context_set_maximum_image_size_limit(heif.context, 32768);
    // The context reads straight from `bytes`, which must stay alive and unchanged until `heif` is
    // destroyed on return.
    heif_error error = heif_context_read_from_memory_without_copy(heif.context, bytes.data(),
                                                                  bytes.size(), nullptr);
    if (error.code == heif_error_Ok)
        error = heif_context_get_primary_image_handle(heif.context, &heif.handle);
    if (error.code != heif_error_Ok) {
        out.error = error.message;
        return out;
    }
    out.width = heif_image_handle_get_width(heif.handle);
    out.height = heif_image_handle_get_height(heif.handle);
    // Checked on the handle's size, before any pixels are decoded.
    if (!sizeAllowed(out.width, out.height, out.error)) return out;
    if (const std::size_t size = heif_image_handle_get_raw_color_profile_size(heif.handle)) {
        out.icc.resize(size);
        if (heif_image_handle_get_raw_color_profile(heif.handle, out.icc.data()).code !=
            heif_error_Ok) {
            // A profile that fails to read does not cost the photo: the partly filled buffer is
            // dropped and the flag set.
            out.icc.clear();
            out.iccDamaged = true;
        }
    }
    error = heif_decode_image(heif.handle, &heif.image, heif_colorspace_RGB,
                              heif_chroma_interleaved_RGB, nullptr);
    if (error.code != heif_error_Ok) {
        out.error = error.message;
        return out;
    }
    int stride = 0;
    const std::uint8_t* plane =
        heif_image_get_plane_readonly(heif.image, heif_channel_interleaved, &stride);
    const int w = heif_image_get_width(heif.image, heif_channel_interleaved);
    const int h = heif_image_get_height(heif.image, heif_channel_interleaved);
    // Each row copy below reads w * 3 bytes, so a shorter stride would run past the plane's end.
    if (!plane || w <= 0 || h <= 0 || stride < w * 3) {
        out.error = "HEIF image without RGB pixels";
        return out;
    }
    Image image{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 3)};
    for (int y = 0; y < h; ++y) {
        // Rows may be padded: at width 101 a row holds 303 bytes, and with a stride of 304 row 2
        // starts at 608. The cast keeps large offsets from overflowing int.
        std::memcpy(image.at(0, y), plane + static_cast<std::size_t>(y) * stride, w * 3u);
    }
    // The decoded size replaces the handle's, so it agrees with the pixels.
    out.width = w;
    out.height = h;
    out.image = std::move(image);
    return out;
}

}  // namespace corvana::pack
