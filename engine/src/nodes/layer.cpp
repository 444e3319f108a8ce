/*
 * A window-sized node that can take touches. The touch flag may change at any time, but the
 * dispatcher should hold the layer just while it is on stage: onEnter and onExit add and remove
 * it, and setTouchEnabled does so at once when the layer is already running.
 */
#include "engine/nodes/layer.h"

#include "engine/director/director.h"

namespace engine {

Layer* Layer::create() {
    return createAutoreleased<Layer>();
}

bool Layer::init() {
    if (!Node::init()) return false;
    // The position places the bottom-left corner, while scaling and rotation still pivot on the
    // centre.
    setIgnoresAnchorForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::instance().winSize());
    return true;
}

void Layer::setTouchEnabled(bool enabled) {
    if (enabled == m_touchEnabled) return;
    m_touchEnabled = enabled;
    if (!isRunning()) return;
    if (enabled) {
        registerWithTouchDispatcher();
    } else {
        Director::instance().touchDispatcher().removeDelegate(this);
    }
}

void Layer::registerWithTouchDispatcher() {
    Director::instance().touchDispatcher().addTargetedDelegate(this, 0, false);
}

void Layer::onEnter() {
    // Before the children: a layer is asked before the layers it contains at equal priority.
    if (m_touchEnabled) registerWithTouchDispatcher();
    Node::onEnter();
}

void Layer::onExit() {
    if (m_touchEnabled) Director::instance().touchDispatcher().removeDelegate(this);
    Node::onExit();
}

}  // namespace engine
