#include "PhotoCrops.h"

#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>

#include "Mats.h"

namespace corvana::pack {

namespace {

// A detail at least this sharp beside the sharpest: blurred background is no level.
constexpr double kSharpEnough = 0.5;
// Two details share at most this much of the smaller: more, and they show the same things.
constexpr double kMostShared = 0.25;

cv::Rect pixelsOf(const PhotoCrop& crop, int width, int height) {
    const double unit = std::min(width, height);
    const int side = std::min({static_cast<int>(std::lround(crop.side * unit)), width, height});
    const int x = std::clamp(static_cast<int>(std::lround(crop.x * unit)), 0, width - side);
    const int y = std::clamp(static_cast<int>(std::lround(crop.y * unit)), 0, height - side);
    return {x, y, side, side};
}

// The variance of the Laplacian over any square of one size, as the player sees the square:
// from one Laplacian of the photo shrunk as that square is when shown `side` across, far
// cheaper than one for each square.
class Sharpness {
  public:
    /// `grey` is the photo at `greyScale` of its size.
    Sharpness(const cv::Mat& grey, double greyScale, int square, int side) {
        cv::Mat shrunk, laplacian;
        m_scale = std::min(greyScale, static_cast<double>(side) / square);
        const double shrink = m_scale / greyScale;
        cv::resize(grey, shrunk, {}, shrink, shrink, cv::INTER_AREA);
        cv::Laplacian(shrunk, laplacian, CV_32F);
        cv::integral(laplacian, m_sum, m_squares, CV_64F, CV_64F);
    }

    double of(const cv::Rect& square) const {
        const cv::Rect r =
            cv::Rect(static_cast<int>(square.x * m_scale), static_cast<int>(square.y * m_scale),
                     std::max(1, static_cast<int>(square.width * m_scale)),
                     std::max(1, static_cast<int>(square.height * m_scale))) &
            cv::Rect(0, 0, m_sum.cols - 1, m_sum.rows - 1);
        const double n = static_cast<double>(r.area());
        const double mean = boxSum(m_sum, r) / n;
        return boxSum(m_squares, r) / n - mean * mean;
    }

  private:
    static double boxSum(const cv::Mat& integral, const cv::Rect& r) {
        return integral.at<double>(r.y + r.height, r.x + r.width) -
               integral.at<double>(r.y, r.x + r.width) - integral.at<double>(r.y + r.height, r.x) +
               integral.at<double>(r.y, r.x);
    }

    double m_scale = 1;
    cv::Mat m_sum, m_squares;
};

double shared(const cv::Rect& a, const cv::Rect& b) {
    return static_cast<double>((a & b).area()) / std::min(a.area(), b.area());
}

}  // namespace

PhotoCrop centreCrop(int width, int height) {
    const double unit = std::min(width, height);
    return {(width - unit) / 2 / unit, (height - unit) / 2 / unit, 1};
}

std::vector<PhotoCrop> photoCrops(const Image& photo, int side) {
    std::vector<PhotoCrop> crops{centreCrop(photo.width, photo.height)};
    const int unit = std::min(photo.width, photo.height);
    if (unit / 2 < side) return crops;
    // Grey at the finest scale a detail is shown at (a third of the photo, `side` across): a
    // large photo's full size in grey would cost a third of its decode again.
    const double greyScale = std::min(1.0, 3.0 * side / unit);
    cv::Mat small, grey;
    cv::resize(matView(photo), small, {}, greyScale, greyScale, cv::INTER_AREA);
    cv::cvtColor(small, grey, cv::COLOR_RGB2GRAY);
    struct Candidate {
        cv::Rect square;
        double sharp;
    };
    std::vector<Candidate> candidates;
    for (const int parts : {2, 3}) {
        const int square = unit / parts;
        if (square < side) continue;
        const Sharpness sharpness(grey, greyScale, square, side);
        // Squares half a square apart, the last one against the far edge.
        const int step = square / 2;
        for (int y = 0;; y = std::min(y + step, photo.height - square)) {
            for (int x = 0;; x = std::min(x + step, photo.width - square)) {
                const cv::Rect r(x, y, square, square);
                candidates.push_back({r, sharpness.of(r)});
                if (x == photo.width - square) break;
            }
            if (y == photo.height - square) break;
        }
    }
    std::sort(candidates.begin(), candidates.end(),
              [](const Candidate& a, const Candidate& b) { return a.sharp > b.sharp; });
    std::vector<cv::Rect> kept;
    for (const Candidate& c : candidates) {
        if (static_cast<int>(kept.size()) == kMostDetails) break;
        if (c.sharp < kSharpEnough * candidates.front().sharp) break;
        if (std::any_of(kept.begin(), kept.end(),
                        [&](const cv::Rect& k) { return shared(k, c.square) > kMostShared; }))
            continue;
        kept.push_back(c.square);
        crops.push_back({static_cast<double>(c.square.x) / unit,
                         static_cast<double>(c.square.y) / unit,
                         static_cast<double>(c.square.width) / unit});
    }
    return crops;
}

Image cutCrop(const Image& photo, const PhotoCrop& crop, int side) {
    const cv::Rect square = pixelsOf(crop, photo.width, photo.height);
    Image out{side, side, std::vector<std::uint8_t>(static_cast<std::size_t>(side) * side * 3)};
    cv::Mat into = matView(out);
    cv::resize(matView(photo)(square), into, into.size(), 0, 0,
               square.width >= side ? cv::INTER_AREA : cv::INTER_LINEAR);
    return out;
}

}  // namespace corvana::pack
