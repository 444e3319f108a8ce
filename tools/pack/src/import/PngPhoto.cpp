// PNG photos (libpng): the size from the header before any pixel buffer, transparency shown
// over white, and the eXIf and iCCP chunks kept for orientation and colour, as a phone's
// screenshot or an editor's export carries them.
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>

#include "PhotoFormats.h"

namespace corvana::pack {

bool looksLikePng(const std::uint8_t* bytes, std::size_t size) {
    return size > 8 && png_sig_cmp(bytes, 0, 8) == 0;
}

namespace {

struct PngState {
    PhotoInput* input;
    char message[200] = {};
};

void onPngError(png_structp png, png_const_charp message) {
    auto* state = static_cast<PngState*>(png_get_error_ptr(png));
    std::snprintf(state->message, sizeof state->message, "%s", message);
    png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

void readPngBytes(png_structp png, png_bytep into, png_size_t length) {
    auto* state = static_cast<PngState*>(png_get_io_ptr(png));
    if (state->input->read(into, length) != length) png_error(png, "the file ends too soon");
}

void keepExif(png_structp png, png_infop info, StoredPhoto& out) {
    png_uint_32 size = 0;
    png_bytep exif = nullptr;
    if (info && png_get_eXIf_1(png, info, &size, &exif) && exif && size > 0)
        out.orientation = exifOrientation(exif, size, out.orientationDamaged);
}

// Kept apart from objects with destructors that own memory across the jumps: `out` belongs to
// the caller, and libpng frees its own structures.
bool decodeInto(PngState& state, const DecodeRequest& request, StoredPhoto& out) {
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, onPngError, onPngWarning);
    if (!png) {
        out.error = "out of memory";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    png_infop end = png_create_info_struct(png);
    if (!info || !end || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, &end);
        out.error = std::string("broken PNG data (") + state.message + ")";
        return false;
    }
    png_set_read_fn(png, &state, readPngBytes);
    // The header's size is checked here; libpng's own limit only keeps its arithmetic sound.
    png_set_user_limits(png, 0x7FFFFFFF, 0x7FFFFFFF);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    out.width = static_cast<int>(std::min<png_uint_32>(width, 1u << 30));
    out.height = static_cast<int>(std::min<png_uint_32>(height, 1u << 30));
    const std::int64_t pixels = std::int64_t{width} * height;
    if (!admit(width, height, pixels * 6, request, out)) {
        png_destroy_read_struct(&png, &info, &end);
        return false;
    }
    keepExif(png, info, out);
    png_charp name = nullptr;
    int compression = 0;
    png_bytep profile = nullptr;
    png_uint_32 profileSize = 0;
    if (png_get_iCCP(png, info, &name, &compression, &profile, &profileSize) && profile)
        out.icc.assign(profile, profile + profileSize);
    png_set_expand(png);  // palette, low-bit grey and a transparent colour to 8-bit channels
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_color_16 white{0, 255, 255, 255, 255};
    png_set_background(png, &white, PNG_BACKGROUND_GAMMA_SCREEN, 0, 1.0);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != std::size_t{width} * 3) {
        png_destroy_read_struct(&png, &info, &end);
        out.error = "PNG with a layout that cannot be read";
        return false;
    }
    out.image.width = out.width;
    out.image.height = out.height;
    out.image.rgb.resize(static_cast<std::size_t>(pixels) * 3);
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < height; ++y)
            png_read_row(png, out.image.at(0, static_cast<int>(y)), nullptr);
    }
    // An eXIf chunk may come after the pixels too.
    png_read_end(png, end);
    if (out.orientation == 1 && !out.orientationDamaged) keepExif(png, end, out);
    png_destroy_read_struct(&png, &info, &end);
    return true;
}

}  // namespace

StoredPhoto readPngPhoto(PhotoInput& input, const DecodeRequest& request) {
    StoredPhoto out;
    PngState state{&input};
    if (!decodeInto(state, request, out)) out.image = {};
    return out;
}

}  // namespace corvana::pack
