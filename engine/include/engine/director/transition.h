// Scene transitions. A transition is a scene that shows the outgoing and incoming scenes for
// its duration and then hands over to the incoming one. Hook order: the incoming scene's
// onEnter at the start; at the end the outgoing scene's onExit (and cleanup when replaced),
// then the incoming scene's onEntranceFinished.
#pragma once

#include "engine/base/color.h"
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

/// The new scene slides in from the left (pushing the old one out to the right).
class TransitionSlideInL : public TransitionScene {
  public:
    static TransitionSlideInL* create(float duration, Scene* scene);
    const char* className() const override { return "TransitionSlideInL"; }

  protected:
    void drawTransition(Renderer& renderer, float t) override;
    virtual float direction() const { return -1; }
};

class TransitionSlideInR : public TransitionSlideInL {
  public:
    static TransitionSlideInR* create(float duration, Scene* scene);
    const char* className() const override { return "TransitionSlideInR"; }

  protected:
    float direction() const override { return 1; }
};

/// Fades the old scene out to a colour, then the new one in.
class TransitionFade : public TransitionScene {
  public:
    static TransitionFade* create(float duration, Scene* scene, Color3B color = colors::kBlack);
    const char* className() const override { return "TransitionFade"; }

  protected:
    void drawTransition(Renderer& renderer, float t) override;

  private:
    Color3B m_color;
};

/// Curls the old scene away like a page (deformed geometry) to reveal the new one.
class TransitionPageTurn : public TransitionScene {
  public:
    static TransitionPageTurn* create(float duration, Scene* scene, bool backwards = false);
    const char* className() const override { return "TransitionPageTurn"; }

  protected:
    void drawTransition(Renderer& renderer, float t) override;

  private:
    bool m_backwards = false;
};

}  // namespace engine
