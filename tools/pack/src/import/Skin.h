// Where a photo shows people: faces and bare skin. Players find an edit there ugly, so no edit
// touches it. Found by skin colour (YCrCb and hue ranges), kept only in sizeable, compact,
// smooth blobs, so sand, wood and sunsets, which share the colour, stay editable.
#pragma once

#include <opencv2/core.hpp>

namespace corvana::pack {

/// 255 on the skin of `rgb` (CV_8UC3, RGB) with its holes (eyes, mouth) and a margin around
/// it; zero elsewhere. Photo-sized CV_8U.
cv::Mat skinMask(const cv::Mat& rgb);

}  // namespace corvana::pack
