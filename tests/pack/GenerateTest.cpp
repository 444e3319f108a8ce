// Generated photos and patches: valid rectangles, seamless patches, fairness, determinism.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>

#include "Colour.h"
#include "PackFixture.h"
#include "Plist.h"

namespace corvana::pack {
namespace {

using testing::GeneratedPackage;
using testing::kFixturePackage;

// Checks generated packages from two sides. The fixture tests read one package's files from
// packDir(), unscramble them and hold each patch's size and its corner from the plist against the
// photo's bounds and the other patches. The ScenePhoto tests call makeScenePhoto directly and
// measure the Photo it returns: its image, its list of differences, each with a patch and the
// change it carries, and their doubled versions. halved and meanDifference serve the doubled
// pictures, while seams and fairness are measured pixel by pixel inside the tests.
class GeneratedPackageFiles : public GeneratedPackage {};

TEST_F(GeneratedPackageFiles, EveryPatchRectangleIsValidAndApartFromTheOthers) {
    std::map<std::string, std::string> entries;
    std::string error;
    ASSERT_TRUE(readPlist(packDir() / plistName(kFixturePackage), entries, error)) << error;
    // Each patch has two entries, its x and its y: 8 levels × 3 images × 5 patches × 2 = 240.
    EXPECT_EQ(entries.size(), 240u);
    for (int l = 1; l <= kLevels; ++l) {
        for (int i = 1; i <= kImages; ++i) {
            std::vector<Rect> rects;
            for (int s = 1; s <= kPatches; ++s) {
                bool ok = false;
                const auto bytes =
                    readUnscrambled(packDir(), patchName(kFixturePackage, l, i, s), ok);
                // The rectangle is put together from two sources: width and height come from the
                // JPEG itself, x and y from the plist. A patch file swapped for one of another
                // size therefore shows up here.
                Rect r;
                ASSERT_TRUE(ok && jpegSize(bytes, r.w, r.h)) << patchName(kFixturePackage, l, i, s);
                r.x = std::stoi(entries.at(patchKey(l, i, s, 1)));
                r.y = std::stoi(entries.at(patchKey(l, i, s, 2)));
                SCOPED_TRACE(patchName(kFixturePackage, l, i, s));
                EXPECT_GE(r.x, 0);
                EXPECT_GE(r.y, 0);
                // Equality is allowed, so a patch may reach the photo's right or bottom edge but
                // not pass it.
                EXPECT_LE(r.right(), kPhotoSize);
                EXPECT_LE(r.bottom(), kPhotoSize);
                EXPECT_GE(std::min(r.w, r.h), kPatchMin);
                EXPECT_LE(std::max(r.w, r.h), kPatchMax);
                // rects holds the patches already read for this photo, so each pair is compared
                // once and a patch is not compared with itself.
                for (const Rect& other : rects) EXPECT_TRUE(separated(r, other));
                rects.push_back(r);
            }
        }
    }
}

TEST_F(GeneratedPackageFiles, CheckFindsNoFault) {
    std::vector<std::string> errors;
    checkPackages(packDir(), {kFixturePackage}, errors);
    // The streamed message is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(GeneratedPackageFiles, PhotosAreScrambled370SquareJpegs) {
    bool ok = false;
    const std::string name = photoName(kFixturePackage, 4, 2);
    // The raw bytes must not pass for a JPEG, while the same file read through readUnscrambled
    // must give a size.
    EXPECT_FALSE(looksLikeJpeg(readFile(packDir() / name, ok)));
    int w = 0, h = 0;
    ASSERT_TRUE(jpegSize(readUnscrambled(packDir(), name, ok), w, h));
    EXPECT_EQ(w, kPhotoSize);
    EXPECT_EQ(h, kPhotoSize);
}

// Each 2 × 2 block of pixels averaged: a doubled picture brought to the design size.
Image halved(const Image& image) {
    Image out{image.width / 2, image.height / 2,
              std::vector<std::uint8_t>(std::size_t(image.width / 2) * (image.height / 2) * 3)};
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            for (int c = 0; c < 3; ++c) {
                const int sum = image.at(2 * x, 2 * y)[c] + image.at(2 * x + 1, 2 * y)[c] +
                                image.at(2 * x, 2 * y + 1)[c] + image.at(2 * x + 1, 2 * y + 1)[c];
                // Adding 2 rounds to the nearest value instead of down: 10, 10, 11 and 11 sum to
                // 42 and give 11, not 10. The largest sum, 1020, gives 255, so the cast cannot
                // wrap.
                out.at(x, y)[c] = std::uint8_t((sum + 2) / 4);
            }
        }
    }
    return out;
}

double meanDifference(const Image& a, const Image& b) {
    double sum = 0;
    // The loop runs over a's bytes and indexes b with the same position, so both images must have
    // the same size. The bytes are promoted to int before the subtraction, which lets the
    // difference go below zero.
    for (std::size_t i = 0; i < a.rgb.size(); ++i) sum += std::abs(a.rgb[i] - b.rgb[i]);
    return sum / double(a.rgb.size());
}

// The doubled photo and patches are the same pictures at twice the size, drawn again rather
// than enlarged: halved, they come back to the design size's pixels but for the edges' shading.
TEST(ScenePhoto, DoubledPicturesAreTheSamePicturesAtTwiceTheSize) {
    for (const auto& [package, level] : {std::pair{2, 1}, std::pair{12, 7}}) {
        Photo photo;
        std::string error;
        ASSERT_TRUE(makeScenePhoto(package, level, 1, 5, photo, error)) << error;
        // These sizes are asserted before the comparison because meanDifference needs the halved
        // picture to match the design size exactly.
        ASSERT_EQ(photo.doubleImage.width, 2 * kPhotoSize);
        ASSERT_EQ(photo.doubleImage.height, 2 * kPhotoSize);
        EXPECT_LT(meanDifference(halved(photo.doubleImage), photo.image), 3.0);
        for (const Difference& d : photo.differences) {
            ASSERT_EQ(d.doublePatch.width, 2 * d.patch.width);
            ASSERT_EQ(d.doublePatch.height, 2 * d.patch.height);
            EXPECT_LT(meanDifference(halved(d.doublePatch), d.patch), 6.0) << editName(d.edit);
        }
    }
}

// Laid over the decoded photo, a decoded patch changes nothing outside the JPEG blocks that
// the change itself touches: no seam at the patch's border.
TEST(ScenePhoto, PatchesAreSeamlessOverThePhoto) {
    for (const auto& [package, level] : {std::pair{1, 1}, std::pair{8, 5}, std::pair{15, 8}}) {
        Photo photo;
        std::string error;
        ASSERT_TRUE(makeScenePhoto(package, level, 2, 3, photo, error)) << error;
        // The photo goes through the same encoding and quality as the patches, so both sides of
        // the comparison carry JPEG losses.
        const Image shown = decodeJpeg(encodeJpeg(photo.image, kJpegQuality), error);
        for (const Difference& d : photo.differences) {
            const Rect& r = d.change.rect;
            const Image patch = decodeJpeg(encodeJpeg(d.patch, kJpegQuality), error);
            ASSERT_EQ(patch.width, r.w);
            // The change's box is widened to whole 8-pixel blocks. A box from x 21 to 37 starts at
            // 21 / 8 * 8 = 16 and ends before (37 + 7) / 8 * 8 = 40, so columns 16 to 39 may
            // differ.
            const int bx0 = d.change.box.x / 8 * 8, by0 = d.change.box.y / 8 * 8;
            const int bx1 = d.change.box.right(), by1 = d.change.box.bottom();
            int seams = 0;
            for (int y = 0; y < r.h; ++y) {
                for (int x = 0; x < r.w; ++x) {
                    const int px = r.x + x, py = r.y + y;
                    const bool nearChange =
                        px >= bx0 && px < (bx1 + 7) / 8 * 8 && py >= by0 && py < (by1 + 7) / 8 * 8;
                    // Outside those blocks the three colour bytes must match exactly, with no
                    // tolerance. Mismatches are counted, so a bad patch gives one failure instead
                    // of one for each pixel.
                    if (!nearChange && std::memcmp(patch.at(x, y), shown.at(px, py), 3) != 0) {
                        ++seams;
                    }
                }
            }
            EXPECT_EQ(seams, 0) << "package " << package << " level " << level << " "
                                << editName(d.edit);
        }
    }
}

TEST(ScenePhoto, DifferencesPassTheFairnessFloor) {
    for (int package : {2, 5, 13}) {
        for (int level : {1, 8}) {
            Photo photo;
            std::string error;
            ASSERT_TRUE(makeScenePhoto(package, level, 1, 1, photo, error)) << error;
            std::set<int> cells;
            for (const Difference& d : photo.differences) {
                // Measured again from the patch and the photo underneath it.
                const Rect& r = d.change.rect;
                const Image under = photo.image.crop(r.x, r.y, r.w, r.h);
                int noticed = 0;
                double sum = 0;
                for (int y = 0; y < r.h; ++y) {
                    for (int x = 0; x < r.w; ++x) {
                        const float e = deltaE(toLab(under.at(x, y)), toLab(d.patch.at(x, y)));
                        // Pixels under this difference count neither towards the area nor towards
                        // the mean, so faint changes cannot dilute the mean.
                        if (e >= 2.3f) {
                            ++noticed;
                            sum += e;
                        }
                    }
                }
                SCOPED_TRACE(std::to_string(package) + "/" + std::to_string(level) + " " +
                             editName(d.edit));
                // The limits are shares of the whole photo, not of the patch: of 370 × 370 =
                // 136,900 pixels, a share of 0.01 would be 1,369.
                EXPECT_GE(noticed, kAreaFloor * kPhotoSize * kPhotoSize);
                EXPECT_LE(noticed, kAreaCeiling * kPhotoSize * kPhotoSize);
                if (d.edit == Edit::Recolour) {
                    // The mean is taken over the noticed pixels. With none, 0 / 0 gives a NaN,
                    // which fails the comparison as well.
                    EXPECT_GE(sum / noticed, kDeltaEFloor);
                }
                cells.insert(gridCell(r, kPhotoSize));
            }
            EXPECT_GE(cells.size(), 4u) << "patches bunched together";
        }
    }
}

TEST(ScenePhoto, LaterLevelsHaveSmallerDifferences) {
    // The mean pools the boxes of both levels and their images, which evens out single large or
    // small ones. The checks inside are EXPECT because ASSERT cannot be used in a lambda that
    // returns a value.
    auto meanArea = [](int levelA, int levelB) {
        double total = 0;
        int count = 0;
        for (int level : {levelA, levelB}) {
            for (int image = 1; image <= kImages; ++image) {
                Photo photo;
                std::string error;
                EXPECT_TRUE(makeScenePhoto(6, level, image, 1, photo, error)) << error;
                for (const Difference& d : photo.differences) {
                    total += static_cast<double>(d.change.box.w) * d.change.box.h;
                    ++count;
                }
            }
        }
        return total / count;
    };
    // If the first two levels average 1,000 pixels a box, the last two must average under 750.
    EXPECT_LT(meanArea(7, 8), 0.75 * meanArea(1, 2));
}

TEST(ScenePhoto, SameSeedSameBytesOtherSeedOtherPhoto) {
    // a and b share every argument and are made one after the other in one process, so state left
    // over from the first call would show up as a difference. c changes the seed alone.
    Photo a, b, c;
    std::string error;
    ASSERT_TRUE(makeScenePhoto(9, 3, 1, 42, a, error));
    ASSERT_TRUE(makeScenePhoto(9, 3, 1, 42, b, error));
    ASSERT_TRUE(makeScenePhoto(9, 3, 1, 43, c, error));
    EXPECT_EQ(a.image.rgb, b.image.rgb);
    for (int s = 0; s < kPatches; ++s)
        EXPECT_EQ(a.differences[s].patch.rgb, b.differences[s].patch.rgb);
    EXPECT_NE(a.image.rgb, c.image.rgb);
}

}  // namespace
}  // namespace corvana::pack
