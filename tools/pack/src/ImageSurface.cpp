// Images to and from cairo surfaces, kept apart so the photo import links without cairo.
#include "Image.h"

namespace corvana::pack {

Image fromSurface(cairo_surface_t* surface) {
    // Cairo may still hold drawing it has not applied; the flush brings the pixels up to date
    // before they are read directly.
    cairo_surface_flush(surface);
    Image out;
    out.width = cairo_image_surface_get_width(surface);
    out.height = cairo_image_surface_get_height(surface);
    out.rgb.resize(static_cast<std::size_t>(out.width) * out.height * 3);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < out.height; ++y) {
        // Rows are stepped by stride, not by width * 4, because cairo may pad them.
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        for (int x = 0; x < out.width; ++x) {
            std::uint8_t* px = out.at(x, y);
            // A pixel is one native-endian 32-bit word, so shifts find the colours whatever the
            // byte order: 0xFF336699 gives 0x33, 0x66, 0x99.
            px[0] = static_cast<std::uint8_t>(row[x] >> 16);
            px[1] = static_cast<std::uint8_t>(row[x] >> 8);
            px[2] = static_cast<std::uint8_t>(row[x]);
        }
    }
    return out;
}

cairo_surface_t* toSurface(const Image& image) {
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, image.width, image.height);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < image.height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* px = image.at(x, y);
            // RGB24 does not use the top byte; it is filled with 0xFF so the word reads as opaque.
            row[x] = 0xFF000000u | (px[0] << 16) | (px[1] << 8) | px[2];
        }
    }
    // Cairo cannot see writes made straight into its memory, so it has to be told before the
    // surface is used.
    cairo_surface_mark_dirty(surface);
    return surface;
}

bool writePng(const Image& image, const std::filesystem::path& path) {
    cairo_surface_t* surface = toSurface(image);
    // The outcome is kept in `ok` so that the surface is destroyed on failure too.
    const bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

}  // namespace corvana::pack
