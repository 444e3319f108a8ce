// The automation dump: a node and its subtree as one JSON object (class, tag, z, pos, anchor,
// size, scale, rotation, visible, opacity, color, flipX, world, children, then the node's own
// fields). `world` is the bounding box in design space.
#pragma once

#include <string>

namespace engine {
class Node;
class Scene;
}  // namespace engine

namespace corvana::host {

std::string dumpNode(const engine::Node& node);

/// The class name of a scene's main layer (its first Layer child); the scene's own when it
/// has none (a transition).
std::string mainLayerClass(const engine::Scene& scene);

}  // namespace corvana::host
