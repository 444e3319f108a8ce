// Easing wrappers: they run an inner interval action with a reshaped progress.
// Easing functions are pure; the out-variants ease towards the end.
#pragma once

#include "engine/actions/action.h"

namespace engine {

namespace easing {
float elasticOut(float t, float period);
float backOut(float t);
}  // namespace easing

class EaseAction : public ActionInterval {
  public:
    void startWithTarget(Node* target) override;
    void stop() override;

  protected:
    bool init(ActionInterval* inner);
    RefPtr<ActionInterval> m_inner;
};

/// Overshoots and settles; ends exactly at the inner action's end.
class EaseElasticOut : public EaseAction {
  public:
    static EaseElasticOut* create(ActionInterval* inner, float period = 0.3f);
    bool init(ActionInterval* inner, float period);
    void update(float t) override;

  private:
    float m_period = 0.3f;
};

class EaseBackOut : public EaseAction {
  public:
    static EaseBackOut* create(ActionInterval* inner);
    bool init(ActionInterval* inner) { return EaseAction::init(inner); }
    void update(float t) override;
};

}  // namespace engine
