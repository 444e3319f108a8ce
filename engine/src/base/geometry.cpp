/*
 * Builds, inverts and applies 2D affine transforms, in which x becomes a * x + c * y + tx and y
 * becomes b * x + d * y + ty.
 */
#include "engine/base/geometry.h"

#include <algorithm>
#include <numbers>

namespace engine {

AffineTransform AffineTransform::rotation(float degrees) {
    const float radians = degrees * std::numbers::pi_v<float> / 180.0f;
    const float cosine = std::cos(radians);
    const float sine = std::sin(radians);
    // y points up, so a clockwise turn maps +y towards +x.
    return {cosine, -sine, sine, cosine, 0, 0};
}

AffineTransform AffineTransform::inverted() const {
    const float determinant = a * d - b * c;
    // A zero determinant, as from a scale of 0, flattens the plane and has no inverse. The caller
    // gets the identity, with no sign of failure.
    if (determinant == 0) return identity();
    const float inverse = 1.0f / determinant;
    return {d * inverse,
            -b * inverse,
            -c * inverse,
            a * inverse,
            (c * ty - d * tx) * inverse,
            (b * tx - a * ty) * inverse};
}

Rect AffineTransform::apply(const Rect& r) const {
    // After a turn any corner may be the outermost, so all four count. A unit square turned by 45
    // degrees gives a box about 1.41 wide.
    const Vec2 corners[4] = {apply(Vec2(r.minX(), r.minY())), apply(Vec2(r.maxX(), r.minY())),
                             apply(Vec2(r.maxX(), r.maxY())), apply(Vec2(r.minX(), r.maxY()))};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& corner : corners) {
        minX = std::min(minX, corner.x);
        maxX = std::max(maxX, corner.x);
        minY = std::min(minY, corner.y);
        maxY = std::max(maxY, corner.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace engine
