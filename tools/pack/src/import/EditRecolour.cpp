// A thing in another colour, worked in CIELAB so its own shading and texture stay: the
// lightness moves by one amount everywhere (every fleck keeps its contrast to its neighbours)
// and the hue turns with each pixel's own chroma kept. Neutral things (a white saucer, grey
// stone) change lightness only: turning a tint that is barely there makes a garish blob.
// Only inside the thing's own mask, eased in over its outermost two pixels.
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

#include "Colour.h"
#include "EditGates.h"
#include "Edits.h"

namespace corvana::pack {

namespace {

// Mean chroma below which a thing counts as neutral.
constexpr double kNeutralChroma = 14;
// A screen cannot show every Lab colour: pixels pushed outside sRGB lose chroma step by step
// until they fit, so a clipped channel never flattens the thing's detail.
constexpr int kGamutSteps = 10;
// The mean colour difference aimed at in the kind of vision that sees the change least; the
// lightness step grows towards it, never past kLargestStep (a thing gone black looks painted).
constexpr double kAimedDifference = 24;
constexpr double kLargestStep = 34;
// A thing darker than this (mean CIELAB lightness) is a shadow, a gap or dark ground: made
// lighter it shows as a flat grey blob, there being no detail in it to keep.
constexpr double kDarkest = 20;

bool outsideGamut(const cv::Vec3f& rgb) {
    constexpr float kSlack = 1e-3f;
    return rgb[0] < -kSlack || rgb[1] < -kSlack || rgb[2] < -kSlack || rgb[0] > 1 + kSlack ||
           rgb[1] > 1 + kSlack || rgb[2] > 1 + kSlack;
}

// The crop (Lab) with its lightness moved by `step` and its hue turned by `degrees` under
// `mask`, as 8-bit RGB.
cv::Mat shifted(const cv::Mat& lab, const cv::Mat& mask, double step, double degrees) {
    // Chroma goes with lightness, as when a surface reflects more or less of the same light:
    // a dark red made lighter is a brighter red, not pink.
    const double meanL = std::max(cv::mean(lab, mask)[0], 1.0);
    const float scale = static_cast<float>(std::clamp((meanL + step) / meanL, 0.8, 1.25));
    const float cosTurn = static_cast<float>(std::cos(degrees * CV_PI / 180)),
                sinTurn = static_cast<float>(std::sin(degrees * CV_PI / 180));
    cv::Mat turned = lab.clone();
    for (int y = 0; y < turned.rows; ++y) {
        for (int x = 0; x < turned.cols; ++x) {
            if (!mask.at<std::uint8_t>(y, x)) continue;
            cv::Vec3f& p = turned.at<cv::Vec3f>(y, x);
            p = {std::clamp(p[0] + static_cast<float>(step), 0.0f, 100.0f),
                 scale * (p[1] * cosTurn - p[2] * sinTurn),
                 scale * (p[1] * sinTurn + p[2] * cosTurn)};
        }
    }
    cv::Mat rgb;
    cv::cvtColor(turned, rgb, cv::COLOR_Lab2RGB);
    for (int attempt = 0; attempt < kGamutSteps; ++attempt) {
        bool clipped = false;
        for (int y = 0; y < rgb.rows; ++y) {
            for (int x = 0; x < rgb.cols; ++x) {
                if (!mask.at<std::uint8_t>(y, x) || !outsideGamut(rgb.at<cv::Vec3f>(y, x)))
                    continue;
                cv::Vec3f& p = turned.at<cv::Vec3f>(y, x);
                p[1] *= 0.8f;
                p[2] *= 0.8f;
                clipped = true;
            }
        }
        if (!clipped) break;
        cv::cvtColor(turned, rgb, cv::COLOR_Lab2RGB);
    }
    rgb.convertTo(rgb, CV_8U, 255);
    return rgb;
}

// The mean colour difference under `mask` in the kind of vision that sees it least, on every
// other pixel of every other row (a fair sample, four times quicker).
double weakestDifference(const cv::Mat& before, const cv::Mat& after, const cv::Mat& mask) {
    std::array<double, kVisions.size()> sum{};
    int count = 0;
    for (int y = 0; y < mask.rows; y += 2) {
        for (int x = y / 2 % 2; x < mask.cols; x += 2) {
            if (!mask.at<std::uint8_t>(y, x)) continue;
            const std::uint8_t* a = before.ptr<std::uint8_t>(y, x);
            const std::uint8_t* b = after.ptr<std::uint8_t>(y, x);
            for (std::size_t v = 0; v < kVisions.size(); ++v)
                sum[v] += deltaE(toLab(a, kVisions[v]), toLab(b, kVisions[v]));
            ++count;
        }
    }
    return count ? *std::min_element(sum.begin(), sum.end()) / count : 0;
}

// Hue turns from `hue` (Lab, degrees) to the colours the photo shows plenty of at about the
// new `lightness` (deep red in shadow is no reason for a pink petal), each turn kLeastTurn to
// `most` degrees, the most common colour first; empty when the photo has no such colour.
std::vector<double> paletteTurns(const cv::Mat& photo, double hue, double lightness, double most) {
    constexpr int kBins = 36;                          // of 10 degrees
    constexpr double kLeastTurn = 25, kPlenty = 0.04;  // share of the photo's colourfulness
    cv::Mat small, lab;
    cv::resize(photo, small, {}, 0.25, 0.25, cv::INTER_AREA);
    small.convertTo(small, CV_32F, 1.0 / 255);
    cv::cvtColor(small, lab, cv::COLOR_RGB2Lab);
    std::array<cv::Point2d, kBins> sums{};  // chroma-weighted (a, b) of each bin
    std::array<double, kBins> weight{};
    double total = 0;
    for (auto it = lab.begin<cv::Vec3f>(); it != lab.end<cv::Vec3f>(); ++it) {
        const double chroma = std::hypot((*it)[1], (*it)[2]);
        if (chroma < kNeutralChroma || std::abs((*it)[0] - lightness) > 15) continue;
        const double angle = std::atan2((*it)[2], (*it)[1]) * 180 / CV_PI + 360;
        const auto bin = static_cast<std::size_t>(angle / 10) % kBins;
        weight[bin] += chroma;
        sums[bin] += cv::Point2d((*it)[1], (*it)[2]);
        total += chroma;
    }
    std::vector<std::pair<double, double>> found;  // share, turn
    for (std::size_t bin = 0; bin < kBins && total > 0; ++bin) {
        // The middle of a colour the photo has, not the tail of one beside it.
        const bool peak = weight[bin] >= weight[(bin + 1) % kBins] &&
                          weight[bin] >= weight[(bin + kBins - 1) % kBins];
        if (!peak || weight[bin] < kPlenty * total) continue;
        const double centre = std::atan2(sums[bin].y, sums[bin].x) * 180 / CV_PI;
        const double turn = std::remainder(centre - hue, 360.0);
        if (std::abs(turn) >= kLeastTurn && std::abs(turn) <= most)
            found.emplace_back(weight[bin] / total, turn);
    }
    std::sort(found.begin(), found.end(), std::greater<>());
    std::vector<double> turns;
    for (std::size_t i = 0; i < found.size() && i < 2; ++i) turns.push_back(found[i].second);
    return turns;
}

}  // namespace

cv::Mat recolourThing(const cv::Mat& photo, const Region& thing, int level) {
    const double late = std::clamp((level - 1) / 7.0, 0.0, 1.0);
    const cv::Mat original = photo(thing.box);
    cv::Mat crop, lab;
    original.convertTo(crop, CV_32F, 1.0 / 255);
    cv::cvtColor(crop, lab, cv::COLOR_RGB2Lab);
    std::vector<cv::Mat> channels;
    cv::split(lab, channels);
    cv::Mat chroma;
    cv::magnitude(channels[1], channels[2], chroma);
    const double meanL = cv::mean(channels[0], thing.mask)[0];
    if (meanL < kDarkest) return {};
    const bool neutral = cv::mean(chroma, thing.mask)[0] < kNeutralChroma;
    // Darker or lighter, away from the nearer end of the scale; hue turned towards a colour
    // the photo already has (a dark red petal among orange ones turns orange, a saucer takes
    // the table's brown), of the two most common the one the weakest kind of colour vision
    // sees best; with no such colour, only the lightness. Later levels are subtler, as far as
    // the gates allow.
    const double direction = meanL > 55 ? -1 : 1;
    double step = direction * ((neutral ? 24 : 18) - 4 * late);
    std::vector<double> turns{0};
    if (!neutral) {
        const double hue =
            std::atan2(cv::mean(channels[2], thing.mask)[0], cv::mean(channels[1], thing.mask)[0]) *
            180 / CV_PI;
        const std::vector<double> palette = paletteTurns(photo, hue, meanL + step, 60 - 15 * late);
        if (!palette.empty()) turns = palette;
    }
    cv::Mat best;
    double bestSeen = -1, bestTurn = 0;
    for (const double degrees : turns) {
        cv::Mat candidate = shifted(lab, thing.mask, step, degrees);
        const double seen = weakestDifference(original, candidate, thing.mask);
        if (seen > bestSeen) {
            bestSeen = seen;
            bestTurn = degrees;
            best = std::move(candidate);
        }
    }
    if (bestSeen < kAimedDifference && bestSeen > 0) {
        step = direction * std::min(kLargestStep, std::abs(step) * kAimedDifference / bestSeen);
        best = shifted(lab, thing.mask, step, bestTurn);
    }
    cv::Mat padded, distance, weights, changed;
    cv::copyMakeBorder(thing.mask, padded, 1, 1, 1, 1, cv::BORDER_CONSTANT, 0);
    cv::distanceTransform(padded, distance, cv::DIST_L2, 3);
    distance = distance(cv::Rect(1, 1, thing.mask.cols, thing.mask.rows));
    cv::min(distance / 2.0f, 1.0f, weights);
    cv::cvtColor(weights, weights, cv::COLOR_GRAY2RGB);
    best.convertTo(changed, CV_32F, 1.0 / 255);
    cv::Mat out = crop + (changed - crop).mul(weights);
    out.convertTo(out, CV_8U, 255);
    // Clipped at the end of the scale or out of gamut, a thing loses its shading and grain.
    if (flattened(original, out, thing.mask)) return {};
    cv::Mat edited = photo.clone();
    out.copyTo(edited(thing.box), thing.mask);
    return edited;
}

}  // namespace corvana::pack
