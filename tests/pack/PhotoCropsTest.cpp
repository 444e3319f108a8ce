// The squares of a photo shown as different photos: a small photo gives its centre only, a
// large one detail squares where it is sharp, each cutting the same place at any scale.
#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "Mats.h"
#include "Photo.h"
#include "PhotoCrops.h"
#include "Rng.h"

namespace corvana::pack {
namespace {

// Coloured blocks all over; the right half blurred as a lens blurs the background.
Image sharpLeftHalf(int width, int height) {
    cv::Mat rgb(height, width, CV_8UC3, cv::Scalar(90, 120, 80));
    Rng rng({5});
    for (int i = 0; i < width * height / 900; ++i) {
        const cv::Point at(rng.between(0, width - 1), rng.between(0, height - 1));
        cv::rectangle(rgb, cv::Rect(at, cv::Size(rng.between(6, 30), rng.between(6, 30))),
                      cv::Scalar(rng.between(0, 255), rng.between(0, 255), rng.between(0, 255)),
                      cv::FILLED);
    }
    cv::Mat right = rgb(cv::Rect(width / 2, 0, width - width / 2, height));
    cv::GaussianBlur(right, right, {0, 0}, 9);
    return imageOf(rgb);
}

TEST(PhotoCrops, ALargePhotoGivesDetailsWhereItIsSharpASmallOneItsCentreOnly) {
    const Image small = sharpLeftHalf(600, 500);
    const std::vector<PhotoCrop> centreOnly = photoCrops(small, kPhotoSize);
    ASSERT_EQ(centreOnly.size(), 1u);
    EXPECT_NEAR(centreOnly[0].x, 0.1, 1e-9);
    EXPECT_EQ(centreOnly[0].y, 0);

    constexpr int kWidth = 1600, kHeight = 1200;
    const Image large = sharpLeftHalf(kWidth, kHeight);
    const std::vector<PhotoCrop> crops = photoCrops(large, kPhotoSize);
    ASSERT_GE(crops.size(), 3u);
    EXPECT_LE(crops.size(), 1u + kMostDetails);
    std::vector<cv::Rect> details;
    for (std::size_t i = 1; i < crops.size(); ++i) {
        const cv::Rect r(
            static_cast<int>(crops[i].x * kHeight), static_cast<int>(crops[i].y * kHeight),
            static_cast<int>(crops[i].side * kHeight), static_cast<int>(crops[i].side * kHeight));
        EXPECT_GE(r.width, kPhotoSize);
        EXPECT_LE(r.x + r.width / 2, kWidth / 2) << "detail " << i << " mostly blurred";
        for (const cv::Rect& other : details)
            EXPECT_LE((r & other).area(), r.area() / 4 + 1) << "detail " << i;
        details.push_back(r);
    }

    // The same crop of the photo at half the scale is the same place (compared coarsely: the
    // half-scale cut is blown up); a crop a tenth of its side away is not.
    cv::Mat half;
    cv::resize(matView(large), half, {}, 0.5, 0.5, cv::INTER_AREA);
    const auto coarse = [](const Image& cut) {
        cv::Mat shrunk;
        cv::resize(matView(cut), shrunk, cv::Size(37, 37), 0, 0, cv::INTER_AREA);
        return shrunk;
    };
    const auto difference = [&](const PhotoCrop& crop) {
        const cv::Mat a = coarse(cutCrop(large, crops[1], kPhotoSize));
        const cv::Mat b = coarse(cutCrop(imageOf(half), crop, kPhotoSize));
        return cv::norm(a, b, cv::NORM_L1) / static_cast<double>(a.total() * 3);
    };
    PhotoCrop moved = crops[1];
    moved.x += (moved.x > moved.side / 10 ? -1 : 1) * moved.side / 10;
    EXPECT_LT(difference(crops[1]), 4.0);
    EXPECT_GT(difference(moved), 8.0);
}

}  // namespace
}  // namespace corvana::pack
