// Sequence and RepeatForever: they drive inner actions by time rather than by progress.
#include <algorithm>

#include "engine/actions/interval_actions.h"

namespace engine {

namespace {
// The time an inner action ran past its end, to hand on to what follows it.
float overrun(const FiniteTimeAction& action, float stepped) {
    if (const auto* interval = dynamic_cast<const ActionInterval*>(&action)) {
        return std::max(interval->elapsed() - interval->duration(), 0.0f);
    }
    return stepped;
}
}  // namespace

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return createAutoreleased<Sequence>(actions);
}

bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
    float duration = 0;
    for (FiniteTimeAction* action : actions) {
        if (!action) continue;
        m_actions.emplace_back(action);
        duration += action->duration();
    }
    return initWithDuration(duration);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_current = 0;
    m_currentStarted = false;
}

void Sequence::stop() {
    if (m_currentStarted && m_current < m_actions.size()) m_actions[m_current]->stop();
    m_currentStarted = false;
    ActionInterval::stop();
}

void Sequence::step(float dt) {
    m_firstStep = false;
    m_elapsed += dt;
    float left = dt;
    while (m_current < m_actions.size()) {
        Node* target = m_target;
        if (!target) return;  // stopped by an inner action (the target was removed)
        FiniteTimeAction& action = *m_actions[m_current];
        if (!m_currentStarted) {
            action.startWithTarget(target);
            m_currentStarted = true;
        }
        action.step(left);
        if (!m_target) return;
        if (!action.isDone()) return;
        left = overrun(action, left);
        action.stop();
        ++m_current;
        m_currentStarted = false;
    }
}

void Sequence::update(float t) {
    // Driven by progress (inside an easing): advance to the matching time; time only moves on.
    step(std::max(t * m_duration - m_elapsed, 0.0f));
}

bool Sequence::isDone() const {
    return !m_firstStep && m_current >= m_actions.size();
}

RepeatForever* RepeatForever::create(ActionInterval* action) {
    return createAutoreleased<RepeatForever>(action);
}

bool RepeatForever::init(ActionInterval* action) {
    if (!action) return false;
    m_inner = action;
    return initWithDuration(action->duration());
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void RepeatForever::stop() {
    m_inner->stop();
    ActionInterval::stop();
}

void RepeatForever::step(float dt) {
    m_firstStep = false;
    m_elapsed += dt;
    m_inner->step(dt);
    while (m_target && m_inner->isDone()) {
        const float extra = overrun(*m_inner, dt);
        Node* target = m_target;
        m_inner->stop();
        m_inner->startWithTarget(target);
        // A zero-length round would loop forever within one frame: once a frame is enough.
        if (m_inner->duration() <= 0) return;
        m_inner->step(extra);
    }
}

}  // namespace engine
