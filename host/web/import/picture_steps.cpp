/*
 * Runs one OpenCV or lcms2 operation per step and turns its effect into numbers. Four of the steps
 * draw 0/255 masks from the known disc, then compare pixels or mean colours under them before and
 * after the operation; the colour conversion measures the whole picture and one grey pixel
 * instead. The steps share no state and can run in any order. They only report measures: no pass
 * limit is applied here.
 */
#include "picture_steps.h"

#include <lcms2.h>

#include <opencv2/imgproc.hpp>
#include <opencv2/photo.hpp>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace corvana::import_smoke {

namespace {

// Parts of the disc beyond the picture are clipped, so a mask near an edge holds fewer pixels. The
// radius must not be negative, which OpenCV refuses.
cv::Mat discMask(cv::Size size, cv::Point centre, int radius) {
    cv::Mat mask = cv::Mat::zeros(size, CV_8U);
    cv::circle(mask, centre, radius, cv::Scalar(255), cv::FILLED);
    return mask;
}

// 255 where any channel of `a` and `b` differs by more than `tolerance`.
cv::Mat changedPixels(const cv::Mat& a, const cv::Mat& b, int tolerance) {
    cv::Mat difference;
    cv::absdiff(a, b, difference);
    std::vector<cv::Mat> channels;
    cv::split(difference, channels);
    // Channel differences of 0, 3 and 1 give 3: marked at tolerance 2, not at tolerance 3.
    cv::Mat largest = channels[0];
    for (const cv::Mat& channel : channels) largest = cv::max(largest, channel);
    return largest > tolerance;
}

// Answers a double so that ratios built on it, such as the overlap in cutOutThing, are not cut to
// whole numbers.
double countIn(const cv::Mat& mask, const cv::Mat& where) {
    return cv::countNonZero(mask & where);
}

// The largest per-channel difference of two colours.
double colourDistance(const cv::Scalar& a, const cv::Scalar& b) {
    double distance = 0;
    for (int c = 0; c < 3; ++c) distance = std::max(distance, std::abs(a[c] - b[c]));
    return distance;
}

cv::Mat outside(const cv::Mat& mask) {
    return ~mask;
}

}  // namespace

StepResult inpaintThing(const cv::Mat& picture, const Disc& thing) {
    const cv::Mat mask = discMask(picture.size(), thing.centre, thing.radius + 4);
    // For a radius of 20 the mask reaches 24 and the ring runs from 26 to 36, so the ring samples
    // ground that inpainting leaves alone.
    const cv::Mat ring = discMask(picture.size(), thing.centre, thing.radius + 16) &
                         outside(discMask(picture.size(), thing.centre, thing.radius + 6));
    StepResult result;
    cv::inpaint(picture, mask, result.picture, 5, cv::INPAINT_TELEA);
    const cv::Scalar around = cv::mean(picture, ring);
    result.measures["changed_outside"] =
        countIn(changedPixels(result.picture, picture, 0), outside(mask));
    result.measures["before_to_ring"] = colourDistance(cv::mean(picture, mask), around);
    result.measures["after_to_ring"] = colourDistance(cv::mean(result.picture, mask), around);
    return result;
}

StepResult cutOutThing(const cv::Mat& picture, const Disc& thing) {
    const int reach = thing.radius + 40;
    // Clipped to the picture, since the box also selects a region of inBox below. With radius 20
    // and centre (30, 30), it shrinks from 120 to 90 pixels a side. Some picture must remain
    // outside it, as GrabCut learns the background there.
    const cv::Rect box =
        cv::Rect(thing.centre.x - reach, thing.centre.y - reach, 2 * reach, 2 * reach) &
        cv::Rect(0, 0, picture.cols, picture.rows);
    cv::Mat labels, background, foreground;
    cv::grabCut(picture, labels, box, background, foreground, 3, cv::GC_INIT_WITH_RECT);
    StepResult result;
    result.picture = (labels == cv::GC_FGD) | (labels == cv::GC_PR_FGD);
    cv::Mat inBox = cv::Mat::zeros(picture.size(), CV_8U);
    inBox(box).setTo(255);
    const cv::Mat truth = discMask(picture.size(), thing.centre, thing.radius);
    result.measures["kept_outside_box"] = countIn(result.picture, outside(inBox));
    // Intersection over union: 900 kept pixels, all within a true disc of 1000, give 0.9. The
    // floor of 1 avoids dividing by zero when both masks are empty.
    result.measures["overlap"] =
        countIn(result.picture, truth) / std::max(1, cv::countNonZero(result.picture | truth));
    return result;
}

StepResult cloneThing(const cv::Mat& picture, const Disc& thing, cv::Point target) {
    const cv::Mat mask = discMask(picture.size(), thing.centre, thing.radius + 8);
    StepResult result;
    cv::seamlessClone(picture, picture, mask, target, result.picture, cv::NORMAL_CLONE);
    const cv::Rect source = cv::boundingRect(mask);
    // seamlessClone centres the mask's bounding box on the target. A box 57 wide at x = 100 covers
    // 72 to 128; one pixel of slack on each side makes that 71 to 129.
    const cv::Rect placed(target.x - source.width / 2 - 1, target.y - source.height / 2 - 1,
                          source.width + 2, source.height + 2);
    cv::Mat inPlace = cv::Mat::zeros(picture.size(), CV_8U);
    inPlace(placed & cv::Rect(0, 0, picture.cols, picture.rows)).setTo(255);
    // Shrunk by 6 to keep the blended rim out of the colour means, so the disc's radius must be at
    // least 6.
    const cv::Mat core = discMask(picture.size(), thing.centre, thing.radius - 6);
    const cv::Mat landed = discMask(picture.size(), target, thing.radius - 6);
    const cv::Scalar thingColour = cv::mean(picture, core);
    result.measures["changed_outside"] =
        countIn(changedPixels(result.picture, picture, 0), outside(inPlace));
    result.measures["before_to_thing"] = colourDistance(cv::mean(picture, landed), thingColour);
    result.measures["after_to_thing"] =
        colourDistance(cv::mean(result.picture, landed), thingColour);
    // The import catches OpenCV's refusals; in the browser that needs exceptions to reach it.
    bool refused = false;
    try {
        cv::Mat unused;
        // Centred on (1, 1), a box 57 wide would start at -27, outside the picture. The separate
        // output leaves the measured result untouched.
        cv::seamlessClone(picture, picture, mask, cv::Point(1, 1), unused, cv::NORMAL_CLONE);
    } catch (const cv::Exception&) {
        refused = true;
    }
    result.measures["refused_outside"] = refused ? 1 : 0;
    return result;
}

StepResult flattenColours(const cv::Mat& picture, const Disc& thing) {
    StepResult result;
    cv::pyrMeanShiftFiltering(picture, result.picture, 10, 20, 1);
    const cv::Mat ground = discMask(picture.size(), thing.centre, thing.radius + 60) &
                           outside(discMask(picture.size(), thing.centre, thing.radius + 10));
    // How much neighbouring pixels of the ground differ: what flattening takes away.
    const auto roughness = [&ground](const cv::Mat& bgr) {
        cv::Mat grey, steps;
        cv::cvtColor(bgr, grey, cv::COLOR_BGR2GRAY);
        // One column short, so the same area shifted right by one still fits: at width 100,
        // columns 0 to 98 are compared with 1 to 99.
        const cv::Rect all(0, 0, grey.cols - 1, grey.rows);
        cv::absdiff(grey(all), grey(all + cv::Point(1, 0)), steps);
        return cv::mean(steps, ground(all))[0];
    };
    result.measures["changed"] = cv::countNonZero(changedPixels(result.picture, picture, 0)) /
                                 static_cast<double>(picture.total());
    result.measures["ground_roughness_before"] = roughness(picture);
    result.measures["ground_roughness_after"] = roughness(result.picture);
    return result;
}

StepResult fromDisplayP3(const cv::Mat& picture) {
    using Profile = std::unique_ptr<void, decltype(&cmsCloseProfile)>;
    // Display P3: DCI-P3's primaries, D65 white, the sRGB tone curve.
    const cmsCIExyY white{0.3127, 0.3290, 1.0};
    const cmsCIExyYTRIPLE primaries{{0.680, 0.320, 1.0}, {0.265, 0.690, 1.0}, {0.150, 0.060, 1.0}};
    // In lcms2's order for type 4: g, a, b, c, d, meaning (aX + b)^g from d upwards and cX below
    // it. An input of 0.5 gives about 0.214.
    const cmsFloat64Number srgbCurve[] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
    std::unique_ptr<cmsToneCurve, decltype(&cmsFreeToneCurve)> curve(
        cmsBuildParametricToneCurve(nullptr, 4, srgbCurve), &cmsFreeToneCurve);
    cmsToneCurve* curves[3] = {curve.get(), curve.get(), curve.get()};
    std::vector<std::uint8_t> embedded;
    {
        const Profile made(cmsCreateRGBProfile(&white, &primaries, curves), &cmsCloseProfile);
        cmsUInt32Number size = 0;
        // The first call only asks for the size; the second fills the buffer. On failure the
        // buffer stays empty, the profile cannot be opened below, and the caller gets an empty
        // picture without measures.
        if (made && cmsSaveProfileToMem(made.get(), nullptr, &size)) {
            embedded.resize(size);
            if (!cmsSaveProfileToMem(made.get(), embedded.data(), &size)) embedded.clear();
        }
    }
    StepResult result;
    const Profile p3(
        cmsOpenProfileFromMem(embedded.data(), static_cast<cmsUInt32Number>(embedded.size())),
        &cmsCloseProfile);
    const Profile srgb(cmsCreate_sRGBProfile(), &cmsCloseProfile);
    if (!p3 || !srgb) return result;
    const cmsHTRANSFORM transform =
        cmsCreateTransform(p3.get(), TYPE_BGR_8, srgb.get(), TYPE_BGR_8, INTENT_PERCEPTUAL, 0);
    if (!transform) return result;
    // The transform reads all pixels as one unbroken run, so a picture with gaps between its rows
    // is copied first.
    const cv::Mat input = picture.isContinuous() ? picture : picture.clone();
    result.picture.create(picture.size(), CV_8UC3);
    cmsDoTransform(transform, input.data, result.picture.data,
                   static_cast<cmsUInt32Number>(picture.total()));
    // Both profiles share white point and tone curve, so neutral grey should stay near 128; an
    // outcome of 128, 129, 126 would be a shift of 2.
    const std::uint8_t grey[3] = {128, 128, 128};
    std::uint8_t greyAfter[3] = {};
    cmsDoTransform(transform, grey, greyAfter, 1);
    cmsDeleteTransform(transform);
    // Differences of up to 2 levels are not counted, which leaves out small rounding.
    result.measures["changed"] = cv::countNonZero(changedPixels(result.picture, picture, 2)) /
                                 static_cast<double>(picture.total());
    double greyShift = 0;
    for (int c = 0; c < 3; ++c) greyShift = std::max(greyShift, std::abs(greyAfter[c] - 128.0));
    result.measures["grey_shift"] = greyShift;
    return result;
}

}  // namespace corvana::import_smoke
