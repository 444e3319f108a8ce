// Taking a thing away: its place filled from the ground around it. Inpainting suits smooth
// ground and leaves a smear on textured ground; a nearby patch of ground cloned in keeps the
// texture. Both are made and the one whose seam and texture match their surroundings best wins.
#include <opencv2/imgproc.hpp>
#include <opencv2/photo.hpp>

#include <cmath>
#include <limits>
#include <vector>

#include "EditGates.h"
#include "Edits.h"
#include "Masks.h"

namespace corvana::pack {

namespace {

// How much a fill shows: its seam against the neighbourhood, and how far its texture is from
// that of the ring around it (a smear is much smoother than grass).
double trace(const cv::Mat& filled, const cv::Mat& hole) {
    const cv::Mat ring = ringAround(hole, 6);
    const cv::Rect around = cv::boundingRect(ring);
    const cv::Mat gradient = gradientMagnitude(filled(around));
    const double inside = cv::mean(gradient, hole(around))[0];
    const double outside = cv::mean(gradient, ring(around))[0];
    return ghostRatio(filled, hole) + std::abs(std::log((inside + 2) / (outside + 2)));
}

// Whether the ground all round the hole is one: a thing cut out of a larger one (a notch of a
// petal, part of a cup's rim) has its own rest on one side and the ground on the other, and
// no fill makes both run on. The ring's colours split in two; two large and distinct halves
// are two grounds.
bool oneGround(const cv::Mat& photo, const cv::Mat& ring) {
    constexpr double kMinorShare = 0.35, kDistinct = 35;
    const cv::Rect around = cv::boundingRect(ring);
    if (around.empty()) return false;
    cv::Mat lab;
    photo(around).convertTo(lab, CV_32F, 1.0 / 255);
    cv::cvtColor(lab, lab, cv::COLOR_RGB2Lab);
    std::vector<cv::Point> points;
    cv::findNonZero(ring(around), points);
    if (points.size() < 8) return false;
    cv::Mat samples(static_cast<int>(points.size()), 3, CV_32F);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const cv::Vec3f p = lab.at<cv::Vec3f>(points[i]);
        for (int c = 0; c < 3; ++c) samples.at<float>(static_cast<int>(i), c) = p[c];
    }
    cv::Mat labels, centres;
    cv::setRNGSeed(1);
    cv::kmeans(samples, 2, labels,
               cv::TermCriteria(cv::TermCriteria::EPS + cv::TermCriteria::COUNT, 10, 0.5), 2,
               cv::KMEANS_PP_CENTERS, centres);
    const double second = cv::countNonZero(labels) / static_cast<double>(labels.rows);
    const double minor = std::min(second, 1 - second);
    return minor < kMinorShare || cv::norm(centres.row(0), centres.row(1)) < kDistinct;
}

cv::Mat inpainted(const cv::Mat& photo, const cv::Mat& hole) {
    const cv::Rect box = cv::boundingRect(hole);
    const int margin = std::max(box.width, box.height);
    const cv::Rect roi = (box + cv::Size(2 * margin, 2 * margin) - cv::Point(margin, margin)) &
                         cv::Rect(0, 0, photo.cols, photo.rows);
    cv::Mat filled;
    cv::inpaint(photo(roi), hole(roi), filled, 4, cv::INPAINT_TELEA);
    cv::Mat out = photo.clone();
    filled.copyTo(out(roi), hole(roi));
    return out;
}

// Whether the ground around the hole is of one kind: inpainting smears two grounds into each
// other (sand into sea), so a hole on a boundary must be patched from a matching place.
bool evenGround(const cv::Mat& photo, const cv::Mat& hole) {
    const cv::Mat ring = ringAround(hole, 5);
    const cv::Rect around = cv::boundingRect(ring);
    cv::Scalar mean, spread;
    cv::meanStdDev(photo(around), mean, spread, ring(around));
    return (spread[0] + spread[1] + spread[2]) / 3 <= 18;
}

// The nearby place whose surroundings match the hole's pixel by pixel (so a boundary running
// past the hole runs on through the patch), without strong edges in it, cloned over the hole.
cv::Mat patchedFromNearby(const cv::Mat& photo, const cv::Mat& gradient, const cv::Mat& hole) {
    constexpr int kRing = 5, kClear = 6;
    constexpr double kFitLimit = 16;  // seamMismatch of the surroundings on smooth ground
    const cv::Rect box = cv::boundingRect(hole);
    const cv::Rect frame = box + cv::Size(2 * kClear, 2 * kClear) - cv::Point(kClear, kClear);
    const cv::Rect whole(0, 0, photo.cols, photo.rows),
        inside(2, 2, photo.cols - 4, photo.rows - 4);
    if ((frame & whole) != frame) return {};
    const cv::Mat shape = hole(frame).clone();
    const cv::Mat ring = ringAround(shape, kRing), clear = grown(shape, kClear);
    const double ringEdges = std::max(cv::mean(gradient(frame), ring)[0], 1.0);
    const double fitLimit = seamLimit(photo(frame), ring, kFitLimit);
    const int side = std::max(box.width, box.height);
    double best = std::numeric_limits<double>::max();
    cv::Point bestOffset;
    for (const double reach : {1.15, 1.6, 2.2, 3.0}) {
        for (int direction = 0; direction < 24; ++direction) {
            const double angle = direction * CV_PI / 12;
            const cv::Point offset(static_cast<int>(std::lround(std::cos(angle) * reach * side)),
                                   static_cast<int>(std::lround(std::sin(angle) * reach * side)));
            const cv::Rect donor = box + offset, donorFrame = frame + offset;
            if ((donor & inside) != donor || (donorFrame & whole) != donorFrame) continue;
            const cv::Rect overlap = frame & donorFrame;
            if (!overlap.empty() && cv::countNonZero(clear(overlap - frame.tl()) &
                                                     shape(overlap - donorFrame.tl())) > 0) {
                continue;
            }
            const double fit = seamMismatch(photo(donorFrame), photo(frame), ring);
            const double edges = cv::mean(gradient(donorFrame), shape)[0] / ringEdges;
            if (fit > fitLimit || edges > 1.5) continue;
            const double cost = fit + 8 * std::max(0.0, edges - 1.0) + reach;
            if (cost < best) {
                best = cost;
                bestOffset = offset;
            }
        }
    }
    if (best == std::numeric_limits<double>::max()) return {};
    cv::Mat donorMask = cv::Mat::zeros(photo.size(), CV_8U);
    hole(box).copyTo(donorMask(box + bestOffset));
    return cloneAt(photo, photo, donorMask, -bestOffset);
}

}  // namespace

cv::Mat fillAway(const cv::Mat& photo, const cv::Mat& gradient, const cv::Mat& hole) {
    if (!oneGround(photo, ringAround(hole, 6))) return {};
    cv::Mat best = evenGround(photo, hole) ? inpainted(photo, hole) : cv::Mat();
    const cv::Mat patched = patchedFromNearby(photo, gradient, hole);
    if (!patched.empty() && (best.empty() || trace(patched, hole) < trace(best, hole)))
        best = patched;
    // The fill's own seam runs a little outside the thing's old outline: a fill that differs
    // from its surroundings shows there as a blob's edge even when the old outline is gone.
    if (!best.empty() && ghostRatio(best, hole) > kGhostLimit) return {};
    // A fill far smoother than the ground around it shows as a flat blob.
    if (!best.empty() &&
        textureUnder(best, hole) < kLeastDetailKept * textureUnder(photo, ringAround(hole, 6)))
        return {};
    return best;
}

cv::Mat removeThing(const cv::Mat& photo, const cv::Mat& gradient, const Region& thing) {
    // Two pixels more than the thing, so no rim of its outline stays behind.
    return fillAway(photo, gradient, grown(thing.fullMask(photo.size()), 2));
}

}  // namespace corvana::pack
