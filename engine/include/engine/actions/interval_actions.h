// Actions over time: move, scale, fade, rotate, delay, sequence, repeat forever.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/actions/action.h"
#include "engine/base/geometry.h"

namespace engine {

// Each class here changes a node's position, scale, opacity or rotation, waits, or drives other
// actions. The relative moves, scales and rotations inherit update from their absolute
// counterparts and override startWithTarget, so one interpolation serves both. Sequence and
// RepeatForever override step and isDone as well, because they pass time on to the actions they
// hold. Progress and target live in the action itself, so one object cannot run on two nodes at
// once.
class MoveTo : public ActionInterval {
  public:
    static MoveTo* create(float duration, Vec2 position);
    bool init(float duration, Vec2 position);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    Vec2 m_start, m_end, m_delta;
};

class MoveBy : public MoveTo {
  public:
    static MoveBy* create(float duration, Vec2 delta);
    bool init(float duration, Vec2 delta);
    void startWithTarget(Node* target) override;

  private:
    Vec2 m_by;
};

class ScaleTo : public ActionInterval {
  public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    bool init(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    float m_startX = 1, m_startY = 1, m_endX = 1, m_endY = 1;
};

/// Multiplies the scale at the start by the factors.
class ScaleBy : public ScaleTo {
  public:
    static ScaleBy* create(float duration, float scale);
    static ScaleBy* create(float duration, float scaleX, float scaleY);
    bool init(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;

  private:
    // Kept apart from the end scale, which is known only once there is a target: a factor of 2 on
    // a node at 1.5 ends at 3.
    float m_byX = 1, m_byY = 1;
};

class FadeTo : public ActionInterval {
  public:
    static FadeTo* create(float duration, std::uint8_t opacity);
    bool init(float duration, std::uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    std::uint8_t m_from = 255, m_to = 255;
};

class FadeIn : public FadeTo {
  public:
    static FadeIn* create(float duration);
};

class FadeOut : public FadeTo {
  public:
    static FadeOut* create(float duration);
};

class RotateTo : public ActionInterval {
  public:
    static RotateTo* create(float duration, float degrees);
    bool init(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    float m_start = 0, m_delta = 0, m_end = 0;
};

// Has no init or fields of its own: the degrees go in through RotateTo::init, and the
// startWithTarget override makes them relative.
class RotateBy : public RotateTo {
  public:
    static RotateBy* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
};

class DelayTime : public ActionInterval {
  public:
    static DelayTime* create(float duration);
    // Nothing to change on the node; the inherited step still counts the time that ends the delay.
    void update(float) override {}
};

/// Runs its actions one after another; its duration is their sum.
class Sequence : public ActionInterval {
  public:
    // Takes FiniteTimeAction, so instant actions can stand between interval ones.
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    bool init(const std::vector<FiniteTimeAction*>& actions);
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float t) override;
    bool isDone() const override;

  private:
    // Retained because a factory's own reference goes when the pool drains at the frame's end,
    // while later actions may still be waiting their turn.
    std::vector<RefPtr<FiniteTimeAction>> m_actions;
    std::size_t m_current = 0;
    bool m_currentStarted = false;
};

/// Restarts its action whenever it ends, carrying over the extra time; never done.
class RepeatForever : public ActionInterval {
  public:
    static RepeatForever* create(ActionInterval* action);
    bool init(ActionInterval* action);
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    // Empty because step drives the inner action; it exists only because ActionInterval leaves
    // update pure virtual.
    void update(float) override {}
    bool isDone() const override { return false; }

  private:
    RefPtr<ActionInterval> m_inner;
};

}  // namespace engine
