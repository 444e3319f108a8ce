/*
 * Finds nodes in the scene tree for callers that decide what to tap. The general searches all end
 * in collect(), which walks the tree once and tests each node with the caller's predicate;
 * alertButtons builds on them, while differencesToFind looks up children by tag instead. The
 * results are plain pointers into the live tree, so they hold only as long as those nodes do.
 */
#include "scene_query.h"

#include <cstring>

#include "engine/director/director.h"
#include "engine/nodes/layer.h"
#include "engine/nodes/menu_item.h"
#include "engine/nodes/scene.h"

namespace corvana::host {

namespace {

constexpr int kFirstSpotTag = 691;  // patch n: 689 + 2n on the left photo, 690 + 2n on the right
constexpr int kLastSpotTag = 700;
constexpr int kFirstMarkTag = 701;  // patch n: 699 + 2n on the left photo

void collect(engine::Node& node, const std::function<bool(const engine::Node&)>& match,
             bool visibleOnly, std::vector<engine::Node*>& out) {
    // A hidden node cuts off its whole subtree, even children whose own flag says visible. The
    // root is tested like any other node and comes before its descendants.
    if (visibleOnly && !node.isVisible()) return;
    if (match(node)) out.push_back(&node);
    for (engine::Node* child : node.children()) collect(*child, match, visibleOnly, out);
}

}  // namespace

engine::Layer* mainLayer(const engine::Scene& scene) {
    for (engine::Node* child : scene.children()) {
        // Matches classes derived from Layer too, but looks at direct children only.
        if (auto* layer = dynamic_cast<engine::Layer*>(child)) return layer;
    }
    return nullptr;
}

engine::Layer* runningScreen() {
    engine::Scene* scene = engine::Director::instance().runningScene();
    return scene ? mainLayer(*scene) : nullptr;
}

std::vector<engine::Node*> findNodes(engine::Node& root,
                                     const std::function<bool(const engine::Node&)>& match,
                                     bool visibleOnly) {
    std::vector<engine::Node*> out;
    collect(root, match, visibleOnly, out);
    return out;
}

engine::Node* findNode(engine::Node& root, const std::function<bool(const engine::Node&)>& match) {
    // Uses the default visibleOnly, so a hidden node is not found and gives nullptr like a missing
    // one.
    std::vector<engine::Node*> all = findNodes(root, match);
    return all.empty() ? nullptr : all.front();
}

engine::Node* findByClass(engine::Node& root, const char* className) {
    return findNode(root, [className](const engine::Node& n) {
        // Compares the text of the names, so a derived class that reports its own name does not
        // match its base.
        return std::strcmp(n.className(), className) == 0;
    });
}

engine::Vec2 centreOf(const engine::Node& node) {
    engine::Rect box = node.worldBoundingBox();
    return {box.midX(), box.midY()};
}

std::vector<engine::Node*> alertButtons(engine::Node& root) {
    std::vector<engine::Node*> buttons;
    auto dialogs =
        findNodes(root, [](const engine::Node& n) { return n.tag() == kAlertDialogTag; });
    for (engine::Node* dialog : dialogs) {
        // Searched from the dialog down, so menu items elsewhere on the screen are not taken for
        // alert buttons.
        auto items = findNodes(*dialog, [](const engine::Node& n) {
            return dynamic_cast<const engine::MenuItem*>(&n) != nullptr;
        });
        buttons.insert(buttons.end(), items.begin(), items.end());
    }
    return buttons;
}

std::vector<engine::Vec2> differencesToFind(engine::Node& screen) {
    std::vector<engine::Vec2> points;
    // Five patches: (700 - 691 + 1) / 2. Patch 1 has spots 691 and 692 and mark 701; patch 5 has
    // 699 and 700 and mark 709.
    for (int patch = 1; patch <= (kLastSpotTag - kFirstSpotTag + 1) / 2; ++patch) {
        engine::Node* left = screen.getChildByTag(kFirstSpotTag + 2 * (patch - 1));
        engine::Node* right = screen.getChildByTag(kFirstSpotTag + 2 * (patch - 1) + 1);
        // On both photos it is the same picture twice, so no difference.
        if ((left == nullptr) == (right == nullptr)) continue;
        // One mark is looked up per patch, whichever photo holds the spot: patch 3 counts as found
        // once tag 705 exists.
        if (screen.getChildByTag(kFirstMarkTag + 2 * (patch - 1))) continue;
        engine::Node* spot = left ? left : right;
        if (std::strcmp(spot->className(), "Spot") != 0) continue;
        points.push_back(centreOf(*spot));
    }
    return points;
}

}  // namespace corvana::host
