// The mouse wheel (or a touchpad's scroll), for zooming where a phone would pinch.
#pragma once

#include "engine/base/geometry.h"

namespace engine {

/// A receiver of wheel turns. Receivers are asked newest first; the first that answers true
/// takes the turn. One that goes unregisters itself.
class WheelDelegate {
  public:
    virtual ~WheelDelegate();
    /// `steps` > 0 away from the user (zoom in), < 0 towards; `point` in design space.
    virtual bool onWheel(Vec2 point, float steps) = 0;
};

}  // namespace engine
