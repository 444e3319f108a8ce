// Whether a difference is fair to find, and the patch rectangle that carries it. Shared by the
// generated scenes and the imported photos, so both pass the same checks.
#pragma once

#include <string>
#include <vector>

#include "Image.h"

namespace corvana::pack {

/// A patch rectangle in photo pixels, top-left origin.
struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    int right() const { return x + w; }
    int bottom() const { return y + h; }
    bool operator==(const Rect&) const = default;
};

inline constexpr int kPatchMin = 24;
inline constexpr int kPatchMax = 100;
inline constexpr int kPatchGap = 4;
inline constexpr int kJpegQuality = 95;

/// How hard the differences of a level are: later levels smaller and subtler, never below the
/// floor (0.1 % of the photo, a colour difference of 20).
struct Difficulty {
    double minArea, maxArea;          // fractions of the photo's pixels
    double recolourMin, recolourMax;  // CIELAB distance of a new fill colour from the old
    double resize;                    // relative change of size
    double rotation;                  // degrees
    static Difficulty forLevel(int level);
};

inline constexpr double kAreaFloor = 0.001;
inline constexpr double kAreaCeiling = 0.08;
inline constexpr float kDeltaEFloor = 20.0f;

/// The checked difference between a photo and its changed version.
struct Change {
    Rect box;   // every differing pixel, tight
    Rect rect;  // the patch: box plus a margin, on the 8-pixel JPEG grid, 24..100 a side
};

/// Measures `changed` against `base`: fills `change` and answers true when the difference is
/// fair (area, colour difference under normal and simulated colour-blind vision, patch size);
/// otherwise answers false with the reason in `why`. `shapeChange` accepts a shape edit whose
/// strongly changed pixels cover the area floor even when the mean colour difference is low.
bool assessChange(const Image& base, const Image& changed, bool shapeChange,
                  const Difficulty& difficulty, Change& change, std::string& why);

/// Rectangles at least kPatchGap apart (no overlap, no touching).
bool separated(const Rect& a, const Rect& b);
/// The cell (0..8) of a 3 × 3 grid over the photo that holds the rectangle's centre.
int gridCell(const Rect& rect, int photoSize);

}  // namespace corvana::pack
