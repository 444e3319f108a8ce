// Poisson cloning (OpenCV's seamlessClone) with the placement made exact: OpenCV centres the
// mask's bounding box on a point, which we derive from the box so nothing lands a pixel off.
#include <opencv2/imgproc.hpp>
#include <opencv2/photo.hpp>

#include "Edits.h"

namespace corvana::pack {

cv::Mat cloneAt(const cv::Mat& src, const cv::Mat& dst, const cv::Mat& mask, cv::Point offset) {
    const cv::Rect box = cv::boundingRect(mask);
    const cv::Rect target = box + offset;
    // seamlessClone clears the mask's outermost pixels, so keep a pixel clear of every edge.
    const cv::Rect safe(1, 1, dst.cols - 2, dst.rows - 2);
    if (box.empty() || (target & safe) != target || (box & safe) != box) return {};
    cv::Mat blended;
    try {
        cv::seamlessClone(src, dst, mask,
                          {target.x + target.width / 2, target.y + target.height / 2}, blended,
                          cv::NORMAL_CLONE);
    } catch (const cv::Exception&) {
        return {};
    }
    cv::Mat moved = cv::Mat::zeros(dst.size(), CV_8U);
    mask(box).copyTo(moved(target));
    cv::Mat out = dst.clone();
    blended.copyTo(out, moved);
    return out;
}

}  // namespace corvana::pack
