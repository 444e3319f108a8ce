// HEIC/HEIF photos (libheif): the primary image with the container's turn and mirror applied,
// its embedded ICC profile kept for the conversion to sRGB.
#include <libheif/heif.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "PhotoFormats.h"

namespace corvana::pack {

bool looksLikeHeif(const std::uint8_t* bytes, std::size_t size) {
    if (size < 12 || std::memcmp(bytes + 4, "ftyp", 4) != 0) return false;
    const heif_filetype_result type =
        heif_check_filetype(bytes, static_cast<int>(std::min<std::size_t>(size, 64)));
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

// libheif reads the boxes it needs as it goes, so only the picture's coded data is held.
std::int64_t inputPosition(void* input) {
    return static_cast<std::int64_t>(static_cast<PhotoInput*>(input)->position());
}

int readInput(void* into, std::size_t size, void* input) {
    return static_cast<PhotoInput*>(input)->read(into, size) == size ? 0 : 1;
}

int seekInput(std::int64_t position, void* input) {
    return position >= 0 &&
                   static_cast<PhotoInput*>(input)->seek(static_cast<std::size_t>(position))
               ? 0
               : 1;
}

heif_reader_grow_status inputReaches(std::int64_t size, void* input) {
    return size >= 0 && static_cast<std::size_t>(size) <= static_cast<PhotoInput*>(input)->size()
               ? heif_reader_grow_status_size_reached
               : heif_reader_grow_status_size_beyond_eof;
}

// libheif's message, without its trailing line break, and the limit named when it was that.
std::string reason(const heif_error& error, int sideLimit) {
    std::string message = error.message ? error.message : "broken HEIF data";
    while (!message.empty() && std::isspace(static_cast<unsigned char>(message.back())))
        message.pop_back();
    if (error.subcode != heif_suberror_Security_limit_exceeded) return message;
    return "too large (at most " + std::to_string(sideLimit) +
           " px a side for this HEIF: " + message + ")";
}

const heif_reader kInputReader{1, inputPosition, readInput, seekInput, inputReaches};

// What a picture up to `side` on both sides takes while decoded: its YCbCr planes, the RGB
// ones and our copy.
std::int64_t heifDecodeBytes(int side) {
    return std::int64_t{side} * side * 15 / 2;
}

}  // namespace

StoredPhoto readHeifPhoto(PhotoInput& input, const DecodeRequest& request) {
    StoredPhoto out;
    HeifHandles heif;
    // libheif checks this side on every picture it makes, a grid's and a coded one's too,
    // before allocating it: the only bound on what a HEIF decodes to that holds before decoding.
    heif_context_set_maximum_image_size_limit(heif.context, kMaxHeifSide);
    heif_error error = heif_context_read_from_reader(heif.context, &kInputReader, &input, nullptr);
    if (error.code == heif_error_Ok)
        error = heif_context_get_primary_image_handle(heif.context, &heif.handle);
    if (error.code != heif_error_Ok) {
        out.error = reason(error, kMaxHeifSide);
        return out;
    }
    out.width = heif_image_handle_get_width(heif.handle);
    out.height = heif_image_handle_get_height(heif.handle);
    // The header's longer side, but never less than a photo's usual one: a panorama gets the
    // room its header claims, a small header no more than a photo's worth.
    const int sideLimit = std::clamp(std::max(out.width, out.height), kHeifUsualSide, kMaxHeifSide);
    heif_context_set_maximum_image_size_limit(heif.context, sideLimit);
    if (!admit(out.width, out.height, heifDecodeBytes(sideLimit), request, out)) return out;
    if (const std::size_t size = heif_image_handle_get_raw_color_profile_size(heif.handle)) {
        out.icc.resize(size);
        if (heif_image_handle_get_raw_color_profile(heif.handle, out.icc.data()).code !=
            heif_error_Ok) {
            out.icc.clear();
            out.iccDamaged = true;
        }
    }
    error = heif_decode_image(heif.handle, &heif.image, heif_colorspace_RGB,
                              heif_chroma_interleaved_RGB, nullptr);
    if (error.code != heif_error_Ok) {
        out.error = reason(error, sideLimit);
        return out;
    }
    int stride = 0;
    const std::uint8_t* plane =
        heif_image_get_plane_readonly(heif.image, heif_channel_interleaved, &stride);
    const int w = heif_image_get_width(heif.image, heif_channel_interleaved);
    const int h = heif_image_get_height(heif.image, heif_channel_interleaved);
    if (!plane || w <= 0 || h <= 0 || stride < w * 3) {
        out.error = "HEIF image without RGB pixels";
        return out;
    }
    if (!sizeAllowed(w, h, out.error)) return out;
    Image image{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 3)};
    for (int y = 0; y < h; ++y) {
        std::memcpy(image.at(0, y), plane + static_cast<std::size_t>(y) * stride, w * 3u);
    }
    out.width = w;
    out.height = h;
    out.image = std::move(image);
    return out;
}

}  // namespace corvana::pack
