// SDL surfaces to engine images (decoded pictures, rendered text).
#pragma once

#include <SDL.h>

#include <string>

#include "engine/render/image.h"

namespace engine::render {

/// RGBA bytes of any SDL surface; an empty image (and one log line) when it cannot be converted.
Image imageFromSurface(SDL_Surface* surface, const std::string& nameForLog);

}  // namespace engine::render
