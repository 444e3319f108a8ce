// A fade through a colour.
#pragma once

#include "engine/base/color.h"
#include "engine/director/transition_scene.h"

namespace engine {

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

}  // namespace engine
