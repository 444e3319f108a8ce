// Seams between the scene graph (nodes, director) and the drawing code: the scene graph calls
// these; engine/src/render implements them.
#pragma once

#include <string>

#include "engine/base/geometry.h"

namespace engine {
class Node;
class Renderer;
}  // namespace engine

namespace engine::render {

/// Draws `node` and its children into an offscreen target, then draws that picture through the
/// node's grid mesh (3D ripple). Called by Node::visit while the node has an active grid.
void visitWithGrid(Node& node, Renderer& renderer, const AffineTransform& parentToWorld);

/// The readout of the frame figures: frames per second and frame time, to a tenth each.
std::string frameStatsText(float framesPerSecond, float frameMilliseconds);
/// That readout in the bottom-left corner, above everything.
void drawFrameStats(Renderer& renderer, const std::string& text);

}  // namespace engine::render
