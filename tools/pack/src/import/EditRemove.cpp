// Taking a thing away: its place filled from the ground around it. Inpainting suits smooth
// ground and leaves a smear on textured ground; a nearby patch of ground cloned in keeps the
// texture. Both are made and the one whose seam and texture match their surroundings best wins.
#include <opencv2/imgproc.hpp>
#include <opencv2/photo.hpp>

#include <cmath>
#include <limits>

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

// Ground of the same colour nearby, without strong edges in it, cloned over the hole.
cv::Mat patchedFromNearby(const cv::Mat& photo, const cv::Mat& hole) {
    const cv::Rect box = cv::boundingRect(hole);
    const cv::Mat keepClear = grown(hole, 6);
    const cv::Vec3d ringColour = meanLab(photo, ringAround(hole, 5));
    const cv::Mat gradient = gradientMagnitude(photo);
    const double ringEdges = cv::mean(gradient, ringAround(hole, 5))[0];
    const int side = std::max(box.width, box.height);
    double best = std::numeric_limits<double>::max();
    cv::Point bestOffset;
    for (const double reach : {1.15, 1.6, 2.2}) {
        for (int direction = 0; direction < 12; ++direction) {
            const double angle = direction * CV_PI / 6;
            const cv::Point offset(static_cast<int>(std::lround(std::cos(angle) * reach * side)),
                                   static_cast<int>(std::lround(std::sin(angle) * reach * side)));
            const cv::Rect donor = box + offset;
            if ((donor & cv::Rect(2, 2, photo.cols - 4, photo.rows - 4)) != donor) continue;
            cv::Mat donorMask = cv::Mat::zeros(photo.size(), CV_8U);
            hole(box).copyTo(donorMask(donor));
            if (cv::countNonZero(donorMask & keepClear) > 0) continue;
            const double colour = cv::norm(meanLab(photo, donorMask) - ringColour);
            const double edges = cv::mean(gradient, donorMask)[0] / std::max(ringEdges, 1.0);
            const double cost = colour + 8 * std::max(0.0, edges - 1.2) + reach;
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

cv::Mat fillAway(const cv::Mat& photo, const cv::Mat& hole) {
    cv::Mat best = inpainted(photo, hole);
    const cv::Mat patched = patchedFromNearby(photo, hole);
    if (!patched.empty() && trace(patched, hole) < trace(best, hole)) best = patched;
    return best;
}

cv::Mat removeThing(const cv::Mat& photo, const Region& thing) {
    // Two pixels more than the thing, so no rim of its outline stays behind.
    return fillAway(photo, grown(thing.fullMask(photo.size()), 2));
}

}  // namespace corvana::pack
