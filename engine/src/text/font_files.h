// Font files opened through SDL_ttf, cached by file, face and size and never closed: a label
// may be redrawn at any time until the process ends.
#pragma once

#include <SDL_ttf.h>

#include <string>

namespace engine::text {

/// nullptr (one log line per file, face and size) when the file cannot be opened.
TTF_Font* openFontFile(const std::string& file, int faceIndex, int pointSize);

}  // namespace engine::text
