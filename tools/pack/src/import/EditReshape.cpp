// A thing mirrored, turned or shrunk where it stands. The old place is filled first, then the
// changed thing is blended in; a shrunk thing keeps its foot on the ground (its box's bottom).
#include <opencv2/imgproc.hpp>

#include <cmath>

#include "EditGates.h"
#include "Edits.h"
#include "Masks.h"

namespace corvana::pack {

namespace {

constexpr double kMostElongatedQuarterTurn = 1.4;
constexpr double kLeastOverlap = 0.5;  // of a mirrored or turned thing with its old place

// The ratio of the mask's long axis to its short one (1 for a disc or a square).
double elongation(const cv::Mat& mask) {
    const cv::Moments m = cv::moments(mask, true);
    if (m.m00 <= 0) return 1;
    const double a = m.mu20 / m.m00, b = m.mu11 / m.m00, c = m.mu02 / m.m00;
    const double root = std::sqrt(4 * b * b + (a - c) * (a - c));
    const double major = (a + c + root) / 2, minor = (a + c - root) / 2;
    return minor > 1e-6 ? std::sqrt(major / minor) : 1e6;
}

}  // namespace

cv::Mat reshapeThing(const cv::Mat& photo, const cv::Mat& gradient, const Region& thing,
                     Reshape how, Rng& rng) {
    constexpr int kPad = 3;
    const cv::Rect frame = (thing.box + cv::Size(2 * kPad, 2 * kPad) - cv::Point(kPad, kPad)) &
                           cv::Rect(0, 0, photo.cols, photo.rows);
    const cv::Mat full = thing.fullMask(photo.size());
    // Three pixels of ground come along, so the blend meets ground on both sides of its edge.
    cv::Mat picture = photo(frame).clone(), mask = grown(full, kPad)(frame).clone();
    switch (how) {
        case Reshape::Mirror:
            cv::flip(picture, picture, 1);
            cv::flip(mask, mask, 1);
            break;
        case Reshape::Turn: {
            // A quarter turn only for compact things: a petal or a blade of grass turned
            // across its neighbours makes a cross no plant grows. Others get a half turn.
            const bool quarter = elongation(thing.mask) <= kMostElongatedQuarterTurn;
            const int code = quarter ? (rng.chance(0.5) ? cv::ROTATE_90_CLOCKWISE
                                                        : cv::ROTATE_90_COUNTERCLOCKWISE)
                                     : cv::ROTATE_180;
            cv::rotate(picture, picture, code);
            cv::rotate(mask, mask, code);
            break;
        }
        case Reshape::Shrink: {
            const double factor = rng.range(0.62, 0.72);
            cv::resize(picture, picture, {}, factor, factor, cv::INTER_AREA);
            cv::resize(mask, mask, {}, factor, factor, cv::INTER_NEAREST);
            break;
        }
    }
    // Centred where the thing was, its bottom kept for a change of size.
    const bool resized = how == Reshape::Shrink;
    const cv::Point at(
        frame.x + (frame.width - picture.cols) / 2,
        resized ? frame.br().y - picture.rows : frame.y + (frame.height - picture.rows) / 2);
    const cv::Rect target(at, picture.size());
    const cv::Rect safe(2, 2, photo.cols - 4, photo.rows - 4);
    if ((target & safe) != target) return {};
    const cv::Mat ground = fillAway(photo, gradient, grown(full, 2));
    if (ground.empty()) return {};
    cv::Mat source = ground.clone(), placed = cv::Mat::zeros(photo.size(), CV_8U);
    picture.copyTo(source(target), mask);
    mask.copyTo(placed(target));
    // A mirrored or turned thing must stand mostly where it stood: a slanted petal mirrored
    // beside its old place makes a cross.
    if (how != Reshape::Shrink) {
        const cv::Mat old = grown(full, kPad);
        const double shared = cv::countNonZero(old & placed),
                     either = cv::countNonZero(old | placed);
        if (shared < kLeastOverlap * either) return {};
    }
    cv::Mat out = cloneAt(source, ground, placed, {0, 0});
    // The old thing must be gone where the changed one does not cover it.
    if (out.empty() || ghostRatio(out, full, placed) > kGhostLimit) return {};
    return out;
}

}  // namespace corvana::pack
