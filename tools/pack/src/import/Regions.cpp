#include "Regions.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <queue>
#include <set>
#include <span>
#include <tuple>
#include <utility>
#include <vector>

#include "EditGates.h"
#include "Masks.h"
#include "Mats.h"
#include "Skin.h"

namespace corvana::pack {

cv::Mat Region::fullMask(cv::Size size) const {
    cv::Mat full = cv::Mat::zeros(size, CV_8U);
    mask.copyTo(full(box));
    return full;
}

namespace {

// Mean-shift filters: a fine one keeps small things apart from their ground, a coarse one
// keeps a textured thing (a cone, a shell) whole. The coarse one runs on the photo at half
// size, where its wide window costs a quarter as much.
struct MeanShift {
    int spatial;  // window in pixels of the filtered picture
    int colour;   // window in colour
    int shrink;   // the picture filtered is the photo divided by this
};
constexpr MeanShift kMeanShifts[] = {{8, 20, 1}, {5, 12, 1}, {6, 30, 2}};
// The fill ranges the fine and the coarse filter add; each flood fill of the photo costs time.
constexpr int kExtraFillRanges[] = {5, 12, 26};
// Flood fill ranges (colour distance from the seed): a thing may be one segment at one range
// and many at another, so each range adds its own candidates.
constexpr int kFillRanges[] = {5, 8, 12, 18, 26};
constexpr double kEdgeAllRound = 0.8;  // share of a thing's outline on an edge, at least
// A whole thing stands apart from what is around it on every side: each eighth of its rim
// differs in colour from the ground just outside by this much (CIELAB). A piece cut out of a
// larger thing (a notch of a petal, a stretch of a cup's rim) runs on into its rest on one side.
constexpr int kSectors = 8;
constexpr double kSideContrast = 8;
constexpr double kLeastSharpness = 0.15;  // see sideSharpness
// A thing in the blurred background is left alone: its outline is, on all but kSoftSides of
// its eighths, at least kLeastFocus as sharp (see sideSharpness) as the photo's in-focus
// outlines (see inFocus), taken at kInFocusPercentile.
constexpr double kLeastFocus = 0.4;
constexpr std::size_t kSoftSides = 2;
constexpr double kInFocusPercentile = 0.75;
// A thing thinner than this (the largest disc inside it, radius in pixels) is a stalk or a
// filament: cut out, its rest floats.
constexpr double kThinnest = 2.5;
// A gap or a shadow is dark, flat and darker than all around it: what is behind shows there,
// no thing to change.
constexpr double kGapLightness = 25, kGapSpread = 8, kGapDarker = 20;

// Segments merged into things: from the fine filter's segments up to this range and from the
// watersheds; pairs whose
// colours (CIELAB) differ by more than kMergeFarthest stay apart, and a pair's cost grows by
// kMergeSizeWeight as its union nears the largest thing.
constexpr int kMergedRange = 8;
constexpr double kMergeFarthest = 30;
constexpr double kMergeSizeWeight = 10;
// A union is judged again only once it has grown by this factor since it last was.
constexpr double kMergeGrowth = 1.03;

// Watershed seeds: the calm places, where the gradient stays under this share of its mean.
// Textured ground (grass, sand, water) has no flat colour to flood fill, but its things still
// stand out as basins between strong edges.
constexpr double kWatershedCalm[] = {0.35, 0.7};

// Each pixel's basin number (from 1; 0 on the ridges between basins), by the watershed of the
// photo grown from its calm places.
cv::Mat watershedSegments(const cv::Mat& rgb, const cv::Mat& gradient, double calm, int& count) {
    cv::Mat seeds;
    cv::threshold(gradient, seeds, calm * cv::mean(gradient)[0], 255, cv::THRESH_BINARY_INV);
    seeds.convertTo(seeds, CV_8U);
    cv::morphologyEx(seeds, seeds, cv::MORPH_OPEN,
                     cv::getStructuringElement(cv::MORPH_ELLIPSE, {5, 5}));
    cv::Mat labels;
    count = cv::connectedComponents(seeds, labels, 8, CV_32S) - 1;
    cv::Mat bgr;
    cv::cvtColor(rgb, bgr, cv::COLOR_RGB2BGR);
    cv::watershed(bgr, labels);
    labels.setTo(0, labels < 0);
    return labels;
}

// Each pixel's segment number (from 1): the 4-connected pixels within fillRange of their seed's
// colour in every channel, seeds taken in reading order. This is cv::floodFill's fixed range,
// written out because floodFill copies its whole mask on every call: with thousands of segments
// that was a quarter of an import.
cv::Mat segment(const cv::Mat& filtered, int fillRange, int& count) {
    CV_Assert(filtered.type() == CV_8UC3);
    cv::Mat labels = cv::Mat::zeros(filtered.size(), CV_32S);
    const cv::Rect inside(0, 0, filtered.cols, filtered.rows);
    const auto near = [fillRange](const cv::Vec3b& a, const cv::Vec3b& b) {
        return std::abs(a[0] - b[0]) <= fillRange && std::abs(a[1] - b[1]) <= fillRange &&
               std::abs(a[2] - b[2]) <= fillRange;
    };
    std::vector<cv::Point> pending;
    count = 0;
    for (int y = 0; y < filtered.rows; ++y) {
        for (int x = 0; x < filtered.cols; ++x) {
            if (labels.at<int>(y, x) != 0) continue;
            const cv::Vec3b seed = filtered.at<cv::Vec3b>(y, x);
            labels.at<int>(y, x) = ++count;
            pending.assign(1, cv::Point(x, y));
            while (!pending.empty()) {
                const cv::Point p = pending.back();
                pending.pop_back();
                for (const cv::Point step :
                     {cv::Point(1, 0), cv::Point(-1, 0), cv::Point(0, 1), cv::Point(0, -1)}) {
                    const cv::Point q = p + step;
                    if (!inside.contains(q) || labels.at<int>(q) != 0 ||
                        !near(filtered.at<cv::Vec3b>(q), seed)) {
                        continue;
                    }
                    labels.at<int>(q) = count;
                    pending.push_back(q);
                }
            }
        }
    }
    return labels;
}

// The mask with its holes filled: what the outside cannot reach belongs to the thing.
cv::Mat withoutHoles(const cv::Mat& mask) {
    cv::Mat padded;
    cv::copyMakeBorder(mask, padded, 1, 1, 1, 1, cv::BORDER_CONSTANT, 0);
    cv::Mat outside = padded.clone();
    cv::floodFill(outside, {0, 0}, 255);
    cv::Mat holes = ~outside;
    const cv::Mat whole = padded | holes;
    return whole(cv::Rect(1, 1, mask.cols, mask.rows)).clone();
}

double solidity(const cv::Mat& mask, int area) {
    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(mask.clone(), contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_SIMPLE);
    if (contours.size() != 1) return 0;  // in pieces: not one thing
    std::vector<cv::Point> hull;
    cv::convexHull(contours[0], hull);
    const double hullArea = cv::contourArea(hull);
    return hullArea > 0 ? std::min(1.0, area / hullArea) : 0;
}

// The share of the outline that runs along an edge. A gap of sky between a cloud and a balloon
// has strong edges on two sides and none where it opens into more sky: not a thing.
double edgeAllRound(const cv::Mat& gradient, const cv::Mat& mask) {
    cv::Mat eroded;
    cv::erode(mask, eroded, cv::getStructuringElement(cv::MORPH_CROSS, {3, 3}), {-1, -1}, 1,
              cv::BORDER_CONSTANT, 0);
    const cv::Mat outline = mask & ~eroded;
    const int length = cv::countNonZero(outline);
    if (length == 0) return 0;
    const double mean = cv::mean(gradient, outline)[0];
    cv::Mat strong;
    cv::threshold(gradient, strong, 0.35 * mean, 255, cv::THRESH_BINARY);
    strong.convertTo(strong, CV_8U);
    return static_cast<double>(cv::countNonZero(strong & outline)) / length;
}

// The least colour difference (CIELAB) between a thing's rim and the ground just outside it,
// over the eighths of its outline (by angle from its centre).
double weakestSide(const cv::Mat& rgb, const cv::Rect& box, const cv::Mat& mask) {
    constexpr int kReach = 4;
    const cv::Rect around = (box + cv::Size(2 * kReach, 2 * kReach) - cv::Point(kReach, kReach)) &
                            cv::Rect(0, 0, rgb.cols, rgb.rows);
    cv::Mat lab, full = cv::Mat::zeros(around.size(), CV_8U);
    mask.copyTo(full(box - around.tl()));
    rgb(around).convertTo(lab, CV_32F, 1.0 / 255);
    cv::cvtColor(lab, lab, cv::COLOR_RGB2Lab);
    cv::Mat inner, outer, near;
    cv::erode(full, inner, cv::getStructuringElement(cv::MORPH_ELLIPSE, {5, 5}), {-1, -1}, 1,
              cv::BORDER_CONSTANT, 0);
    inner = full & ~inner;
    cv::dilate(full, outer, cv::getStructuringElement(cv::MORPH_ELLIPSE, {7, 7}));
    cv::dilate(full, near, cv::getStructuringElement(cv::MORPH_ELLIPSE, {3, 3}));
    outer &= ~near;
    const cv::Moments m = cv::moments(full, true);
    if (m.m00 <= 0) return 0;
    const cv::Point2d centre(m.m10 / m.m00, m.m01 / m.m00);
    std::array<cv::Vec3d, kSectors> rim{}, ground{};
    std::array<int, kSectors> rimCount{}, groundCount{};
    for (int y = 0; y < full.rows; ++y) {
        for (int x = 0; x < full.cols; ++x) {
            const bool onRim = inner.at<std::uint8_t>(y, x),
                       onGround = outer.at<std::uint8_t>(y, x);
            if (!onRim && !onGround) continue;
            const double angle = std::atan2(y - centre.y, x - centre.x) + CV_PI;
            const auto sector = static_cast<std::size_t>(angle / (2 * CV_PI) * kSectors) % kSectors;
            const cv::Vec3d colour = lab.at<cv::Vec3f>(y, x);
            if (onRim) {
                rim[sector] += colour;
                ++rimCount[sector];
            } else {
                ground[sector] += colour;
                ++groundCount[sector];
            }
        }
    }
    double weakest = std::numeric_limits<double>::max();
    for (std::size_t s = 0; s < kSectors; ++s) {
        if (rimCount[s] < 3 || groundCount[s] < 3) continue;
        weakest = std::min(weakest, cv::norm(rim[s] / rimCount[s] - ground[s] / groundCount[s]));
    }
    return weakest == std::numeric_limits<double>::max() ? 0 : weakest;
}

// How sharp a thing's outline is on each side, softest first: over each eighth of the band
// along it (by angle from its centre), the mean Laplacian over the mean gradient, which goes
// as one over the blur's width whatever the contrast. A patch of blurred background beside a
// sharp leaf is sharp on that side only; changed, it shows as a blob.
std::vector<double> sideSharpness(const cv::Mat& grey, const cv::Mat& mask) {
    cv::Mat outer, inner, laplacian, gx, gy, magnitude;
    const cv::Mat disc = cv::getStructuringElement(cv::MORPH_ELLIPSE, {5, 5});
    cv::dilate(mask, outer, disc);
    cv::erode(mask, inner, disc);
    const cv::Mat band = outer & ~inner;
    cv::Laplacian(grey, laplacian, CV_32F, 1, 1, 0, cv::BORDER_REPLICATE);
    cv::Sobel(grey, gx, CV_32F, 1, 0, 1, 1, 0, cv::BORDER_REPLICATE);
    cv::Sobel(grey, gy, CV_32F, 0, 1, 1, 1, 0, cv::BORDER_REPLICATE);
    cv::magnitude(gx, gy, magnitude);
    const cv::Moments m = cv::moments(mask, true);
    if (m.m00 <= 0) return {};
    const cv::Point2d centre(m.m10 / m.m00, m.m01 / m.m00);
    std::array<double, kSectors> curvature{}, slope{};
    std::array<int, kSectors> length{};
    for (int y = 0; y < band.rows; ++y) {
        for (int x = 0; x < band.cols; ++x) {
            if (!band.at<std::uint8_t>(y, x)) continue;
            const double angle = std::atan2(y - centre.y, x - centre.x) + CV_PI;
            const auto sector = static_cast<std::size_t>(angle / (2 * CV_PI) * kSectors) % kSectors;
            curvature[sector] += std::abs(laplacian.at<float>(y, x));
            slope[sector] += magnitude.at<float>(y, x);
            ++length[sector];
        }
    }
    std::vector<double> sides;
    for (std::size_t s = 0; s < kSectors; ++s) {
        if (length[s] >= 5) sides.push_back(curvature[s] / std::max(slope[s], 1.0));
    }
    std::sort(sides.begin(), sides.end());
    return sides;
}

// How sharp the photo's in-focus outlines are, in sideSharpness's measure: over the windows
// around its strongest edges, the mean Laplacian over the mean gradient, at a percentile.
double inFocus(const cv::Mat& grey) {
    constexpr int kWindow = 5;
    constexpr double kStrongest = 0.9;  // the windows whose mean gradient is above this share
    cv::Mat laplacian, gx, gy, magnitude;
    cv::Laplacian(grey, laplacian, CV_32F, 1, 1, 0, cv::BORDER_REPLICATE);
    cv::Sobel(grey, gx, CV_32F, 1, 0, 1, 1, 0, cv::BORDER_REPLICATE);
    cv::Sobel(grey, gy, CV_32F, 0, 1, 1, 1, 0, cv::BORDER_REPLICATE);
    cv::magnitude(gx, gy, magnitude);
    cv::blur(cv::abs(laplacian), laplacian, {kWindow, kWindow}, {-1, -1}, cv::BORDER_REPLICATE);
    cv::blur(magnitude, magnitude, {kWindow, kWindow}, {-1, -1}, cv::BORDER_REPLICATE);
    const auto percentile = [](std::vector<float>& values, double share) {
        const auto at = values.begin() +
                        static_cast<std::ptrdiff_t>(share * static_cast<double>(values.size() - 1));
        std::nth_element(values.begin(), at, values.end());
        return static_cast<double>(*at);
    };
    std::vector<float> slopes(magnitude.begin<float>(), magnitude.end<float>());
    if (slopes.empty()) return 0;
    const double strong = std::max(percentile(slopes, kStrongest), 1.0);
    std::vector<float> ratios;
    for (int y = 0; y < grey.rows; ++y) {
        for (int x = 0; x < grey.cols; ++x) {
            const float slope = magnitude.at<float>(y, x);
            if (slope >= strong) ratios.push_back(laplacian.at<float>(y, x) / slope);
        }
    }
    return ratios.empty() ? 0 : percentile(ratios, kInFocusPercentile);
}

bool thin(const cv::Mat& mask) {
    cv::Mat padded, distance;
    cv::copyMakeBorder(mask, padded, 1, 1, 1, 1, cv::BORDER_CONSTANT, 0);
    cv::distanceTransform(padded, distance, cv::DIST_L2, 3);
    double widest = 0;
    cv::minMaxLoc(distance, nullptr, &widest);
    return widest < kThinnest;
}

bool gapOrShadow(const cv::Mat& rgb, const cv::Rect& box, const cv::Mat& mask) {
    const cv::Rect around =
        (box + cv::Size(12, 12) - cv::Point(6, 6)) & cv::Rect(0, 0, rgb.cols, rgb.rows);
    cv::Mat lab, full = cv::Mat::zeros(around.size(), CV_8U);
    mask.copyTo(full(box - around.tl()));
    cv::cvtColor(rgb(around), lab, cv::COLOR_RGB2Lab);  // 8-bit: lightness scaled to 0..255
    cv::Scalar mean, spread;
    cv::meanStdDev(lab, mean, spread, full);
    const double ground = cv::mean(lab, ringAround(full, 5))[0];
    constexpr double kScale = 255.0 / 100;
    return mean[0] < kGapLightness * kScale && spread[0] < kGapSpread * kScale &&
           ground - mean[0] > kGapDarker * kScale;
}

}  // namespace

namespace {

// The tests a candidate passes to be a thing, and the list of those that did.
struct Candidates {
    const cv::Mat& rgb;
    const cv::Mat& grey;
    const cv::Mat& gradient;
    const cv::Mat& people;
    double sharpest;  // inFocus(grey)
    int fewest, most;
    std::vector<Region>& regions;

    bool fits(const cv::Rect& box, int area) const {
        const cv::Rect inside(kRegionBorder, kRegionBorder, rgb.cols - 2 * kRegionBorder,
                              rgb.rows - 2 * kRegionBorder);
        // A thing's own segment may be a part of it; filling its holes can add the rest.
        return area >= fewest / 3 && box.width <= kRegionMaxSide && box.height <= kRegionMaxSide &&
               box.width >= 6 && box.height >= 6 && (box & inside) == box;
    }

    // `inBox` is box-sized, 255 on the candidate.
    void consider(const cv::Rect& box, const cv::Mat& inBox) {
        Region r;
        r.box = box;
        r.mask = withoutHoles(inBox);
        r.area = cv::countNonZero(r.mask);
        if (r.area < fewest || r.area > most || solidity(r.mask, r.area) < 0.5) return;
        if (cv::countNonZero(people(box) & r.mask) > 0) return;
        const cv::Rect around =
            (box + cv::Size(12, 12) - cv::Point(6, 6)) & cv::Rect(0, 0, rgb.cols, rgb.rows);
        // The cheap test on the photo's gradient first; most segments fail it.
        if (edgeAllRound(gradient(box), r.mask) < kEdgeAllRound) return;
        const cv::Rect near =
            (box + cv::Size(6, 6) - cv::Point(3, 3)) & cv::Rect(0, 0, rgb.cols, rgb.rows);
        const cv::Mat maskNear = r.fullMask(rgb.size())(near);
        const std::vector<double> sides = sideSharpness(grey(near), maskNear);
        if (sides.size() <= kSoftSides || sides.front() < kLeastSharpness ||
            sides[kSoftSides] < kLeastFocus * sharpest) {
            return;
        }
        if (thin(r.mask) || weakestSide(rgb, box, r.mask) < kSideContrast ||
            gapOrShadow(rgb, box, r.mask)) {
            return;
        }
        r.outline = outlineRatio(rgb, r.fullMask(rgb.size()),
                                 {around.x, around.y, around.width, around.height});
        if (r.outline < kOutlineRatio) return;
        const double usual = std::max(cv::mean(gradient)[0], 1.0);
        r.texture = cv::mean(gradient(box), r.mask)[0] / usual;
        // Strong outlines first; some inner detail tells an object from a patch of ground.
        r.score = r.outline * (0.6 + std::min(r.texture, 1.5));
        regions.push_back(std::move(r));
    }
};

// Each label's box and pixel count (index 0 unused).
void measureLabels(const cv::Mat& labels, int count, std::vector<cv::Rect>& boxes,
                   std::vector<int>& areas) {
    boxes.assign(static_cast<std::size_t>(count) + 1, {});
    areas.assign(boxes.size(), 0);
    for (int y = 0; y < labels.rows; ++y) {
        const int* row = labels.ptr<int>(y);
        for (int x = 0; x < labels.cols; ++x) {
            const auto l = static_cast<std::size_t>(row[x]);
            boxes[l] = areas[l]++ == 0 ? cv::Rect(x, y, 1, 1) : boxes[l] | cv::Rect(x, y, 1, 1);
        }
    }
}

// The candidates of one segmentation.
void collectRegions(const cv::Mat& labels, int count, Candidates& candidates) {
    std::vector<cv::Rect> boxes;
    std::vector<int> areas;
    measureLabels(labels, count, boxes, areas);
    for (int l = 1; l <= count; ++l) {
        const auto i = static_cast<std::size_t>(l);
        if (candidates.fits(boxes[i], areas[i]))
            candidates.consider(boxes[i], labels(boxes[i]) == l);
    }
}

// Things made of several segments: neighbouring segments merged, the most alike colours
// first, smaller pairs before larger ones, and every union along the way a candidate. A thing
// of parts (a shell and its stripes, a cup and its shine) is one union; a piece of ground never
// joins a thing while the thing's own parts are nearer in colour.
void collectMerged(const cv::Mat& labels, int count, Candidates& candidates) {
    std::vector<cv::Rect> boxes;
    std::vector<int> areas;
    measureLabels(labels, count, boxes, areas);
    const auto n = static_cast<std::size_t>(count) + 1;
    cv::Mat lab;
    candidates.rgb.convertTo(lab, CV_32F, 1.0 / 255);
    cv::cvtColor(lab, lab, cv::COLOR_RGB2Lab);
    std::vector<cv::Vec3d> sums(n, cv::Vec3d(0, 0, 0));
    // Each pair of touching segments, once: the photo's boundaries repeat a pair many times.
    std::vector<std::pair<int, int>> touching;
    for (int y = 0; y < labels.rows; ++y) {
        for (int x = 0; x < labels.cols; ++x) {
            const int l = labels.at<int>(y, x);
            sums[static_cast<std::size_t>(l)] += cv::Vec3d(lab.at<cv::Vec3f>(y, x));
            for (const cv::Point step : {cv::Point(1, 0), cv::Point(0, 1)}) {
                const cv::Point q(x + step.x, y + step.y);
                if (q.x >= labels.cols || q.y >= labels.rows) continue;
                const int m = labels.at<int>(q);
                if (m != l && l > 0 && m > 0) touching.emplace_back(std::min(l, m), std::max(l, m));
            }
        }
    }
    std::sort(touching.begin(), touching.end());
    touching.erase(std::unique(touching.begin(), touching.end()), touching.end());
    std::vector<std::set<int>> neighbours(n);
    for (const auto& [l, m] : touching) {
        neighbours[static_cast<std::size_t>(l)].insert(m);
        neighbours[static_cast<std::size_t>(m)].insert(l);
    }
    std::vector<int> parent(n), judged(n, 0);
    for (std::size_t i = 0; i < n; ++i) parent[i] = static_cast<int>(i);
    const auto root = [&parent](int l) {
        while (parent[static_cast<std::size_t>(l)] != l) {
            parent[static_cast<std::size_t>(l)] =
                parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(l)])];
            l = parent[static_cast<std::size_t>(l)];
        }
        return l;
    };
    const double most = candidates.most;
    const auto cost = [&](int a, int b) {
        const auto i = static_cast<std::size_t>(a), j = static_cast<std::size_t>(b);
        const double colour = cv::norm(sums[i] / areas[i] - sums[j] / areas[j]);
        return colour + kMergeSizeWeight * (areas[i] + areas[j]) / most;
    };
    using Pair = std::tuple<double, int, int, int, int>;  // cost, a, b, and their sizes then
    std::priority_queue<Pair, std::vector<Pair>, std::greater<>> queue;
    const auto offer = [&](int a, int b) {
        const auto i = static_cast<std::size_t>(a), j = static_cast<std::size_t>(b);
        if (areas[i] + areas[j] > most) return;
        if ((boxes[i] | boxes[j]).width > kRegionMaxSide ||
            (boxes[i] | boxes[j]).height > kRegionMaxSide) {
            return;
        }
        queue.emplace(cost(a, b), a, b, areas[i], areas[j]);
    };
    for (int l = 1; l <= count; ++l) {
        for (const int m : neighbours[static_cast<std::size_t>(l)])
            if (l < m) offer(l, m);
    }
    while (!queue.empty()) {
        const auto [c, a, b, areaA, areaB] = queue.top();
        queue.pop();
        const auto i = static_cast<std::size_t>(a), j = static_cast<std::size_t>(b);
        // Stale: one side has grown or been merged since.
        if (root(a) != a || root(b) != b || areas[i] != areaA || areas[j] != areaB) continue;
        if (c > kMergeFarthest) break;
        const int kept = neighbours[i].size() >= neighbours[j].size() ? a : b;
        const int gone = kept == a ? b : a;
        const auto k = static_cast<std::size_t>(kept), g = static_cast<std::size_t>(gone);
        parent[g] = kept;
        areas[k] += areas[g];
        sums[k] += sums[g];
        boxes[k] |= boxes[g];
        for (const int m : neighbours[g]) {
            if (m == kept) continue;
            neighbours[k].insert(m);
            auto& theirs = neighbours[static_cast<std::size_t>(m)];
            theirs.erase(gone);
            theirs.insert(kept);
        }
        neighbours[k].erase(gone);
        neighbours[g].clear();
        // A union hardly larger than the last one judged is much the same thing.
        if (areas[k] >= kMergeGrowth * judged[k] && candidates.fits(boxes[k], areas[k])) {
            judged[k] = areas[k];
            const cv::Rect box = boxes[k];
            cv::Mat inBox(box.size(), CV_8U);
            for (int y = 0; y < box.height; ++y) {
                for (int x = 0; x < box.width; ++x) {
                    inBox.at<std::uint8_t>(y, x) =
                        root(labels.at<int>(y + box.y, x + box.x)) == kept ? 255 : 0;
                }
            }
            candidates.consider(box, inBox);
        }
        for (const int m : neighbours[k]) offer(kept, m);
    }
}

// Whether two regions are much the same thing (one segmentation's copy of another's).
bool sameThing(const Region& a, const Region& b) {
    const cv::Rect both = a.box & b.box;
    if (both.empty()) return false;
    const int shared = cv::countNonZero(a.mask(both - a.box.tl()) & b.mask(both - b.box.tl()));
    return shared > 0.7 * std::max(a.area, b.area);
}

}  // namespace

std::vector<Region> findRegions(const Image& photo, double minArea, double maxArea) {
    const cv::Mat rgb = matView(photo);
    const cv::Mat gradient = gradientMagnitude(rgb);
    const cv::Mat people = skinMask(rgb);
    cv::Mat grey;
    cv::cvtColor(rgb, grey, cv::COLOR_RGB2GRAY);
    grey.convertTo(grey, CV_32F);
    std::vector<Region> found;
    const double pixels = static_cast<double>(rgb.total());
    Candidates candidates{rgb,
                          grey,
                          gradient,
                          people,
                          inFocus(grey),
                          static_cast<int>(minArea * pixels),
                          static_cast<int>(maxArea * pixels),
                          found};
    for (const MeanShift& window : kMeanShifts) {
        cv::Mat filtered;
        if (window.shrink == 1) {
            cv::pyrMeanShiftFiltering(rgb, filtered, window.spatial, window.colour, 1);
        } else {
            cv::Mat small;
            cv::resize(rgb, small, {}, 1.0 / window.shrink, 1.0 / window.shrink, cv::INTER_AREA);
            cv::pyrMeanShiftFiltering(small, small, window.spatial, window.colour, 1);
            cv::resize(small, filtered, rgb.size(), 0, 0, cv::INTER_LINEAR);
        }
        const bool first = &window == &kMeanShifts[0];
        for (const int range : first ? std::span<const int>(kFillRanges) : kExtraFillRanges) {
            int count = 0;
            const cv::Mat labels = segment(filtered, range, count);
            collectRegions(labels, count, candidates);
            if (first && range <= kMergedRange) collectMerged(labels, count, candidates);
        }
    }
    for (const double calm : kWatershedCalm) {
        int count = 0;
        const cv::Mat labels = watershedSegments(rgb, gradient, calm, count);
        collectRegions(labels, count, candidates);
        collectMerged(labels, count, candidates);
    }
    std::sort(found.begin(), found.end(),
              [](const Region& a, const Region& b) { return a.score > b.score; });
    std::vector<Region> regions;
    for (Region& r : found) {
        const bool seen = std::any_of(regions.begin(), regions.end(),
                                      [&](const Region& kept) { return sameThing(r, kept); });
        if (!seen) regions.push_back(std::move(r));
    }
    return regions;
}

}  // namespace corvana::pack
