// A picture filling a node's box: the one way sprites, labels and particles put a texture on
// screen.
#pragma once

#include "engine/base/color.h"
#include "engine/base/geometry.h"

namespace engine {
class Renderer;
class Texture;
}  // namespace engine

namespace engine::render {

/// Draws `uv` of `texture` over the box (0, 0)..(size) of node space; `flipX` mirrors it inside
/// the box.
void drawTexturedBox(Renderer& renderer, const Texture* texture, const AffineTransform& toWorld,
                     Size size, Rect uv, bool flipX, Color4B color);

}  // namespace engine::render
