// Actions that happen at once: call a function, place, hide, show, remove.
#pragma once

#include <functional>

#include "engine/actions/action.h"
#include "engine/base/geometry.h"

namespace engine {

class CallFunc : public ActionInstant {
  public:
    static CallFunc* create(std::function<void()> function);
    bool init(std::function<void()> function);
    void execute() override;

  private:
    std::function<void()> m_function;
};

class Place : public ActionInstant {
  public:
    static Place* create(Vec2 position);
    bool init(Vec2 position);
    void execute() override;

  private:
    Vec2 m_position;
};

class Hide : public ActionInstant {
  public:
    static Hide* create();
    bool init() { return true; }
    void execute() override;
};

class Show : public ActionInstant {
  public:
    static Show* create();
    bool init() { return true; }
    void execute() override;
};

/// Removes the target from its parent with cleanup.
class RemoveSelf : public ActionInstant {
  public:
    static RemoveSelf* create();
    bool init() { return true; }
    void execute() override;
};

}  // namespace engine
