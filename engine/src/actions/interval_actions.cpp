/*
 * Changes a node's position, scale, opacity or rotation over time. init stores the destination or
 * the amount of change, startWithTarget reads the node's state at that moment and completes the
 * start, end or delta, and update sets the value for progress t. Start values therefore belong to
 * the moment an action starts, not to its creation. The By actions set up the end and delta in
 * their own startWithTarget, for the same end-based formula the To actions use.
 */
#include "engine/actions/interval_actions.h"

#include <algorithm>
#include <cmath>

#include "engine/nodes/node.h"

namespace engine {

// Each action eases from its start to its end as `end - delta * (1 - t)`: at t = 1 that is
// the end value exactly, whatever rounding the delta carries.

MoveTo* MoveTo::create(float duration, Vec2 position) {
    return createAutoreleased<MoveTo>(duration, position);
}

bool MoveTo::init(float duration, Vec2 position) {
    m_end = position;
    return initWithDuration(duration);
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->position();
    m_delta = m_end - m_start;
}

void MoveTo::update(float t) {
    if (m_target) m_target->setPosition(m_end - m_delta * (1 - t));
}

MoveBy* MoveBy::create(float duration, Vec2 delta) {
    return createAutoreleased<MoveBy>(duration, delta);
}

bool MoveBy::init(float duration, Vec2 delta) {
    m_by = delta;
    return initWithDuration(duration);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->position();
    m_delta = m_by;
    // From x = 10 moved by 4, the end is 14, and t = 0.5 gives 14 - 4 * 0.5 = 12.
    m_end = m_start + m_by;
}

ScaleTo* ScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return createAutoreleased<ScaleTo>(duration, scaleX, scaleY);
}

bool ScaleTo::init(float duration, float scaleX, float scaleY) {
    m_endX = scaleX;
    m_endY = scaleY;
    return initWithDuration(duration);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_startX = target->scaleX();
    m_startY = target->scaleY();
}

void ScaleTo::update(float t) {
    if (!m_target) return;
    m_target->setScaleX(m_endX - (m_endX - m_startX) * (1 - t));
    m_target->setScaleY(m_endY - (m_endY - m_startY) * (1 - t));
}

ScaleBy* ScaleBy::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
    return createAutoreleased<ScaleBy>(duration, scaleX, scaleY);
}

bool ScaleBy::init(float duration, float scaleX, float scaleY) {
    m_byX = scaleX;
    m_byY = scaleY;
    return initWithDuration(duration);
}

void ScaleBy::startWithTarget(Node* target) {
    // The base call must come first, as it reads the start scales multiplied below. A node at
    // scale 2 with factor 1.5 ends at 3.
    ScaleTo::startWithTarget(target);
    m_endX = m_startX * m_byX;
    m_endY = m_startY * m_byY;
}

FadeTo* FadeTo::create(float duration, std::uint8_t opacity) {
    return createAutoreleased<FadeTo>(duration, opacity);
}

bool FadeTo::init(float duration, std::uint8_t opacity) {
    m_to = opacity;
    return initWithDuration(duration);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_from = target->opacity();
}

void FadeTo::update(float t) {
    if (!m_target) return;
    // Easing may overshoot: keep the opacity in range.
    const float value = float(m_to) - (float(m_to) - float(m_from)) * (1 - t);
    // The cast alone would cut off the fraction: fading from 255 to 0 gives 127.5 at t = 0.5,
    // which is rounded to 128.
    m_target->setOpacity(static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 255.0f))));
}

FadeIn* FadeIn::create(float duration) {
    // The fade starts from the node's current opacity, not from 0, so a node that is already
    // opaque shows no change.
    return createAutoreleased<FadeIn>(duration, 255);
}

FadeOut* FadeOut::create(float duration) {
    return createAutoreleased<FadeOut>(duration, 0);
}

RotateTo* RotateTo::create(float duration, float degrees) {
    return createAutoreleased<RotateTo>(duration, degrees);
}

bool RotateTo::init(float duration, float degrees) {
    // RotateTo reads m_end as its destination, RotateBy reads m_delta as its turn.
    m_end = degrees;
    m_delta = degrees;
    return initWithDuration(duration);
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The short way round.
    m_start = std::fmod(target->rotation(), 360.0f);
    // The remainder lies between -180 and 180. From 350 to 10 degrees it turns -340 into 20, so
    // the rotation runs from -10, the same angle as 350, up to 10.
    m_delta = std::remainder(m_end - m_start, 360.0f);
}

void RotateTo::update(float t) {
    if (m_target) m_target->setRotation(m_end - m_delta * (1 - t));
}

RotateBy* RotateBy::create(float duration, float degrees) {
    return createAutoreleased<RotateBy>(duration, degrees);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->rotation();
    // The turn is not shortened here, so 720 degrees makes two full turns. m_delta stays as init
    // set it, and a restart turns by the same amount again.
    m_end = m_start + m_delta;
}

DelayTime* DelayTime::create(float duration) {
    auto* delay = new DelayTime();
    delay->initWithDuration(duration);
    // The pool releases this reference when it drains, so whoever keeps the delay longer must
    // retain it.
    delay->autorelease();
    return delay;
}

}  // namespace engine
