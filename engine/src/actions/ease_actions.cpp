/*
 * Reshapes the progress of another interval action: the wrapper takes over its duration, starts
 * and stops it along with itself, and passes it a bent t on each update. The curves run above 1
 * before they settle, so the inner action must accept progress beyond its end.
 */
#include "engine/actions/ease_actions.h"

#include <cmath>
#include <numbers>

namespace engine {

namespace easing {

float elasticOut(float t, float period) {
    // The formula alone would leave a small error at the end: with period 0.3 it gives about
    // 1.0005 at t = 1.
    if (t <= 0 || t >= 1) return t <= 0 ? 0 : 1;
    const float shift = period / 4;
    return std::pow(2.0f, -10 * t) *
               std::sin((t - shift) * 2 * std::numbers::pi_v<float> / period) +
           1;
}

float backOut(float t) {
    constexpr float kOvershoot = 1.70158f;
    const float u = t - 1;
    return u * u * ((kOvershoot + 1) * u + kOvershoot) + 1;
}

}  // namespace easing

bool EaseAction::init(ActionInterval* inner) {
    if (!inner) return false;
    m_inner = inner;
    return initWithDuration(inner->duration());
}

void EaseAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void EaseAction::stop() {
    m_inner->stop();
    ActionInterval::stop();
}

EaseElasticOut* EaseElasticOut::create(ActionInterval* inner, float period) {
    return createAutoreleased<EaseElasticOut>(inner, period);
}

bool EaseElasticOut::init(ActionInterval* inner, float period) {
    // The curve divides by the period, so zero or less becomes 0.3.
    m_period = period > 0 ? period : 0.3f;
    return EaseAction::init(inner);
}

void EaseElasticOut::update(float t) {
    m_inner->update(easing::elasticOut(t, m_period));
}

EaseBackOut* EaseBackOut::create(ActionInterval* inner) {
    return createAutoreleased<EaseBackOut>(inner);
}

void EaseBackOut::update(float t) {
    m_inner->update(easing::backOut(t));
}

}  // namespace engine
