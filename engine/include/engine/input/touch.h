// One finger's touch and the interface of a targeted touch receiver.
#pragma once

#include "engine/base/geometry.h"
#include "engine/base/ref.h"

namespace engine {

/// Locations are in design space (points, origin bottom left).
class Touch : public Ref {
  public:
    Touch(int id, Vec2 location)
        : m_id(id), m_start(location), m_previous(location), m_location(location) {}
    int id() const { return m_id; }
    Vec2 location() const { return m_location; }
    Vec2 previousLocation() const { return m_previous; }
    Vec2 startLocation() const { return m_start; }
    void moveTo(Vec2 location) {
        m_previous = m_location;
        m_location = location;
    }

  private:
    int m_id;
    Vec2 m_start;
    Vec2 m_previous;
    Vec2 m_location;
};

/// The least touch area a side of whatever a finger presses (buttons, swatches), in design
/// points: a thumb needs more than a small picture. None until the game sets it.
void setMinimumTouchSize(Size points);
Size minimumTouchSize();
/// A picture's box grown about its centre to at least the minimum touch size.
Rect touchAreaAround(const Rect& box);

/// A receiver asked, in priority order, whether it claims a touch's beginning. The claimer
/// gets that touch's moves, end and cancellation.
class TouchDelegate {
  public:
    virtual ~TouchDelegate();
    virtual bool onTouchBegan(Touch* touch);
    virtual void onTouchMoved(Touch* touch);
    virtual void onTouchEnded(Touch* touch);
    virtual void onTouchCancelled(Touch* touch);
};

}  // namespace engine
