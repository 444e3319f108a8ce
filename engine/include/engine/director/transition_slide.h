// Slides: the new scene pushes the old one out sideways.
#pragma once

#include "engine/director/transition_scene.h"

namespace engine {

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

}  // namespace engine
