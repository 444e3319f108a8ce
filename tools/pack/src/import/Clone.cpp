// Poisson cloning (OpenCV's seamlessClone) made exact. OpenCV centres the mask's box, less a
// pixel, on a point: we derive the point from the box so nothing lands a pixel off. It also
// solves only well inside the mask, so a mask's outermost pixels would keep the old picture:
// the solve gets a wider mask, and only the asked-for pixels are kept.
#include <opencv2/imgproc.hpp>
#include <opencv2/photo.hpp>

#include "Edits.h"
#include "Masks.h"

namespace corvana::pack {

namespace {

constexpr int kSolveMargin = 5;

}  // namespace

double seamMismatch(const cv::Mat& a, const cv::Mat& b, const cv::Mat& ring) {
    cv::Mat difference;
    cv::subtract(a, b, difference, cv::noArray(), CV_16S);
    const cv::Scalar shift = cv::mean(difference, ring);
    cv::Mat offFit;
    cv::absdiff(difference, shift, offFit);
    const cv::Scalar perChannel = cv::mean(offFit, ring);
    return (perChannel[0] + perChannel[1] + perChannel[2]) / 3;
}

double seamLimit(const cv::Mat& ground, const cv::Mat& ring, double smoothLimit) {
    cv::Mat spread;
    cv::absdiff(ground, cv::mean(ground, ring), spread);
    const cv::Scalar perChannel = cv::mean(spread, ring);
    return smoothLimit + 0.5 * (perChannel[0] + perChannel[1] + perChannel[2]) / 3;
}

cv::Mat cloneAt(const cv::Mat& src, const cv::Mat& dst, const cv::Mat& mask, cv::Point offset) {
    const cv::Rect box = cv::boundingRect(mask);
    if (box.empty()) return {};
    const cv::Mat solve = grown(mask, kSolveMargin);
    const cv::Rect solveBox = cv::boundingRect(solve), solveTarget = solveBox + offset;
    // seamlessClone clears the mask's outermost pixels, so keep a pixel clear of every edge.
    const cv::Rect safe(1, 1, dst.cols - 2, dst.rows - 2);
    if ((solveTarget & safe) != solveTarget || (solveBox & safe) != solveBox) return {};
    cv::Mat blended;
    try {
        cv::seamlessClone(src, dst, solve,
                          {solveTarget.x + (solveTarget.width - 1) / 2,
                           solveTarget.y + (solveTarget.height - 1) / 2},
                          blended, cv::NORMAL_CLONE);
    } catch (const cv::Exception&) {
        return {};
    }
    cv::Mat moved = cv::Mat::zeros(dst.size(), CV_8U);
    mask(box).copyTo(moved(box + offset));
    cv::Mat out = dst.clone();
    blended.copyTo(out, moved);
    return out;
}

}  // namespace corvana::pack
