/*
 * Measures edits to a photo as ratios and spreads that can be held against limits. Two pictures
 * give a mask of changed pixels, the mask gives a thin outline, and the mean gradient along that
 * outline is divided by the mean over a wider area. This serves both for edits that should follow
 * edges and for removed things that should leave none. A separate pair of measures, the spread of
 * luminance and of its Laplacian, tells whether shading and grain survived.
 */
#include "EditGates.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>

#include "Mats.h"

namespace corvana::pack {

namespace {

cv::Rect toCv(const Rect& r) {
    return {r.x, r.y, r.w, r.h};
}

// The pixels of `mask` with a 4-neighbour outside it (or at the picture's edge).
cv::Mat innerOutline(const cv::Mat& mask) {
    cv::Mat eroded;
    // The zero border counts everything beyond the picture as outside the mask, so mask pixels on
    // the picture's edge join the outline. A filled 5 by 5 square erodes to 3 by 3 and leaves 16
    // outline pixels.
    cv::erode(mask, eroded, cv::getStructuringElement(cv::MORPH_CROSS, {3, 3}), {-1, -1}, 1,
              cv::BORDER_CONSTANT, 0);
    return mask & ~eroded;
}

// The luminance of `rgb` over the box of `mask` with a pixel to spare, as CV_32F, and the
// mask over the same box.
cv::Mat luminanceAround(const cv::Mat& rgb, const cv::Mat& mask, cv::Mat& maskThere) {
    // Two pixels are added on each side, then clipped to the photo: a box at x 10, 5 wide, becomes
    // x 8, 9 wide. The Laplacian thus has real neighbours at the mask's rim.
    const cv::Rect box = (cv::boundingRect(mask) + cv::Size(4, 4) - cv::Point(2, 2)) &
                         cv::Rect(0, 0, rgb.cols, rgb.rows);
    maskThere = mask(box);
    cv::Mat grey;
    cv::cvtColor(rgb(box), grey, cv::COLOR_RGB2GRAY);
    grey.convertTo(grey, CV_32F);
    return grey;
}

double spreadUnder(const cv::Mat& values, const cv::Mat& mask) {
    cv::Scalar mean, spread;
    cv::meanStdDev(values, mean, spread, mask);
    return spread[0];
}

double laplacianSpread(const cv::Mat& grey, const cv::Mat& mask) {
    cv::Mat laplacian;
    cv::Laplacian(grey, laplacian, CV_32F, 3, 1, 0, cv::BORDER_REPLICATE);
    return spreadUnder(laplacian, mask);
}

}  // namespace

cv::Mat gradientMagnitude(const cv::Mat& rgb) {
    cv::Mat smooth, gx, gy, magnitude, strongest;
    cv::GaussianBlur(rgb, smooth, {5, 5}, 1.0, 1.0, cv::BORDER_REPLICATE);
    smooth.convertTo(smooth, CV_32F);
    cv::Sobel(smooth, gx, CV_32F, 1, 0, 3, 1, 0, cv::BORDER_REPLICATE);
    cv::Sobel(smooth, gy, CV_32F, 0, 1, 3, 1, 0, cv::BORDER_REPLICATE);
    cv::magnitude(gx.reshape(1), gy.reshape(1), magnitude);
    // One row per pixel and one column per channel, so the row maximum is the strongest channel. A
    // 4 by 2 picture goes from 2 x 12 to 8 x 3 to 8 x 1, then back to 2 rows.
    cv::reduce(magnitude.reshape(1, rgb.rows * rgb.cols), strongest, 1, cv::REDUCE_MAX);
    return strongest.reshape(1, rgb.rows);
}

cv::Mat editMask(const cv::Mat& base, const cv::Mat& changed) {
    cv::Mat difference, strongest, mask;
    cv::absdiff(base, changed, difference);
    cv::reduce(difference.reshape(1, static_cast<int>(difference.total())), strongest, 1,
               cv::REDUCE_MAX);
    // The comparison is strict: a difference of 10 stays unmarked, 11 becomes 255.
    cv::threshold(strongest.reshape(1, base.rows), mask, kEditTolerance, 255, cv::THRESH_BINARY);
    cv::morphologyEx(mask, mask, cv::MORPH_OPEN, cv::getStructuringElement(cv::MORPH_RECT, {3, 3}));
    return mask;
}

double outlineRatio(const cv::Mat& base, const cv::Mat& mask, const Rect& rect) {
    const cv::Rect inner = toCv(rect) & cv::Rect(0, 0, base.cols, base.rows);
    if (inner.empty()) return 0;
    // A few pixels of context so the blur and the gradient see past the rectangle's edge.
    const cv::Rect outer =
        (inner + cv::Size(8, 8) - cv::Point(4, 4)) & cv::Rect(0, 0, base.cols, base.rows);
    const cv::Mat gradient = gradientMagnitude(base(outer))(inner - outer.tl());
    // The clone cuts the crop off from the whole mask. On a mere view, erode would read mask
    // pixels beyond the rectangle, and an edit running past its edge would get no outline there.
    const cv::Mat outline = innerOutline(mask(inner).clone());
    if (cv::countNonZero(outline) == 0) return 0;
    const double along = cv::mean(gradient, outline)[0];
    const double across = cv::mean(gradient)[0];
    // The floor keeps a perfectly flat patch from dividing by zero. Means of 30 along and 20
    // across give 1.5, just enough for kOutlineRatio.
    return along / std::max(across, 1e-3);
}

double editOutlineRatio(const Image& base, const Image& changed, const Rect& rect) {
    const cv::Mat before = matView(base), after = matView(changed);
    const cv::Rect r = toCv(rect) & cv::Rect(0, 0, before.cols, before.rows);
    cv::Mat mask = cv::Mat::zeros(before.size(), CV_8U);
    editMask(before(r), after(r)).copyTo(mask(r));
    return outlineRatio(before, mask, rect);
}

std::vector<std::vector<std::array<int, 2>>> editOutlines(const Image& base, const Image& changed,
                                                          const Rect& rect) {
    const cv::Rect r = toCv(rect) & cv::Rect(0, 0, base.width, base.height);
    std::vector<std::vector<std::array<int, 2>>> outlines;
    if (r.empty()) return outlines;
    std::vector<std::vector<cv::Point>> contours;
    // Only outer contours are kept, so holes in an edit are not drawn. The offset turns crop
    // positions into photo ones: (3, 4) in a crop at (100, 50) becomes (103, 54).
    cv::findContours(editMask(matView(base)(r), matView(changed)(r)), contours, cv::RETR_EXTERNAL,
                     cv::CHAIN_APPROX_SIMPLE, r.tl());
    for (const std::vector<cv::Point>& contour : contours) {
        std::vector<std::array<int, 2>>& outline = outlines.emplace_back();
        for (const cv::Point& p : contour) outline.push_back({p.x, p.y});
    }
    return outlines;
}

void importAreaRange(int level, double& minArea, double& maxArea) {
    // Level 1 gives t = 0 and level 8 gives t = 1; levels beyond either end are clamped. Level 5
    // gives t = 0.571, so about 0.0021 to 0.0214.
    const double t = std::clamp((level - 1) / 7.0, 0.0, 1.0);
    minArea = 0.003 + (kImportAreaMin - 0.003) * t;
    maxArea = kImportAreaMax + (0.015 - kImportAreaMax) * t;
}

double ghostRatio(const cv::Mat& result, const cv::Mat& oldMask, const cv::Mat& newMask) {
    cv::Mat near;
    cv::dilate(oldMask, near, cv::getStructuringElement(cv::MORPH_ELLIPSE, {13, 13}));
    cv::Rect around = cv::boundingRect(near);
    if (around.empty()) return 1;
    around = (around + cv::Size(8, 8) - cv::Point(4, 4)) & cv::Rect(0, 0, result.cols, result.rows);
    cv::Mat outline = innerOutline(oldMask(around).clone()), ring = near(around).clone();
    if (!newMask.empty()) {
        cv::Mat covered;
        // Grows the new thing by 3 pixels, the reach of the gradient's blur (2) plus its Sobel
        // (1), so its own edges are not taken for a trace of the old one.
        cv::dilate(newMask(around), covered, cv::getStructuringElement(cv::MORPH_ELLIPSE, {7, 7}));
        outline &= ~covered;
        ring &= ~covered;
    }
    // With the old outline wholly covered there is nothing to see, so the answer is 1, which
    // passes kGhostLimit.
    if (cv::countNonZero(outline) == 0) return 1;
    // Against the whole neighbourhood, the old thing's place included.
    const cv::Mat gradient = gradientMagnitude(result(around));
    return cv::mean(gradient, outline)[0] / std::max(cv::mean(gradient, ring)[0], 1e-3);
}

double textureUnder(const cv::Mat& rgb, const cv::Mat& mask) {
    if (cv::countNonZero(mask) == 0) return 0;
    cv::Mat there;
    const cv::Mat grey = luminanceAround(rgb, mask, there);
    return laplacianSpread(grey, there);
}

bool flattened(const cv::Mat& before, const cv::Mat& after, const cv::Mat& mask) {
    if (cv::countNonZero(mask) == 0) return false;
    cv::Mat there;
    const cv::Mat old = luminanceAround(before, mask, there);
    const cv::Mat now = luminanceAround(after, mask, there);
    // A little slack so a thing that was flat already (a plain saucer) may stay so.
    constexpr double kNoise = 1;
    // Either loss is enough. An old spread of 20 must fall below 11 to count (0.6 * 20 - 1), and
    // one under about 1.67 cannot fail at all.
    return spreadUnder(now, there) + kNoise < kLeastDetailKept * spreadUnder(old, there) ||
           laplacianSpread(now, there) + kNoise < kLeastDetailKept * laplacianSpread(old, there);
}

}  // namespace corvana::pack
