// Actions change a node over time. The base classes own timing only: an interval action has a
// duration, tracks elapsed time and hands its subclass a clamped progress t in 0..1; a zero
// duration finishes at once with t = 1.
#pragma once

#include "engine/base/ref.h"

namespace engine {

class Node;

class Action : public Ref {
  public:
    virtual void startWithTarget(Node* target);
    virtual void stop();
    /// Advances by dt seconds.
    virtual void step(float dt) = 0;
    virtual bool isDone() const = 0;
    Node* target() const { return m_target; }
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

  protected:
    Node* m_target = nullptr;  // not retained: the action manager keeps the pair together
    int m_tag = -1;
};

class FiniteTimeAction : public Action {
  public:
    float duration() const { return m_duration; }

  protected:
    float m_duration = 0;
};

class ActionInterval : public FiniteTimeAction {
  public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    /// Progress 0..1 (easing may overshoot inside).
    virtual void update(float t) = 0;
    float elapsed() const { return m_elapsed; }

  protected:
    bool initWithDuration(float duration);
    /// The elapsed time has reached the duration, within the scheduler's tolerance.
    bool reachedEnd() const;
    float m_elapsed = 0;
    bool m_firstStep = true;
};

class ActionInstant : public FiniteTimeAction {
  public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return m_done; }
    virtual void execute() = 0;

  private:
    bool m_done = false;
};

}  // namespace engine
