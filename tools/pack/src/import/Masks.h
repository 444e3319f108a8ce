// Small mask helpers the edits share.
#pragma once

#include <opencv2/imgproc.hpp>

namespace corvana::pack {

/// The mask grown by `pixels` in every direction (a disc).
inline cv::Mat grown(const cv::Mat& mask, int pixels) {
    cv::Mat out;
    cv::dilate(mask, out,
               cv::getStructuringElement(cv::MORPH_ELLIPSE, {2 * pixels + 1, 2 * pixels + 1}));
    return out;
}

/// The band `pixels` wide just outside the mask.
inline cv::Mat ringAround(const cv::Mat& mask, int pixels) {
    return grown(mask, pixels) & ~mask;
}

}  // namespace corvana::pack
