/*
 * Drives the engine's shared director for a test: each input call queues its event and then runs
 * one main loop pass. The constructor points the director and the current renderer at this
 * object's own renderer and the destructor clears both, so the lifetimes of two harnesses must not
 * overlap. Lookups walk the node tree from a given root or the running scene, testing a parent
 * before its children.
 */
#include "engine/testing/harness.h"

#include <cmath>

#include "engine/input/touch.h"

namespace engine::testing {

namespace {
// With firstOnly, `out` must come in empty: its being non-empty is what stops the search through
// the remaining siblings at every level.
void collectByClass(Node* node, const std::string& className, std::vector<Node*>& out,
                    bool firstOnly) {
    if (className == node->className()) {
        out.push_back(node);
        if (firstOnly) return;
    }
    for (Node* child : node->children()) {
        collectByClass(child, className, out, firstOnly);
        if (firstOnly && !out.empty()) return;
    }
}

Node* findTag(Node* node, int tag) {
    if (node->tag() == tag) return node;
    for (Node* child : node->children()) {
        if (Node* found = findTag(child, tag)) return found;
    }
    return nullptr;
}
}  // namespace

Harness::Harness(Size design) {
    Director& director = Director::instance();
    director.reset();
    director.setRenderer(&m_renderer);
    director.setDesignSize(design);
    director.setFrameSize(design);
    m_renderer.setDesignSize(design);
    m_renderer.setSurfaceSize(design);
    setCurrentRenderer(&m_renderer);
    setMinimumTouchSize({});  // a test that wants one sets it
    TextureCache::instance().removeAll();
    AutoreleasePool::instance().drain();
}

Harness::~Harness() {
    Director& director = Director::instance();
    // Reset and the cache clearing run while the renderer is still installed; m_renderer is
    // destroyed right after this body, so neither global pointer to it may remain.
    director.reset();
    TextureCache::instance().removeAll();
    director.setRenderer(nullptr);
    setCurrentRenderer(nullptr);
}

void Harness::frame(float dt) {
    Director::instance().mainLoop(dt);
}

void Harness::frames(int count, float dt) {
    for (int i = 0; i < count; ++i) frame(dt);
}

void Harness::advance(float seconds) {
    // Rounds to the nearest frame: 0.5 s runs 30 frames, while 0.005 s is 0.3 of a frame and runs
    // none.
    frames(static_cast<int>(std::lround(seconds / kFrame)));
}

void Harness::tap(Vec2 point) {
    touchDown(0, point);
    touchUp(0, point);
}

void Harness::touchDown(int id, Vec2 point) {
    Director::instance().queueTouch(TouchPhase::Began, id, point);
    frame();
}

void Harness::touchMove(int id, Vec2 point) {
    Director::instance().queueTouch(TouchPhase::Moved, id, point);
    frame();
}

void Harness::touchUp(int id, Vec2 point) {
    Director::instance().queueTouch(TouchPhase::Ended, id, point);
    frame();
}

void Harness::touchCancel(int id) {
    Director::instance().queueTouch(TouchPhase::Cancelled, id, Vec2());
    frame();
}

void Harness::backKey() {
    Director::instance().queueBackKey();
    frame();
}

Scene* Harness::runningScene() const {
    return Director::instance().runningScene();
}

Node* Harness::findByTag(int tag, Node* root) const {
    if (!root) root = runningScene();
    return root ? findTag(root, tag) : nullptr;
}

Node* Harness::findByClass(const std::string& className, Node* root) const {
    if (!root) root = runningScene();
    if (!root) return nullptr;
    std::vector<Node*> found;
    collectByClass(root, className, found, true);
    return found.empty() ? nullptr : found.front();
}

std::vector<Node*> Harness::findAllByClass(const std::string& className, Node* root) const {
    // Without a root or a running scene the result is empty.
    if (!root) root = runningScene();
    std::vector<Node*> found;
    if (root) collectByClass(root, className, found, false);
    return found;
}

}  // namespace engine::testing
