// Reading the running screen as a player sees it: which nodes are there, where they lie in
// design space, which differences of the play screen are still to find. The demo and the
// monkey decide what to tap from this; scripts do the same from `dump`.
#pragma once

#include <functional>
#include <vector>

#include "engine/base/geometry.h"

namespace engine {
class Layer;
class Node;
class Scene;
}  // namespace engine

namespace corvana::host {

/// The modal alert's dimming layer carries this tag.
inline constexpr int kAlertLayerTag = static_cast<int>(0xCEAEA999u);
/// The alert's dialog picture, a child of that layer.
inline constexpr int kAlertDialogTag = 0xDAA999;

/// A screen's layer: the scene's first Layer child; nullptr for a transition.
engine::Layer* mainLayer(const engine::Scene& scene);
/// The running scene's main layer, if any.
engine::Layer* runningScreen();

/// Depth first, in child order; only visible subtrees when `visibleOnly`.
std::vector<engine::Node*> findNodes(engine::Node& root,
                                     const std::function<bool(const engine::Node&)>& match,
                                     bool visibleOnly = true);
engine::Node* findNode(engine::Node& root, const std::function<bool(const engine::Node&)>& match);
engine::Node* findByClass(engine::Node& root, const char* className);

/// The centre of a node's bounding box in design space.
engine::Vec2 centreOf(const engine::Node& node);

/// The buttons of the open alerts under `root`, first button first.
std::vector<engine::Node*> alertButtons(engine::Node& root);

/// Centres of the differences not yet found on the play screen `screen`: a spot (tags 691 to
/// 700) is a difference when it lies on one photo only; it is found once its mark (701 to 710)
/// is there.
std::vector<engine::Vec2> differencesToFind(engine::Node& screen);

}  // namespace corvana::host
