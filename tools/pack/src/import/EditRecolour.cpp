// A thing in another colour: the hue turned for coloured things, the lightness changed for grey
// ones, inside the thing's own mask only and eased in over its outermost two pixels. Working in
// HSV keeps every colour inside what a screen shows, so the thing keeps its shading.
#include <opencv2/imgproc.hpp>

#include <cmath>

#include "Edits.h"

namespace corvana::pack {

cv::Mat recolourThing(const cv::Mat& photo, const Region& thing, int level, Rng& rng) {
    const double late = std::clamp((level - 1) / 7.0, 0.0, 1.0);
    cv::Mat crop, hsv;
    photo(thing.box).convertTo(crop, CV_32F, 1.0 / 255);
    cv::cvtColor(crop, hsv, cv::COLOR_RGB2HSV);
    const cv::Scalar mean = cv::mean(hsv, thing.mask);
    // Faintly tinted things (a white cloud with the sky in its edge) count as grey: turning
    // their hue paints them.
    const bool grey = mean[1] < 0.25;
    // A turn a flower or a shirt could have had, with a change of lightness so it shows in
    // every kind of colour vision; far turns (orange to blue) look painted.
    const float turn =
        static_cast<float>((rng.chance(0.5) ? 1 : -1) * rng.range(35 - 5 * late, 60 - 15 * late));
    // Darker or lighter, away from the nearer end of the scale; grey things only that.
    const bool darken = mean[2] > 0.55;
    const float change = static_cast<float>((grey ? 0.45 : 0.3) - 0.12 * late);
    cv::Mat padded, distance;
    cv::copyMakeBorder(thing.mask, padded, 1, 1, 1, 1, cv::BORDER_CONSTANT, 0);
    cv::distanceTransform(padded, distance, cv::DIST_L2, 3);
    distance = distance(cv::Rect(1, 1, thing.mask.cols, thing.mask.rows));
    for (int y = 0; y < hsv.rows; ++y) {
        for (int x = 0; x < hsv.cols; ++x) {
            const float weight = std::min(1.0f, distance.at<float>(y, x) / 2.0f);
            if (weight <= 0) continue;
            cv::Vec3f& p = hsv.at<cv::Vec3f>(y, x);
            p[2] = darken ? p[2] * (1 - change) : p[2] + (1 - p[2]) * change;
            if (!grey) p[0] = std::fmod(p[0] + turn + 360.0f, 360.0f);
        }
    }
    cv::Mat turned;
    cv::cvtColor(hsv, turned, cv::COLOR_HSV2RGB);
    cv::Mat weights;
    cv::min(distance / 2.0f, 1.0f, weights);
    cv::cvtColor(weights, weights, cv::COLOR_GRAY2RGB);
    cv::Mat out = crop + (turned - crop).mul(weights);
    out.convertTo(out, CV_8U, 255);
    cv::Mat edited = photo.clone();
    out.copyTo(edited(thing.box), thing.mask);
    return edited;
}

}  // namespace corvana::pack
