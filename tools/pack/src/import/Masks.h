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

/// Mean CIELAB colour (L 0..100) of the photo's pixels under `mask`.
inline cv::Vec3d meanLab(const cv::Mat& rgb, const cv::Mat& mask) {
    const cv::Rect box = cv::boundingRect(mask);
    if (box.empty()) return {};
    cv::Mat crop, lab;
    rgb(box).convertTo(crop, CV_32F, 1.0 / 255);
    cv::cvtColor(crop, lab, cv::COLOR_RGB2Lab);
    const cv::Scalar mean = cv::mean(lab, mask(box));
    return {mean[0], mean[1], mean[2]};
}

}  // namespace corvana::pack
