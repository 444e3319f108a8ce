/*
 * Compares an edited picture with its original and decides whether the difference is fair to a
 * player. The differing pixels give a tight box, the box is widened to a patch rectangle, and then
 * the changed area and the colour differences are held against the level's limits. The remaining
 * functions are plain arithmetic on levels and rectangles: limits interpolated from easy to hard,
 * the gap between two patches and the grid cell of a patch. No state is kept between calls.
 */
#include "Fairness.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "Colour.h"

namespace corvana::pack {

namespace {

constexpr int kBlock = 8;         // JPEG block: patches start on it so their blocks match
constexpr int kMargin = 3;        // pixels of unchanged surroundings around the change
constexpr float kNoticed = 2.3f;  // a just-noticeable colour difference

// Level 1 gives `first`, level 8 gives `last`, and levels beyond either end are held there; level
// 4 lies 3/7 of the way.
double lerpLevel(int level, double first, double last) {
    const double t = std::clamp((level - 1) / 7.0, 0.0, 1.0);
    return first + (last - first) * t;
}

// One side of the patch: [lo, hi) grown by the margin, snapped out to the block grid, at
// least kPatchMin long, inside [0, size).
bool patchSpan(int lo, int hi, int size, int& start, int& length) {
    // A change over [50, 52) snaps out to 40..56, which is 16 long; the loop below then adds a
    // block on the right and reaches 24.
    int a = std::max(0, (lo - kMargin) / kBlock * kBlock);
    int b = std::min(size, (hi + kMargin + kBlock - 1) / kBlock * kBlock);
    // Growth takes turns, right then left, until the span is long enough or fills the photo. `a`
    // stays a multiple of 8, so a step left cannot pass 0.
    while (b - a < kPatchMin && (b < size || a > 0)) {
        if (b < size) b = std::min(size, b + kBlock);
        if (b - a < kPatchMin && a > 0) a -= kBlock;
    }
    start = a;
    length = b - a;
    return length <= kPatchMax;
}

}  // namespace

Difficulty Difficulty::forLevel(int level) {
    Difficulty d;
    d.minArea = lerpLevel(level, 0.004, kAreaFloor);
    d.maxArea = lerpLevel(level, kAreaCeiling, 0.025);
    d.recolourMin = lerpLevel(level, 45, 24);
    d.recolourMax = lerpLevel(level, 250, 40);
    d.resize = lerpLevel(level, 0.45, 0.28);
    d.rotation = lerpLevel(level, 150, 40);
    return d;
}

bool separated(const Rect& a, const Rect& b) {
    // Negative where the two overlap on this axis. The larger gap decides, so one axis is enough:
    // columns 0..24 and 28..52 are 4 apart and pass whatever their rows.
    const int dx = std::max(b.x - a.right(), a.x - b.right());
    const int dy = std::max(b.y - a.bottom(), a.y - b.bottom());
    return std::max(dx, dy) >= kPatchGap;
}

int gridCell(const Rect& rect, int photoSize) {
    const int cx = std::clamp((rect.x + rect.w / 2) * 3 / photoSize, 0, 2);
    const int cy = std::clamp((rect.y + rect.h / 2) * 3 / photoSize, 0, 2);
    return cy * 3 + cx;
}

bool assessChange(const Image& base, const Image& changed, bool shapeChange,
                  const Difficulty& difficulty, Change& change, std::string& why) {
    if (base.width != changed.width || base.height != changed.height || base.empty()) {
        why = "sizes differ";
        return false;
    }
    int x0 = base.width, y0 = base.height, x1 = -1, y1 = -1;
    for (int y = 0; y < base.height; ++y) {
        const std::uint8_t* a = base.at(0, y);
        const std::uint8_t* b = changed.at(0, y);
        if (std::memcmp(a, b, base.width * 3u) == 0) continue;
        for (int x = 0; x < base.width; ++x) {
            if (std::memcmp(a + x * 3, b + x * 3, 3) != 0) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
            }
        }
        y0 = std::min(y0, y);
        y1 = y;
    }
    if (x1 < 0) {
        why = "nothing changed";
        return false;
    }
    change.box = {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    if (!patchSpan(x0, x1 + 1, base.width, change.rect.x, change.rect.w) ||
        !patchSpan(y0, y1 + 1, base.height, change.rect.y, change.rect.h)) {
        why = "patch larger than " + std::to_string(kPatchMax) + " px";
        return false;
    }

    // Which pixels a player notices, and how strongly, in each kind of vision.
    int noticed = 0;
    std::array<double, kVisions.size()> sum{};
    std::array<int, kVisions.size()> strong{};
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const std::uint8_t* a = base.at(x, y);
            const std::uint8_t* b = changed.at(x, y);
            // Judged in normal vision first: pixels below the threshold count neither as area nor
            // in the means, so a faint feathered rim does not dilute the edit.
            if (deltaE(toLab(a), toLab(b)) < kNoticed) continue;
            ++noticed;
            for (std::size_t v = 0; v < kVisions.size(); ++v) {
                const float d = deltaE(toLab(a, kVisions[v]), toLab(b, kVisions[v]));
                sum[v] += d;
                if (d >= kDeltaEFloor) ++strong[v];
            }
        }
    }
    const double total = static_cast<double>(base.width) * base.height;
    // With no noticed pixel the area is 0 and fails the floor, so the means below never divide by
    // zero.
    const double area = noticed / total;
    if (area < std::max(kAreaFloor, difficulty.minArea) ||
        area > std::min(kAreaCeiling, difficulty.maxArea)) {
        why = "changed area " + std::to_string(area * 100) + " % out of range";
        return false;
    }
    for (std::size_t v = 0; v < kVisions.size(); ++v) {
        const double mean = sum[v] / noticed;
        // A shape edit may pass on its strong pixels alone: on a 600 × 600 photo it takes 360 of
        // them.
        const bool standsOut =
            mean >= kDeltaEFloor || (shapeChange && strong[v] >= kAreaFloor * total);
        if (!standsOut) {
            why = std::string("too faint under ") + visionName(kVisions[v]) + " (mean ΔE " +
                  std::to_string(mean) + ")";
            return false;
        }
    }
    return true;
}

}  // namespace corvana::pack
