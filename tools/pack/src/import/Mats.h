// Our RGB Image seen as an OpenCV matrix and back. The view shares the pixels: keep the image
// alive and unchanged while it is used.
#pragma once

#include <opencv2/core.hpp>

#include "Image.h"

namespace corvana::pack {

inline cv::Mat matView(const Image& image) {
    return cv::Mat(image.height, image.width, CV_8UC3, const_cast<std::uint8_t*>(image.rgb.data()));
}

inline Image imageOf(const cv::Mat& rgb) {
    Image out{rgb.cols, rgb.rows, std::vector<std::uint8_t>(rgb.total() * 3)};
    rgb.copyTo(cv::Mat(rgb.rows, rgb.cols, CV_8UC3, out.rgb.data()));
    return out;
}

}  // namespace corvana::pack
