/*
 * Actions that do all their work in a single execute() call: run a callback, or place, hide, show
 * or remove the target node. The node actions do nothing without a target, while CallFunc never
 * looks at it.
 */
#include "engine/actions/instant_actions.h"

#include "engine/nodes/node.h"

namespace engine {

CallFunc* CallFunc::create(std::function<void()> function) {
    return createAutoreleased<CallFunc>(std::move(function));
}

bool CallFunc::init(std::function<void()> function) {
    m_function = std::move(function);
    return true;
}

void CallFunc::execute() {
    // Calling an empty std::function would throw, so an action without a function does nothing.
    if (m_function) m_function();
}

Place* Place::create(Vec2 position) {
    return createAutoreleased<Place>(position);
}

bool Place::init(Vec2 position) {
    m_position = position;
    return true;
}

void Place::execute() {
    if (m_target) m_target->setPosition(m_position);
}

Hide* Hide::create() {
    return createAutoreleased<Hide>();
}

void Hide::execute() {
    if (m_target) m_target->setVisible(false);
}

Show* Show::create() {
    return createAutoreleased<Show>();
}

void Show::execute() {
    if (m_target) m_target->setVisible(true);
}

RemoveSelf* RemoveSelf::create() {
    return createAutoreleased<RemoveSelf>();
}

void RemoveSelf::execute() {
    if (m_target) m_target->removeFromParent(true);
}

}  // namespace engine
