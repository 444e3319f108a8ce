/*
 * Turns a UTF-8 string into a picture: fontFor picks the font, SDL_ttf wraps and rasterises the
 * text in white, and the surface becomes an Image. With a box, that image is then copied into a
 * transparent one of the box's size. measureText picks its font the same way but only adds up line
 * sizes. An empty string or a missing font gives a default result from both.
 */
#include "text/text_image.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "render/surface_image.h"
#include "text/fonts.h"

namespace engine::text {

namespace {

// Larger boxes than any screen are cut to this, so a garbage size cannot exhaust memory.
constexpr float kLargestBox = 4096;

int wrappedAlign(TextAlignment alignment) {
    switch (alignment) {
        case TextAlignment::Left:
            return TTF_WRAPPED_ALIGN_LEFT;
        case TextAlignment::Right:
            return TTF_WRAPPED_ALIGN_RIGHT;
        case TextAlignment::Center:
            break;
    }
    return TTF_WRAPPED_ALIGN_CENTER;
}

/// Copies `text` into `box` at (left, top), cutting what falls outside.
void place(const Image& text, Image& box, int left, int top) {
    // Starts at the first text row that lands in the box: with top = -3, rows 0 to 2 are skipped
    // and row 3 goes to box row 0.
    for (int y = std::max(0, -top); y < text.height && y + top < box.height; ++y) {
        const int from = std::max(0, -left);
        const int to = std::min(text.width, box.width - left);
        // The column range does not depend on y, so an empty one ends the whole copy.
        if (to <= from) return;
        std::memcpy(
            &box.rgba[(std::size_t(y + top) * std::size_t(box.width) + std::size_t(left + from)) *
                      4],
            &text.rgba[(std::size_t(y) * std::size_t(text.width) + std::size_t(from)) * 4],
            std::size_t(to - from) * 4);
    }
}

}  // namespace

Image renderText(const std::string& utf8, const std::string& family, float size, Size box,
                 TextAlignment alignment) {
    TTF_Font* font = utf8.empty() ? nullptr : fontFor(family, size, utf8);
    if (!font) return {};
    // A side below 1 on either axis means no box at all.
    const bool boxed = box.width >= 1 && box.height >= 1;
    box = Size(std::min(box.width, kLargestBox), std::min(box.height, kLargestBox));
    // Set on every call because the cached font is shared and keeps the alignment of its last
    // user.
    TTF_SetFontWrappedAlign(font, wrappedAlign(alignment));
    // Wrap length 0 breaks lines at newlines only.
    SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(
        font, utf8.c_str(), SDL_Color{255, 255, 255, 255}, boxed ? int(box.width) : 0);
    Image text = render::imageFromSurface(surface, "text");
    SDL_FreeSurface(surface);
    if (!boxed || text.empty()) return text;

    Image result;
    result.width = int(std::lround(box.width));
    result.height = int(std::lround(box.height));
    result.rgba.assign(std::size_t(result.width) * std::size_t(result.height) * 4, 0);
    int left = 0;
    if (alignment == TextAlignment::Center) left = (result.width - text.width) / 2;
    if (alignment == TextAlignment::Right) left = result.width - text.width;
    // Text taller than the box gets a negative top and loses rows at both ends: 50 rows in a box
    // of 30 give -10, leaving rows 10 to 39.
    place(text, result, left, (result.height - text.height) / 2);
    return result;
}

Size measureText(const std::string& utf8, const std::string& family, float size) {
    TTF_Font* font = utf8.empty() ? nullptr : fontFor(family, size, utf8);
    if (!font) return {};
    int width = 0;
    int lines = 0;
    // start may equal size(), so a trailing newline counts as one more line: "a\n" is read at 0
    // and 2, giving 2 lines.
    for (std::size_t start = 0; start <= utf8.size(); ++lines) {
        std::size_t end = utf8.find('\n', start);
        if (end == std::string::npos) end = utf8.size();
        int lineWidth = 0;
        const std::string line = utf8.substr(start, end - start);
        if (!line.empty()) TTF_SizeUTF8(font, line.c_str(), &lineWidth, nullptr);
        width = std::max(width, lineWidth);
        start = end + 1;
    }
    return Size(float(width), float(TTF_FontLineSkip(font) * lines));
}

}  // namespace engine::text
