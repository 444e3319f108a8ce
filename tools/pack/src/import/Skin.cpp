#include "Skin.h"

#include <opencv2/imgproc.hpp>

#include "Masks.h"

#include <algorithm>
#include <vector>

namespace corvana::pack {

namespace {

// Skin in YCrCb, for light to dark skin under daylight and indoor light.
const cv::Scalar kSkinLow(40, 135, 80), kSkinHigh(250, 178, 130);
// Hue (OpenCV's half degrees) and saturation: skin is a weak red to orange.
constexpr int kHueMost = 20, kHueWrap = 170;
constexpr int kSaturationLow = 45, kSaturationHigh = 170;
// A blob of skin is a person's when it is this share of the photo at least (a small face)
// and at most (larger is ground: sand, wood, a wall) ...
constexpr double kFewest = 0.004, kMost = 0.35;
// ... fills this share of its box at least (faces and arms are compact), has no hole larger
// than eyes and a mouth (a lit cup's rim around its coffee has one) ...
constexpr double kFilled = 0.45, kSolid = 0.8;
// ... is near its convex hull (a face is round; the crescent of a cup's lit inside is not) ...
constexpr double kConvex = 0.7;
// ... and is evenly saturated: skin is, a lit rim or a wooden board is not.
constexpr double kSaturationSpread = 40;
// Clear around skin: a face's hair, a hand's sleeve, the body below are the person too. A
// share of the photo's side.
constexpr double kMargin = 0.03;
// A photo with colour on less than this share has none to tell skin by: a grey or dim
// portrait looks like any other grey photo, so all of it is kept clear.
constexpr float kColourful = 10;
constexpr double kColourfulShare = 0.01;

cv::Mat withHolesFilled(const cv::Mat& mask) {
    cv::Mat padded;
    cv::copyMakeBorder(mask, padded, 1, 1, 1, 1, cv::BORDER_CONSTANT, 0);
    cv::floodFill(padded, {0, 0}, 128);
    cv::Mat whole = padded != 128;
    return whole(cv::Rect(1, 1, mask.cols, mask.rows)).clone();
}

double hullArea(const cv::Mat& blob) {
    std::vector<cv::Point> points, hull;
    cv::findNonZero(blob, points);
    cv::convexHull(points, hull);
    return cv::contourArea(hull);
}

// Whether hardly any of the photo has colour (CIELAB chroma of kColourful or more).
bool colourless(const cv::Mat& rgb) {
    cv::Mat lab;
    rgb.convertTo(lab, CV_32F, 1.0 / 255);
    cv::cvtColor(lab, lab, cv::COLOR_RGB2Lab);
    std::vector<cv::Mat> channels;
    cv::split(lab, channels);
    cv::Mat chroma;
    cv::magnitude(channels[1], channels[2], chroma);
    return cv::countNonZero(chroma >= kColourful) <
           kColourfulShare * static_cast<double>(rgb.total());
}

}  // namespace

cv::Mat skinMask(const cv::Mat& rgb) {
    if (colourless(rgb)) return cv::Mat(rgb.size(), CV_8U, cv::Scalar(255));
    cv::Mat ycrcb, hsv, byColour, byHue;
    cv::cvtColor(rgb, ycrcb, cv::COLOR_RGB2YCrCb);
    cv::inRange(ycrcb, kSkinLow, kSkinHigh, byColour);
    cv::cvtColor(rgb, hsv, cv::COLOR_RGB2HSV);
    cv::Mat warm, wrapped;
    cv::inRange(hsv, cv::Scalar(0, kSaturationLow, 0), cv::Scalar(kHueMost, kSaturationHigh, 255),
                warm);
    cv::inRange(hsv, cv::Scalar(kHueWrap, kSaturationLow, 0), cv::Scalar(180, kSaturationHigh, 255),
                wrapped);
    cv::Mat skin = byColour & (warm | wrapped);
    const cv::Mat round = cv::getStructuringElement(cv::MORPH_ELLIPSE, {5, 5});
    cv::morphologyEx(skin, skin, cv::MORPH_OPEN, round);
    cv::morphologyEx(skin, skin, cv::MORPH_CLOSE, round, {-1, -1}, 2);

    cv::Mat labels, stats, centres;
    const int count = cv::connectedComponentsWithStats(skin, labels, stats, centres, 8, CV_32S);
    const double pixels = static_cast<double>(rgb.total());
    cv::Mat people = cv::Mat::zeros(rgb.size(), CV_8U);
    for (int l = 1; l < count; ++l) {
        const int area = stats.at<int>(l, cv::CC_STAT_AREA);
        const int width = stats.at<int>(l, cv::CC_STAT_WIDTH),
                  height = stats.at<int>(l, cv::CC_STAT_HEIGHT);
        if (area < kFewest * pixels || area > kMost * pixels) continue;
        if (area < kFilled * width * height) continue;
        const cv::Mat blob = labels == l;
        const cv::Rect box(stats.at<int>(l, cv::CC_STAT_LEFT), stats.at<int>(l, cv::CC_STAT_TOP),
                           width, height);
        if (area < kSolid * cv::countNonZero(withHolesFilled(blob(box)))) continue;
        if (area < kConvex * hullArea(blob(box))) continue;
        cv::Scalar mean, spread;
        cv::meanStdDev(hsv, mean, spread, blob);
        if (spread[1] > kSaturationSpread) continue;
        people |= blob;
    }
    const int margin = static_cast<int>(kMargin * std::min(rgb.rows, rgb.cols));
    return grown(withHolesFilled(people), std::max(margin, 1));
}

}  // namespace corvana::pack
