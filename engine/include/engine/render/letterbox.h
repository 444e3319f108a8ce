// "Show all": the design space scaled uniformly to fit the surface, centred, with bars. The one
// mapping between design points (origin bottom left, y up) and surface pixels (origin top
// left, y down), shared by the renderer and the touch mapping so both round alike: the picture
// covers whole pixels, its bars are whole pixels wide.
#pragma once

#include "engine/base/geometry.h"

namespace engine {

struct Letterbox {
    /// The fit of `design` points on a `surface` of pixels. Without a usable size on either
    /// side, design points are surface pixels (y still flipped).
    static Letterbox fit(Size design, Size surface);

    Vec2 designToSurface(Vec2 point) const;
    Vec2 surfaceToDesign(Vec2 pixel) const;

    float left = 0;    // pixels of bar on the left
    float top = 0;     // pixels of bar on top
    float width = 0;   // pixels the design space covers across
    float height = 0;  // and down
    float scaleX = 1;  // pixels per design point
    float scaleY = 1;
};

}  // namespace engine
