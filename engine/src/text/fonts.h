// Fonts by family name (through fontconfig; in a browser, the fonts the build ships), chosen
// per string so that the font has every character of it ("Arial" is Liberation Sans on Debian;
// Chinese text falls back to a font with Chinese glyphs). Opened fonts are cached by file, face
// and size and never closed.
#pragma once

#include <SDL_ttf.h>

#include <string>

namespace engine::text {

/// The font of `family` at `pointSize` able to show `utf8`; nullptr (one log line) when none.
TTF_Font* fontFor(const std::string& family, float pointSize, const std::string& utf8);

}  // namespace engine::text
