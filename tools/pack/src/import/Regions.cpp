#include "Regions.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdlib>
#include <span>
#include <vector>

#include "EditGates.h"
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

}  // namespace

namespace {

// The candidates of one segmentation, appended to `regions`.
void collectRegions(const cv::Mat& rgb, const cv::Mat& gradient, const cv::Mat& people,
                    const cv::Mat& labels, int count, double minArea, double maxArea,
                    std::vector<Region>& regions) {
    std::vector<cv::Rect> boxes(static_cast<std::size_t>(count) + 1);
    std::vector<int> areas(boxes.size(), 0);
    for (int y = 0; y < labels.rows; ++y) {
        const int* row = labels.ptr<int>(y);
        for (int x = 0; x < labels.cols; ++x) {
            const auto l = static_cast<std::size_t>(row[x]);
            boxes[l] = areas[l]++ == 0 ? cv::Rect(x, y, 1, 1) : boxes[l] | cv::Rect(x, y, 1, 1);
        }
    }
    const double pixels = static_cast<double>(rgb.total());
    const int fewest = static_cast<int>(minArea * pixels),
              most = static_cast<int>(maxArea * pixels);
    const cv::Rect inside(kRegionBorder, kRegionBorder, rgb.cols - 2 * kRegionBorder,
                          rgb.rows - 2 * kRegionBorder);
    const double usual = std::max(cv::mean(gradient)[0], 1.0);
    for (int l = 1; l <= count; ++l) {
        const cv::Rect box = boxes[static_cast<std::size_t>(l)];
        // A thing's own segment may be a part of it; filling its holes can add the rest.
        if (areas[static_cast<std::size_t>(l)] < fewest / 3 || box.width > kRegionMaxSide ||
            box.height > kRegionMaxSide || box.width < 6 || box.height < 6 ||
            (box & inside) != box) {
            continue;
        }
        Region r;
        r.box = box;
        r.mask = withoutHoles(labels(box) == l);
        r.area = cv::countNonZero(r.mask);
        if (r.area < fewest || r.area > most || solidity(r.mask, r.area) < 0.5) continue;
        if (cv::countNonZero(people(box) & r.mask) > 0) continue;
        const cv::Rect around =
            (box + cv::Size(12, 12) - cv::Point(6, 6)) & cv::Rect(0, 0, rgb.cols, rgb.rows);
        // The cheap test on the photo's gradient first; most segments fail it.
        if (edgeAllRound(gradient(box), r.mask) < kEdgeAllRound) continue;
        r.outline = outlineRatio(rgb, r.fullMask(rgb.size()),
                                 {around.x, around.y, around.width, around.height});
        if (r.outline < kOutlineRatio) continue;
        r.texture = cv::mean(gradient(box), r.mask)[0] / usual;
        // Strong outlines first; some inner detail tells an object from a patch of ground.
        r.score = r.outline * (0.6 + std::min(r.texture, 1.5));
        regions.push_back(std::move(r));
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
    std::vector<Region> found;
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
            collectRegions(rgb, gradient, people, labels, count, minArea, maxArea, found);
        }
    }
    for (const double calm : kWatershedCalm) {
        int count = 0;
        const cv::Mat labels = watershedSegments(rgb, gradient, calm, count);
        collectRegions(rgb, gradient, people, labels, count, minArea, maxArea, found);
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
