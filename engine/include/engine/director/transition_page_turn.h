// A page turn: the old scene curls away like a page.
#pragma once

#include "engine/director/transition_scene.h"

namespace engine {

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
