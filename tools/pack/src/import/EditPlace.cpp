// A thing cloned to a new place beside itself: moved or duplicated. The new place must match the
// ground around the thing pixel by pixel and in hue, be about as sharp, and hold no other thing.
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <limits>

#include "EditGates.h"
#include "Edits.h"
#include "Masks.h"

namespace corvana::pack {

namespace {

constexpr double kFitLimit = 15;  // seamMismatch between the grounds on smooth ground
// How much sharper or softer (Laplacian variance) the new place's ground may be than the
// thing's own: a crisp petal cloned onto a background out of focus looks pasted.
constexpr double kSharpnessRatio = 2.5;
// The blend carries the new ground's colour into the thing: grounds may differ in light (the
// thing comes out lighter or darker) but hardly in hue, or a yellow petal lands lime green.
constexpr double kMostGroundTint = 12;

// Per pixel of `area`, the Laplacian variance of the photo's lightness over a small window
// around it (the Laplacian averages to about zero, so the mean of its square). Worked out for
// the area alone, as only the few places that pass the cheaper tests need it.
cv::Mat localSharpness(const cv::Mat& photo, const cv::Rect& area) {
    constexpr int kReach = 5;  // the window's half and the Laplacian's pixel
    const cv::Rect around = (area + cv::Size(2 * kReach, 2 * kReach) - cv::Point(kReach, kReach)) &
                            cv::Rect(0, 0, photo.cols, photo.rows);
    cv::Mat grey, laplacian;
    cv::cvtColor(photo(around), grey, cv::COLOR_RGB2GRAY);
    cv::Laplacian(grey, laplacian, CV_32F, 3, 1, 0, cv::BORDER_REPLICATE);
    cv::Mat energy = laplacian.mul(laplacian);
    cv::blur(energy, energy, {9, 9}, {-1, -1}, cv::BORDER_REPLICATE);
    return energy(area - around.tl()).clone();
}

// The mean colour of `picture` under `mask`, in CIELAB.
cv::Vec3f meanLab(const cv::Mat& picture, const cv::Mat& mask) {
    const cv::Scalar mean = cv::mean(picture, mask);
    cv::Mat pixel(1, 1, CV_32FC3, cv::Scalar(mean[0] / 255, mean[1] / 255, mean[2] / 255)), lab;
    cv::cvtColor(pixel, lab, cv::COLOR_RGB2Lab);
    return lab.at<cv::Vec3f>(0, 0);
}

bool outsideRatio(double ratio) {
    return ratio > kSharpnessRatio || ratio < 1 / kSharpnessRatio;
}

// The softest and the mean local sharpness of the photo under `ring` laid with its top-left
// corner at `at`, what falls outside the photo left out; false when nothing of it is inside.
bool sharpnessUnder(const cv::Mat& photo, const cv::Mat& ring, cv::Point at, double& softest,
                    double& mean) {
    const cv::Rect laid(at, ring.size());
    const cv::Rect inside = laid & cv::Rect(0, 0, photo.cols, photo.rows);
    const cv::Mat part = ring(inside - at);
    if (cv::countNonZero(part) == 0) return false;
    const cv::Mat sharpness = localSharpness(photo, inside);
    cv::minMaxLoc(sharpness, &softest, nullptr, nullptr, nullptr, part);
    softest = std::max(softest, 1.0);
    mean = std::max(cv::mean(sharpness, part)[0], 1.0);
    return true;
}

// The offset to the best-fitting place for `mask`'s box, or false when none fits. The shapes
// compared at each place (the ring of ground, the thing's own area) are cut out once and
// shifted, not redrawn on the whole photo.
bool findPlace(const cv::Mat& photo, const cv::Mat& gradient, const cv::Mat& mask,
               Placement placement, Rng& rng, cv::Point& offset) {
    constexpr int kRing = 5, kClear = 8;
    const cv::Rect box = cv::boundingRect(mask);
    const cv::Rect frame = box + cv::Size(2 * kClear, 2 * kClear) - cv::Point(kClear, kClear);
    const cv::Rect whole(0, 0, photo.cols, photo.rows);
    if ((frame & whole) != frame) return false;
    const cv::Mat shape = mask(frame).clone();
    const cv::Mat ring = ringAround(shape, kRing), clear = grown(shape, kClear);
    const cv::Mat near = grown(shape, 2);
    const cv::Mat ground = photo(frame);
    // Sharpness is compared on ground a little further out, clear of the thing's own edge
    // and of the window the sharpness is averaged over.
    const cv::Rect sharpFrame = frame + cv::Size(8, 8) - cv::Point(4, 4);
    cv::Mat sharpShape = cv::Mat::zeros(sharpFrame.size(), CV_8U);
    mask(sharpFrame & whole).copyTo(sharpShape((sharpFrame & whole) - sharpFrame.tl()));
    const cv::Mat groundRing = grown(sharpShape, 12) & ~grown(sharpShape, 6);
    double ownSoftest = 0, ownMean = 0;
    if (!sharpnessUnder(photo, groundRing, sharpFrame.tl(), ownSoftest, ownMean)) return false;
    const cv::Vec3f ownGround = meanLab(ground, ring);
    const double usual = std::max(cv::mean(gradient)[0], 1.0);
    const double fitLimit = seamLimit(ground, ring, kFitLimit);
    const cv::Rect allowed(kRegionBorder, kRegionBorder, photo.cols - 2 * kRegionBorder,
                           photo.rows - 2 * kRegionBorder);
    const int side = std::max(box.width, box.height);
    double best = std::numeric_limits<double>::max();
    for (int attempt = 0; attempt < 48; ++attempt) {
        const double angle = rng.range(0, 2 * CV_PI), reach = rng.range(1.15, 1.7) * side;
        const cv::Point shift(static_cast<int>(std::lround(std::cos(angle) * reach)),
                              static_cast<int>(std::lround(std::sin(angle) * reach)));
        // A moved thing's old and new places share one patch.
        if (placement == Placement::Move &&
            std::max(box.width + std::abs(shift.x), box.height + std::abs(shift.y)) >
                kRegionMaxSide) {
            continue;
        }
        const cv::Rect target = box + shift, targetFrame = frame + shift;
        if ((target & allowed) != target || (targetFrame & whole) != targetFrame) continue;
        // Clear of the thing itself: the old place, grown, must not meet the new one.
        const cv::Rect overlap = frame & targetFrame;
        if (!overlap.empty() &&
            cv::countNonZero(clear(overlap - frame.tl()) & shape(overlap - targetFrame.tl())) > 0) {
            continue;
        }
        // The blend's seam runs through the ring: the grounds must match pixel by pixel there,
        // or the thing drags a smear of its old ground along.
        const double fit = seamMismatch(photo(targetFrame), ground, ring);
        const double clutter = cv::mean(gradient(targetFrame), near)[0] / usual;
        if (fit > fitLimit || clutter > 1.3) continue;
        // Compared at its softest too: a place half on a blurred background is as wrong as
        // one wholly on it.
        const cv::Vec3f newGround = meanLab(photo(targetFrame), ring);
        if (std::hypot(newGround[1] - ownGround[1], newGround[2] - ownGround[2]) > kMostGroundTint)
            continue;
        double softest = 0, mean = 0;
        if (!sharpnessUnder(photo, groundRing, sharpFrame.tl() + shift, softest, mean) ||
            outsideRatio(softest / ownSoftest) || outsideRatio(mean / ownMean)) {
            continue;
        }
        const double cost = fit + 10 * clutter;
        if (cost < best) {
            best = cost;
            offset = shift;
        }
    }
    return best < std::numeric_limits<double>::max();
}

}  // namespace

cv::Mat placeThing(const cv::Mat& photo, const cv::Mat& gradient, const Region& thing,
                   Placement placement, Rng& rng, cv::Mat& placed) {
    // A little of the thing's ground comes along, so the blend has a boundary to match.
    const cv::Mat carried = grown(thing.fullMask(photo.size()), 2);
    cv::Point offset;
    if (!findPlace(photo, gradient, carried, placement, rng, offset)) return {};
    const cv::Mat ground =
        placement == Placement::Move ? fillAway(photo, gradient, carried) : photo.clone();
    if (ground.empty()) return {};
    cv::Mat out = cloneAt(photo, ground, carried, offset);
    if (out.empty()) return {};
    const cv::Rect box = cv::boundingRect(carried);
    placed = cv::Mat::zeros(photo.size(), CV_8U);
    carried(box).copyTo(placed(box + offset));
    return out;
}

}  // namespace corvana::pack
