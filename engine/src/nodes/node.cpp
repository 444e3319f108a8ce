/*
 * Implements the scene tree: ownership of children, cached transforms, stage entry and exit, and
 * drawing. A node holds one reference to each child, while the child's parent pointer is a plain
 * one. m_running decides whether new children enter at once, whether timers and actions start
 * paused, and whether changes ask for a redraw. Hooks may change the tree while it is being
 * walked, so the walks use copies or recheck each child's parent, and removal puts off the final
 * release. Drawing goes from visit through visitClipped, which draws children below and above the
 * node's own picture.
 */
#include "engine/nodes/node.h"

#include <algorithm>
#include <cstdio>

#include "engine/actions/action.h"
#include "engine/actions/grid_actions.h"
#include "engine/base/log.h"
#include "engine/base/thread_check.h"
#include "engine/director/director.h"
#include "engine/render/renderer.h"
#include "render/render_hooks.h"

namespace engine {

namespace {
// Ties in z draw in order of addition across the whole tree.
unsigned nextOrderOfArrival = 0;
}  // namespace

Node::Node() = default;

Node* Node::create() {
    auto* node = new Node();
    node->init();
    node->autorelease();
    return node;
}

Node::~Node() {
    Director& director = Director::instance();
    // Callbacks scheduled here can capture this node, as scheduleOnce does, so none may outlast
    // it.
    director.scheduler().unscheduleAllFor(this);
    director.actionManager().removeAllActionsFromTarget(this);
    for (Node* child : m_children) {
        // A child that someone else still references outlives this node and must not keep a
        // pointer to it.
        child->setParent(nullptr);
        child->release();
    }
}

bool Node::init() {
    return true;
}

void Node::addChild(Node* child, int z, int tag) {
    assertEngineThread();
    if (!child) {
        log("Node: addChild with no child ignored");
        return;
    }
    if (child->m_parent || child == this) {
        log("Node: %s already has a parent; addChild ignored", child->className());
        return;
    }
    // The child list stores raw pointers; this reference keeps the child alive until detachChild
    // or the destructor gives it back.
    child->retain();
    child->setParent(this);
    child->m_z = z;
    // A tag set before adding is kept unless the caller names another.
    if (tag != kNoTag) child->m_tag = tag;
    // A node removed and added again gets a new number, so it then draws above its siblings of
    // equal z.
    child->m_orderOfArrival = nextOrderOfArrival++;
    m_children.push_back(child);
    m_drawOrderStale = true;
    setNeedsRedraw();
    // Hooks run last, once the child is fully linked in. Under a parent that is off stage, the
    // child waits for the parent's own onEnter.
    if (m_running) {
        child->onEnter();
        child->onEntranceFinished();
    }
}

// Looks at direct children alone; if several share the tag, the one added first is returned.
Node* Node::getChildByTag(int tag) const {
    for (Node* child : m_children) {
        if (child->m_tag == tag) return child;
    }
    return nullptr;
}

void Node::detachChild(Node* child, bool cleanup) {
    // Keeps the child alive through its exit hooks even if they drop other references.
    RefPtr<Node> keep(child);
    // The child leaves the stage while still linked, so its exit hooks can reach the parent.
    if (child->m_running) child->onExit();
    // Without cleanup, the child's timers and actions stay paused and resume if it enters a stage
    // again.
    if (cleanup) child->cleanup();
    // The position is looked up after the hooks, which may have changed the list.
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end()) return;  // an exit hook already removed it
    m_children.erase(it);
    m_drawOrderStale = true;
    setNeedsRedraw();
    child->setParent(nullptr);
    // The parent's reference goes at the end of the frame: a hook or a loop further up the
    // stack may still hold the child by a raw pointer.
    child->autorelease();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->m_parent != this) return;
    detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) {
        detachChild(child, cleanup);
    } else {
        log("Node: no child with tag %d to remove", tag);
    }
}

// The list is read afresh each round, so children that exit hooks remove or add are accounted for.
void Node::removeAllChildren(bool cleanup) {
    while (!m_children.empty()) detachChild(m_children.back(), cleanup);
}

void Node::removeFromParent(bool cleanup) {
    if (m_parent) m_parent->removeChild(this, cleanup);
}

// The arrival number is kept: a child moved to a z it shares with others sorts among them by when
// it was added, not by when it was moved.
void Node::reorderChild(Node* child, int z) {
    if (!child || child->m_parent != this || child->m_z == z) return;
    child->m_z = z;
    m_drawOrderStale = true;
    setNeedsRedraw();
}

// Sorts a copy when the order is stale, leaving m_children in order of addition. A later call may
// refill the returned vector, so don't hold iterators into it across changes to the tree.
const std::vector<Node*>& Node::drawOrder() {
    if (m_drawOrderStale) {
        m_drawOrder = m_children;
        std::sort(m_drawOrder.begin(), m_drawOrder.end(), [](const Node* l, const Node* r) {
            return l->m_z != r->m_z ? l->m_z < r->m_z : l->m_orderOfArrival < r->m_orderOfArrival;
        });
        m_drawOrderStale = false;
    }
    return m_drawOrder;
}

// Like the other setters, this returns early on an unchanged value, so repeating it each frame
// costs neither a new matrix nor a redraw.
void Node::setPosition(Vec2 position) {
    if (position == m_position) return;
    m_position = position;
    markTransformDirty();
}

void Node::setAnchorPoint(Vec2 anchor) {
    if (anchor == m_anchor) return;
    m_anchor = anchor;
    markTransformDirty();
}

void Node::setContentSize(Size size) {
    if (size == m_contentSize) return;
    m_contentSize = size;
    markTransformDirty();
}

void Node::setScale(float scale) {
    // Both axes are compared, since setScaleX or setScaleY may have left them different.
    if (scale == m_scaleX && scale == m_scaleY) return;
    m_scaleX = m_scaleY = scale;
    markTransformDirty();
}

void Node::setScaleX(float scale) {
    if (scale == m_scaleX) return;
    m_scaleX = scale;
    markTransformDirty();
}

void Node::setScaleY(float scale) {
    if (scale == m_scaleY) return;
    m_scaleY = scale;
    markTransformDirty();
}

void Node::setRotation(float degrees) {
    if (degrees == m_rotation) return;
    m_rotation = degrees;
    markTransformDirty();
}

// The flip is not part of the transform, so the cached matrix stays valid.
void Node::setFlipX(bool flip) {
    if (flip == m_flipX) return;
    m_flipX = flip;
    setNeedsRedraw();
}

void Node::setVisible(bool visible) {
    if (visible == m_visible) return;
    m_visible = visible;
    setNeedsRedraw();
}

void Node::setColor(Color3B color) {
    if (color == m_color) return;
    m_color = color;
    setNeedsRedraw();
}

void Node::setOpacity(std::uint8_t opacity) {
    if (opacity == m_opacity) return;
    m_opacity = opacity;
    setNeedsRedraw();
}

void Node::setPassedTint(Color4B tint) {
    if (tint == m_passedTint) return;
    m_passedTint = tint;
    setNeedsRedraw();
}

void Node::setIgnoresAnchorForPosition(bool ignore) {
    if (ignore == m_ignoreAnchor) return;
    m_ignoreAnchor = ignore;
    markTransformDirty();
}

Color4B Node::displayedColor() const {
    const auto times = [](std::uint8_t own, std::uint8_t passed) {
        // Adding 127 rounds to the nearest value: 150 under a tint of 200 gives 30127 / 255 = 118,
        // where plain division would give 117. A tint of 255 leaves the value unchanged.
        return std::uint8_t((own * passed + 127) / 255);
    };
    return {times(m_color.r, m_passedTint.r), times(m_color.g, m_passedTint.g),
            times(m_color.b, m_passedTint.b), times(m_opacity, m_passedTint.a)};
}

void Node::setAdditionalTransform(const AffineTransform& transform) {
    if (transform == m_additional) return;
    m_additional = transform;
    markTransformDirty();
}

void Node::setClipRect(const Rect& rect) {
    // Equal rectangles still count as a change while clipping is off, because clearClipRect leaves
    // the old one in m_clip.
    if (m_clipped && rect == m_clip) return;
    m_clipped = true;
    m_clip = rect;
    setNeedsRedraw();
}

void Node::clearClipRect() {
    if (!m_clipped) return;
    m_clipped = false;
    setNeedsRedraw();
}

// Descendants need no marking: each caches its transform relative to its parent, and world
// transforms are composed on demand.
void Node::markTransformDirty() {
    m_transformDirty = true;
    setNeedsRedraw();
}

void Node::setNeedsRedraw() {
    // Off stage nothing shows; entering the stage is itself a change (addChild, a new scene).
    if (m_running) Director::instance().setNeedsRedraw();
}

const AffineTransform& Node::nodeToParentTransform() const {
    if (m_transformDirty) {
        const Vec2 anchorInPoints(m_anchor.x * m_contentSize.width,
                                  m_anchor.y * m_contentSize.height);
        // Scale and rotation pivot on the anchor; the anchor lands on the position, or the
        // bottom-left corner does when the node ignores its anchor for positioning.
        const Vec2 pivot = m_ignoreAnchor ? m_position + anchorInPoints : m_position;
        // The order matters: then() applies its argument after what came before. With size 100 by
        // 40, a centred anchor, scale 2 and position (200, 100), the bottom-left corner goes to
        // (-50, -20), then (-100, -40), then (100, 60). The additional transform comes last and so
        // acts in the parent's space.
        m_transform = AffineTransform::translation(-anchorInPoints.x, -anchorInPoints.y)
                          .then(AffineTransform::scale(m_scaleX, m_scaleY))
                          .then(AffineTransform::rotation(m_rotation))
                          .then(AffineTransform::translation(pivot.x, pivot.y))
                          .then(m_additional);
        m_transformDirty = false;
    }
    return m_transform;
}

// Climbs from the node to the root, so the cost grows with depth; drawing avoids this by passing
// the parent's transform down.
AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform transform = nodeToParentTransform();
    for (const Node* node = m_parent; node; node = node->m_parent) {
        transform = transform.then(node->nodeToParentTransform());
    }
    return transform;
}

AffineTransform Node::worldToNodeTransform() const {
    return nodeToWorldTransform().inverted();
}

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const {
    return worldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const {
    return nodeToWorldTransform().apply(nodePoint);
}

// The result is in the parent's space; use worldBoundingBox to compare nodes under different
// parents.
Rect Node::boundingBox() const {
    return nodeToParentTransform().apply(Rect(Vec2(), m_contentSize));
}

Rect Node::worldBoundingBox() const {
    return nodeToWorldTransform().apply(Rect(Vec2(), m_contentSize));
}

void Node::onEnter() {
    // Set before the children enter, so that a child added by a hook is entered by addChild at
    // once.
    m_running = true;
    Director& director = Director::instance();
    director.scheduler().resumeTarget(this);
    director.actionManager().resumeTarget(this);
    // Copies: a hook may add or remove siblings.
    const std::vector<Node*> children = m_children;
    for (Node* child : children) {
        // The checks skip a child that a sibling's hook took away or that is already running. A
        // removed child's pointer stays valid in the copy, as detachChild defers its release.
        if (child->m_parent == this && !child->m_running) child->onEnter();
    }
}

// A second pass after onEnter: addChild calls it once the child's whole subtree has entered.
void Node::onEntranceFinished() {
    const std::vector<Node*> children = m_children;
    for (Node* child : children) {
        if (child->m_parent == this) child->onEntranceFinished();
    }
}

void Node::onExit() {
    Director& director = Director::instance();
    director.scheduler().pauseTarget(this);
    director.actionManager().pauseTarget(this);
    // Cleared before the children exit, so a child that an exit hook adds here is not entered
    // under a node that is leaving.
    m_running = false;
    const std::vector<Node*> children = m_children;
    for (Node* child : children) {
        if (child->m_parent == this && child->m_running) child->onExit();
    }
}

// Drops timers and actions for the whole subtree, where onExit merely pauses them.
void Node::cleanup() {
    stopAllActions();
    unscheduleAll();
    const std::vector<Node*> children = m_children;
    for (Node* child : children) {
        if (child->m_parent == this) child->cleanup();
    }
}

// Off stage the timer starts paused, and onEnter resumes it.
void Node::schedule(const std::string& key, std::function<void(float)> callback, float interval) {
    Director::instance().scheduler().scheduleForNode(this, key, std::move(callback), interval,
                                                     !m_running);
}

// Uses a repeating timer whose interval is the delay and which removes itself the first time it
// fires.
void Node::scheduleOnce(const std::string& key, std::function<void()> callback, float delay) {
    schedule(
        key,
        [this, key, callback = std::move(callback)](float) {
            // Unschedule first: the callback may schedule the same key again. The scheduler
            // keeps this lambda alive until it returns.
            unschedule(key);
            callback();
        },
        delay);
}

void Node::unschedule(const std::string& key) {
    Director::instance().scheduler().unschedule(this, key);
}

void Node::unscheduleAll() {
    Director::instance().scheduler().unscheduleAllFor(this);
}

bool Node::isScheduled(const std::string& key) const {
    return Director::instance().scheduler().isScheduled(this, key);
}

Action* Node::runAction(Action* action) {
    if (!action) {
        log("Node: runAction with no action ignored");
        return nullptr;
    }
    // As with timers, an action given to a node off stage waits for onEnter.
    Director::instance().actionManager().addAction(action, this, !m_running);
    return action;
}

void Node::stopAction(Action* action) {
    // The target check keeps one node from stopping another's action.
    if (action && action->target() == this)
        Director::instance().actionManager().removeAction(action);
}

void Node::stopAllActions() {
    Director::instance().actionManager().removeAllActionsFromTarget(this);
}

int Node::numberOfRunningActions() const {
    return Director::instance().actionManager().numberOfRunningActionsInTarget(this);
}

void Node::setGrid(GridEffect* grid) {
    if (grid == m_grid.get()) return;
    m_grid = grid;
    setNeedsRedraw();
}

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!m_visible) return;
    if (!m_clipped) {
        visitClipped(renderer, parentToWorld);
        return;
    }
    // The clip rectangle is in the parent's space, so moving, scaling or rotating this node does
    // not move it.
    renderer.pushClipRect(parentToWorld.apply(m_clip));
    visitClipped(renderer, parentToWorld);
    renderer.popClipRect();
}

void Node::visitClipped(Renderer& renderer, const AffineTransform& parentToWorld) {
    // An active grid takes over the drawing of this node; the clip pushed by visit still surrounds
    // it.
    if (m_grid && m_grid->isActive()) {
        render::visitWithGrid(*this, renderer, parentToWorld);
        return;
    }
    const AffineTransform nodeToWorld = nodeToParentTransform().then(parentToWorld);
    // Indexes into the draw list, which only visit and hit tests rebuild: a draw hook may add
    // or remove children. Removed ones live to the frame's end, so every pointer in the list
    // stays valid; they are skipped once they have left.
    drawOrder();
    std::size_t i = 0;
    // Children with negative z go behind the node's own picture, and i carries over to the second
    // loop: with z values -1, 0 and 2, the first child is drawn, then the node, then the other
    // two.
    for (; i < m_drawOrder.size() && m_drawOrder[i]->m_z < 0; ++i) {
        if (m_drawOrder[i]->m_parent == this) m_drawOrder[i]->visit(renderer, nodeToWorld);
    }
    draw(renderer, nodeToWorld);
    for (; i < m_drawOrder.size(); ++i) {
        if (m_drawOrder[i]->m_parent == this) m_drawOrder[i]->visit(renderer, nodeToWorld);
    }
}

void Node::draw(Renderer&, const AffineTransform&) {}

void Node::appendDumpFields(std::string&) const {}

void Node::appendTouchArea(std::string& json, const Rect& worldArea) {
    char area[128];
    // Each %g prints at most 13 characters, so the four numbers and the text around them fit in
    // the buffer.
    std::snprintf(area, sizeof area, ",\"touch\":[%g,%g,%g,%g]", double(worldArea.origin.x),
                  double(worldArea.origin.y), double(worldArea.size.width),
                  double(worldArea.size.height));
    json += area;
}

}  // namespace engine
