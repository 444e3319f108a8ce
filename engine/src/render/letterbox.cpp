/*
 * Maps design points, y up, to surface pixels, y down, through one box of whole pixels, and back.
 */
#include "engine/render/letterbox.h"

#include <algorithm>
#include <cmath>

namespace engine {

Letterbox Letterbox::fit(Size design, Size surface) {
    Letterbox box;
    if (design.width <= 0 || design.height <= 0 || surface.width <= 0 || surface.height <= 0) {
        box.width = surface.width;
        box.height = surface.height;
        return box;
    }
    // The smaller ratio keeps the whole design visible: 480x320 on 1000x640 gives 2, a 960x640 box
    // at left 20.
    const float scale = std::min(surface.width / design.width, surface.height / design.height);
    box.width = std::round(design.width * scale);
    box.height = std::round(design.height * scale);
    box.left = std::floor((surface.width - box.width) / 2);
    box.top = std::floor((surface.height - box.height) / 2);
    // Taken again from the rounded box, so the design's edges land on its edges.
    box.scaleX = box.width / design.width;
    box.scaleY = box.height / design.height;
    return box;
}

Vec2 Letterbox::designToSurface(Vec2 point) const {
    return {left + point.x * scaleX, top + height - point.y * scaleY};
}

Vec2 Letterbox::surfaceToDesign(Vec2 pixel) const {
    return {(pixel.x - left) / scaleX, (top + height - pixel.y) / scaleY};
}

}  // namespace engine
