#include "engine/actions/action.h"

#include <algorithm>

#include "engine/director/scheduler.h"

namespace engine {

void Action::startWithTarget(Node* target) {
    m_target = target;
}

void Action::stop() {
    m_target = nullptr;
}

bool ActionInterval::initWithDuration(float duration) {
    m_duration = std::max(duration, 0.0f);
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_elapsed = 0;
    m_firstStep = true;
}

void ActionInterval::step(float dt) {
    m_firstStep = false;
    m_elapsed += dt;
    update(reachedEnd() ? 1.0f : std::clamp(m_elapsed / m_duration, 0.0f, 1.0f));
}

bool ActionInterval::isDone() const {
    return !m_firstStep && reachedEnd();
}

bool ActionInterval::reachedEnd() const {
    // Frame times summed in floats fall a few ulps short: a 1 s action at 60 frames a second
    // must end on frame 60, as a 1 s timer fires on it.
    return m_elapsed + Scheduler::kTolerance >= m_duration;
}

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_done = false;
}

void ActionInstant::step(float) {
    if (m_done) return;
    m_done = true;
    execute();
}

}  // namespace engine
