// Things in a photo: regions of one colour and texture, bounded by the photo's own edges,
// whole and compact, small enough for one patch. Found by several segmentations (fixed-range
// flood fills of the photo mean-shift filtered at three scales, and watersheds of its gradient),
// the best copy of each thing kept; holes filled so a thing keeps its inner detail.
#pragma once

#include <opencv2/core.hpp>
#include <vector>

#include "Image.h"

namespace corvana::pack {

struct Region {
    cv::Rect box;        // tight bounds in the photo
    cv::Mat mask;        // box-sized, 255 inside
    int area = 0;        // pixels inside
    double outline = 0;  // gradient along the outline over the gradient around it
    double texture = 0;  // mean gradient inside: objects hold detail, flat ground little
    double score = 0;    // higher is a better thing to edit

    /// The mask on a picture of `size`, zero outside the box.
    cv::Mat fullMask(cv::Size size) const;
};

/// Largest side of a region's box: leaves room for the margin and the JPEG grid in a patch.
inline constexpr int kRegionMaxSide = 80;
/// Regions keep this far from the photo's edge, so their surroundings are there to clone from.
inline constexpr int kRegionBorder = 6;

/// Candidate things of `photo`, best first, each covering `minArea`..`maxArea` of the photo.
std::vector<Region> findRegions(const Image& photo, double minArea, double maxArea);

}  // namespace corvana::pack
