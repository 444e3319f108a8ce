/*
 * Builds a node that takes the director's winSize() at init and is anchored at its middle, ignored
 * for positioning.
 */
#include "engine/nodes/scene.h"

#include "engine/director/director.h"

namespace engine {

Scene* Scene::create() {
    return createAutoreleased<Scene>();
}

bool Scene::init() {
    if (!Node::init()) return false;
    setIgnoresAnchorForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::instance().winSize());
    return true;
}

}  // namespace engine
