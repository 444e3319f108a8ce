/*
 * Ties each picture name to an SVG source and a pixel size, turns SVG text into PNG files, and
 * measures PNGs read back from disk. Rendering takes the document as a string, so it does not
 * matter whether the text was loaded or generated. Reading back starts from the file alone and
 * relies on nothing the renderer did. Both report through their return value, where an empty
 * string means success and any other text is the fault. The picture table is the only lasting
 * state, built on first use and constant after that.
 */
#include "media/pictures.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cstdint>
#include <memory>

namespace corvana::pack::media {

// One source may serve several names: clock.svg, hint.svg and star.svg are each rendered at two
// sizes. Rows without a fifth value are untinted.
const std::vector<Picture>& pictures() {
    // Sizes follow the layouts: result buttons 80, top-bar icons about 52, album controls 72.
    static const std::vector<Picture> kPictures = {
        {"back.png", "back.svg", 56, 56},
        {"circle.png", "circle.svg", 128, 128, true},
        {"clock.png", "clock.svg", 52, 52},
        {"clockbig.png", "clock.svg", 96, 96},
        {"cpause.png", "cpause.svg", 72, 72},
        {"cplay.png", "cplay.svg", 72, 72},
        {"crandom.png", "crandom.svg", 72, 72},
        {"cross.png", "cross.svg", 72, 72, true},
        {"cseq.png", "cseq.svg", 72, 72},
        {"dialogBox.png", "dialogBox.svg", 420, 260},
        {"dialogButton.png", "dialogButton.svg", 140, 50},
        {"down.png", "down.svg", 64, 64},
        {"facebook.png", "facebook.svg", 52, 52},
        {"flowerbig.png", "flowerbig.svg", 120, 120},
        {"gc.png", "gc.svg", 80, 80},
        {"google.png", "google.svg", 52, 52},
        {"hint.png", "hint.svg", 56, 56},
        {"hintbig.png", "hint.svg", 96, 96},
        {"home.png", "home.svg", 80, 80},
        {"leftarrow.png", "leftarrow.svg", 64, 64},
        {"level.png", "level.svg", 80, 80},
        {"licon.png", "licon.svg", 150, 150, true},
        {"loading.png", "loading.svg", 200, 120},
        {"lock.png", "lock.svg", 48, 48},
        {"mail.png", "mail.svg", 52, 52},
        {"music.png", "music.svg", 52, 52},
        {"next.png", "next.svg", 80, 80},
        {"packagebig.png", "packagebig.svg", 200, 200},
        {"pause.png", "pause.svg", 56, 56},
        {"play.png", "play.svg", 80, 80},
        {"refresh.png", "refresh.svg", 80, 80},
        {"renren.png", "renren.svg", 52, 52},
        {"rightarrow.png", "rightarrow.svg", 64, 64},
        {"scratchcircle.png", "scratchcircle.svg", 160, 160, true},
        {"star.png", "star.svg", 44, 44, true},
        {"starbig.png", "star.svg", 180, 180, true},
        {"twitter.png", "twitter.svg", 52, 52},
        {"up.png", "up.svg", 64, 64},
        {"weibo.png", "weibo.svg", 52, 52},
        {"wicon.png", "wicon.svg", 160, 160, true},
    };
    return kPictures;
}

// The index goes into the name unchanged, so counting starts at 1, not 0.
std::string avatarName(int index) {
    return "ph" + std::to_string(index) + ".png";
}

std::string rasterizeSvg(const std::string& svg, int width, int height,
                         const std::filesystem::path& out) {
    GError* error = nullptr;
    std::unique_ptr<RsvgHandle, void (*)(gpointer)> handle(
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error),
        g_object_unref);
    if (!handle) {
        std::string message = error ? error->message : "unreadable SVG";
        if (error) g_error_free(error);
        return message;
    }
    // A new ARGB32 surface is fully transparent, so whatever the SVG leaves unpainted stays
    // see-through in the PNG. Cairo returns an object in an error state rather than null, so a
    // failed creation surfaces in a later call's status.
    std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height), cairo_surface_destroy);
    std::unique_ptr<cairo_t, void (*)(cairo_t*)> cr(cairo_create(surface.get()), cairo_destroy);
    // The document is scaled to fit this rectangle, which is how one SVG yields several sizes.
    const RsvgRectangle viewport{0.0, 0.0, static_cast<double>(width), static_cast<double>(height)};
    if (!rsvg_handle_render_document(handle.get(), cr.get(), &viewport, &error)) {
        std::string message = error ? error->message : "SVG does not render";
        if (error) g_error_free(error);
        return message;
    }
    cairo_surface_flush(surface.get());
    if (cairo_surface_write_to_png(surface.get(), out.c_str()) != CAIRO_STATUS_SUCCESS) {
        return "cannot write " + out.string();
    }
    return {};
}

std::string readPng(const std::filesystem::path& file, PngFacts& facts) {
    // With an error code the file test does not throw; a path that cannot be examined also counts
    // as missing.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return "missing";
    std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)> surface(
        cairo_image_surface_create_from_png(file.c_str()), cairo_surface_destroy);
    const cairo_status_t status = cairo_surface_status(surface.get());
    if (status != CAIRO_STATUS_SUCCESS) {
        return std::string("not a PNG (") + cairo_status_to_string(status) + ")";
    }
    cairo_surface_flush(surface.get());
    // Width and height are filled in before the format test, so they are set even when that test
    // reports a fault.
    facts.width = cairo_image_surface_get_width(surface.get());
    facts.height = cairo_image_surface_get_height(surface.get());
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    const cairo_format_t format = cairo_image_surface_get_format(surface.get());
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) {
        return "unusual pixel format";
    }
    // Cairo keeps pixels as premultiplied native-endian 32-bit words (RGB24: opaque).
    auto pixel = [&](int x, int y) {
        return *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
    };
    auto alpha = [&](std::uint32_t p) {
        // RGB24 leaves the top byte undefined, so it must not be read as alpha.
        return format == CAIRO_FORMAT_ARGB32 ? static_cast<int>(p >> 24) : 255;
    };
    const int w = facts.width - 1;
    const int h = facts.height - 1;
    facts.cornerAlpha =
        std::min({alpha(pixel(0, 0)), alpha(pixel(w, 0)), alpha(pixel(0, h)), alpha(pixel(w, h))});
    facts.centreAlpha = alpha(pixel(facts.width / 2, facts.height / 2));
    double sum = 0.0;
    double weight = 0.0;
    for (int y = 0; y <= h; ++y) {
        for (int x = 0; x <= w; ++x) {
            const std::uint32_t p = pixel(x, y);
            const int a = alpha(p);
            // Invisible pixels have no colour to judge and would add nothing to either sum.
            if (a == 0) continue;
            const int brightest = std::max({(p >> 16) & 255u, (p >> 8) & 255u, p & 255u});
            // Premultiplied channels already hold colour × alpha / 255, so multiplying by 255
            // gives colour × alpha without a division. White at alpha 128 is stored as 128: 128 ×
            // 255 / 128 comes back as 255.
            sum += brightest * 255.0;  // unpremultiplied, weighted by alpha
            weight += a;
        }
    }
    // A fully transparent picture has zero weight and gets lightness 0 instead of a division by
    // zero.
    facts.lightness = weight > 0.0 ? sum / weight : 0.0;
    return {};
}

}  // namespace corvana::pack::media
