// The gates an edit passes besides fairness: its outline runs along the photo's own edges, it
// covers a fair share of the photo, and a thing taken away leaves no outline behind. Shared by
// the generated scenes, the imported photos and `corvana-pack check`.
#pragma once

#include <opencv2/core.hpp>

#include <array>
#include <vector>

#include "Fairness.h"
#include "Image.h"

namespace corvana::pack {

/// The outline of an edit follows edges when the photo's mean gradient along it is at least
/// this many times the mean over the patch rectangle ...
inline constexpr double kOutlineRatio = 1.5;
/// ... and a package keeps at least this share of such patches.
inline constexpr double kOutlineShare = 0.8;

/// Imported edits cover between these shares of the photo; later levels keep to the smaller.
inline constexpr double kImportAreaMin = 0.0015;
inline constexpr double kImportAreaMax = 0.03;

/// A channel difference above this marks a pixel as edited; JPEG noise at the pack's quality
/// stays below it.
inline constexpr int kEditTolerance = 10;

/// Edge strength of a picture: the largest over R, G and B of the Sobel gradient magnitude,
/// after a light blur so an outline a pixel off an edge still finds it. CV_32F.
cv::Mat gradientMagnitude(const cv::Mat& rgb);

/// The pixels (255) where `changed` differs from `base` by more than kEditTolerance in some
/// channel, specks of one or two pixels (coding noise) opened away.
cv::Mat editMask(const cv::Mat& base, const cv::Mat& changed);

/// Mean gradient of `base` along the outline of `mask` (its pixels with a neighbour outside)
/// over the mean gradient across `rect`; 0 when the mask is empty. `mask` is photo-sized.
double outlineRatio(const cv::Mat& base, const cv::Mat& mask, const Rect& rect);

/// The same for the edit between `base` and `changed` inside the patch rectangle.
double editOutlineRatio(const Image& base, const Image& changed, const Rect& rect);

/// The outlines of the edit between `base` and `changed` inside `rect`, as closed polygons of
/// photo pixel positions (for drawing).
std::vector<std::vector<std::array<int, 2>>> editOutlines(const Image& base, const Image& changed,
                                                          const Rect& rect);

/// Import area bounds for a level: from [0.3 %, 3 %] on level 1 to [0.15 %, 1.5 %] on the last.
void importAreaRange(int level, double& minArea, double& maxArea);

/// Whether the outline of a thing taken away (`oldMask`) still shows in `result`: its mean
/// gradient there against the ring around it. 1 is no trace; kGhostLimit is the most allowed.
/// Where a changed thing stands on its old place (`newMask`, photo-sized, may be empty), only
/// the old outline clear of it counts.
double ghostRatio(const cv::Mat& result, const cv::Mat& oldMask,
                  const cv::Mat& newMask = cv::Mat());
inline constexpr double kGhostLimit = 1.35;

/// The fine texture of `rgb` under `mask` (same size): the spread of its luminance's Laplacian.
/// Grass, fur and shading show in it; a flat blob has none. 0 when the mask is empty.
double textureUnder(const cv::Mat& rgb, const cv::Mat& mask);

/// Whether `after` is flatter than `before` under `mask`: the spread of its luminance, or its
/// texture, below kLeastDetailKept of `before`'s. A changed thing keeps its shading and grain.
bool flattened(const cv::Mat& before, const cv::Mat& after, const cv::Mat& mask);
/// Also the least texture a fill keeps of the ring of ground around it.
inline constexpr double kLeastDetailKept = 0.6;

}  // namespace corvana::pack
