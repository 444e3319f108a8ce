// An imported photo's doubled pictures: the sharp crop where an edit left the photo alone, the
// edit enlarged where it changed it.
#include <gtest/gtest.h>

#include "DoubleDensity.h"

namespace corvana::pack {
namespace {

// Detail only the sharp crop has: a one-pixel checkerboard of two greys.
Image checkerboard(int side) {
    Image image{side, side, std::vector<std::uint8_t>(std::size_t(side) * side * 3)};
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const std::uint8_t grey = (x + y) % 2 ? 90 : 160;
            std::fill_n(image.at(x, y), 3, grey);
        }
    }
    return image;
}

TEST(ImportedDoubles, KeepTheSharpPhotoAroundTheEditAndTheEditWhereItChanged) {
    Photo photo;
    photo.image = Image{kPhotoSize, kPhotoSize,
                        std::vector<std::uint8_t>(std::size_t(kPhotoSize) * kPhotoSize * 3, 125)};
    for (std::size_t i = 0; i < photo.differences.size(); ++i) {
        Difference& d = photo.differences[i];
        d.change.rect = Rect{10 + 70 * int(i), 40 + 8 * int(i), 48, 40};
        const Rect& r = d.change.rect;
        d.patch = photo.image.crop(r.x, r.y, r.w, r.h);
        // A red square in the middle of the patch: 16 × 16 from (16, 12).
        for (int y = 12; y < 28; ++y) {
            for (int x = 16; x < 32; ++x) {
                std::uint8_t* p = d.patch.at(x, y);
                p[0] = 220, p[1] = 30, p[2] = 30;
            }
        }
    }
    const Image sharp = checkerboard(2 * kPhotoSize);
    addImportedDoubles(photo, sharp);
    ASSERT_EQ(photo.doubleImage.rgb, sharp.rgb);
    for (const Difference& d : photo.differences) {
        const Rect& r = d.change.rect;
        ASSERT_EQ(d.doublePatch.width, 2 * r.w);
        ASSERT_EQ(d.doublePatch.height, 2 * r.h);
        // Two doubled pixels beyond the widened square the sharp crop shows as it is.
        for (int y = 0; y < d.doublePatch.height; ++y) {
            for (int x = 0; x < d.doublePatch.width; ++x) {
                const bool nearEdit =
                    x >= 2 * 15 - 2 && x < 2 * 33 + 2 && y >= 2 * 11 - 2 && y < 2 * 29 + 2;
                if (nearEdit) continue;
                ASSERT_EQ(d.doublePatch.at(x, y)[0], sharp.at(2 * r.x + x, 2 * r.y + y)[0])
                    << "(" << x << ", " << y << ")";
            }
        }
        // Inside the square, the edit's colour.
        const std::uint8_t* middle = d.doublePatch.at(2 * 24, 2 * 20);
        EXPECT_NEAR(middle[0], 220, 3);
        EXPECT_NEAR(middle[1], 30, 3);
    }
}

TEST(ImportedDoubles, ASharpCropOfAnotherSizeGivesNone) {
    Photo photo;
    photo.image = checkerboard(kPhotoSize);
    addImportedDoubles(photo, checkerboard(kPhotoSize));
    EXPECT_TRUE(photo.doubleImage.empty());
}

}  // namespace
}  // namespace corvana::pack
