#include <algorithm>

#include "engine/director/director.h"
#include "engine/director/transition_scene.h"

namespace engine {

namespace {
constexpr const char* kTimerKey = "transition";
}  // namespace

bool TransitionScene::init(float duration, Scene* incoming) {
    if (!Scene::init() || !incoming) return false;
    m_duration = std::max(duration, 0.0f);
    m_in = incoming;
    m_out = Director::instance().runningScene();
    return true;
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    if (!m_in->isRunning()) m_in->onEnter();
    schedule(
        kTimerKey,
        [this](float dt) {
            m_elapsed += dt;
            setNeedsRedraw();
            if (m_elapsed >= m_duration && mayHandOver()) finish();
        },
        0);
}

bool TransitionScene::mayHandOver() const {
    // A newer navigation wins: a transition covered by another (which shows it as its old
    // screen), or one whose frame already asked for another scene, never hands over.
    const Director& director = Director::instance();
    return director.runningScene() == this && !director.hasPendingChange();
}

void TransitionScene::finish() {
    if (m_finished) return;
    m_finished = true;
    unschedule(kTimerKey);
    // The director retires the outgoing scene and finishes the incoming scene's entrance.
    Director::instance().replaceScene(m_in.get());
}

void TransitionScene::onExit() {
    Scene::onExit();
    if (m_finished) return;
    // Cut short (replaced or popped): nothing of it stays on stage.
    if (m_in->isRunning()) m_in->onExit();
    if (m_out && m_out->isRunning()) m_out->onExit();
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    m_in.reset();
    m_out.reset();
}

void TransitionScene::visit(Renderer& renderer, const AffineTransform&) {
    if (!isVisible() || !m_in) return;
    const float t = m_duration > 0 ? std::min(m_elapsed / m_duration, 1.0f) : 1.0f;
    drawTransition(renderer, t);
}

void TransitionScene::drawTransition(Renderer& renderer, float) {
    m_in->visit(renderer, AffineTransform::identity());
}

}  // namespace engine
