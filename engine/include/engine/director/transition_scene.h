// A scene transition's timing and hooks. A transition is a scene that shows the outgoing and
// incoming scenes for its duration and then hands over to the incoming one. Hook order: the
// incoming scene's onEnter at the start; at the end the outgoing scene's onExit (and cleanup
// when replaced), then the incoming scene's onEntranceFinished. A navigation that starts
// while a transition shows wins: the older transition never hands over. Subclasses draw the
// picture (drawTransition); the ready-made ones have a header each.
#pragma once

#include "engine/nodes/scene.h"

namespace engine {

class TransitionScene : public Scene {
  public:
    Scene* incomingScene() const { return m_in.get(); }
    Scene* outgoingScene() const { return m_out.get(); }
    float duration() const { return m_duration; }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;
    const char* className() const override { return "TransitionScene"; }

  protected:
    bool init(float duration, Scene* incoming);
    using Scene::init;
    /// For the ready-made transitions' create(): autoreleased once initialised, else gone.
    template <class T>
    static T* autoreleasedOrNull(T* transition, bool initialised) {
        if (!initialised) {
            transition->release();
            return nullptr;
        }
        transition->autorelease();
        return transition;
    }
    /// Progress 0..1 of the transition's own animation.
    virtual void drawTransition(Renderer& renderer, float t);
    bool mayHandOver() const;
    void finish();

    RefPtr<Scene> m_in;
    RefPtr<Scene> m_out;
    float m_duration = 0;
    float m_elapsed = 0;
    bool m_finished = false;
};

}  // namespace engine
