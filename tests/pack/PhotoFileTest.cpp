// Reading photos as phones save them: upright by their EXIF orientation, in sRGB from their
// profile, in every format the import takes, and refused by their header's size before
// anything is allocated for them.
#include <gtest/gtest.h>

#include "Orientation.h"
#include "PhotoFile.h"
#include "photos/PhotoFixtures.h"

CORVANA_IGNORE_HEVC_ENCODER_LEAK

namespace corvana::pack {
namespace {

using testing::exifWithOrientation;
using testing::jpegWith;

// Four quadrants of distinct colours, large enough that JPEG keeps them apart.
Image quadrants(int width, int height) {
    Image image{width, height,
                std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 3)};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool right = x >= width / 2, bottom = y >= height / 2;
            const std::uint8_t colour[3] = {static_cast<std::uint8_t>(right ? 230 : 20),
                                            static_cast<std::uint8_t>(bottom ? 230 : 20),
                                            static_cast<std::uint8_t>(right && bottom ? 20 : 200)};
            std::copy_n(colour, 3, image.at(x, y));
        }
    }
    return image;
}

// The quadrant colour at the picture's top-left corner as 0..3 (TL, TR, BL, BR of the source).
int cornerQuadrant(const Image& image, int x, int y) {
    const std::uint8_t* p = image.at(x, y);
    return (p[0] > 128 ? 1 : 0) + (p[1] > 128 ? 2 : 0);
}

TEST(PhotoOrientation, EveryExifValueStandsThePictureUpright) {
    // For each value: the size after, and which source quadrant lands top-left and top-right.
    struct Case {
        int orientation, width, height, topLeft, topRight;
    };
    const Case cases[] = {{1, 64, 32, 0, 1}, {2, 64, 32, 1, 0}, {3, 64, 32, 3, 2},
                          {4, 64, 32, 2, 3}, {5, 32, 64, 0, 2}, {6, 32, 64, 2, 0},
                          {7, 32, 64, 3, 1}, {8, 32, 64, 1, 3}};
    const Image source = quadrants(64, 32);
    for (const Case& c : cases) {
        const Image upright = applyOrientation(source, c.orientation);
        ASSERT_EQ(upright.width, c.width) << c.orientation;
        ASSERT_EQ(upright.height, c.height) << c.orientation;
        EXPECT_EQ(cornerQuadrant(upright, 0, 0), c.topLeft) << c.orientation;
        EXPECT_EQ(cornerQuadrant(upright, upright.width - 1, 0), c.topRight) << c.orientation;

        // The same through a JPEG carrying the tag.
        const DecodedPhoto read =
            decodePhoto(jpegWith(source, exifWithOrientation(c.orientation), {}), 0);
        ASSERT_FALSE(read.image.empty()) << read.why;
        EXPECT_EQ(read.image.width, c.width) << c.orientation;
        EXPECT_EQ(read.fullWidth, c.width) << c.orientation;
        EXPECT_EQ(cornerQuadrant(read.image, 0, 0), c.topLeft) << c.orientation;
        EXPECT_EQ(cornerQuadrant(read.image, read.image.width - 1, 0), c.topRight) << c.orientation;
        EXPECT_TRUE(read.notes.empty()) << read.notes.front();
    }
}

TEST(PhotoOrientation, ADamagedExifBlockLeavesThePictureAsStoredWithANote) {
    const Image source = quadrants(64, 32);
    std::vector<std::uint8_t> garbage = {'E', 'x', 'i',  'f',  0,    0,    'M', 'M',
                                         0,   42,  0xFF, 0xFF, 0xFF, 0xF0, 1,   2};
    std::vector<std::uint8_t> outOfRange = exifWithOrientation(9);
    for (const auto& exif : {garbage, outOfRange}) {
        const DecodedPhoto read = decodePhoto(jpegWith(source, exif, {}), 0);
        ASSERT_FALSE(read.image.empty()) << read.why;
        EXPECT_EQ(read.image.width, 64);
        ASSERT_EQ(read.notes.size(), 1u);
        EXPECT_NE(read.notes[0].find("EXIF"), std::string::npos) << read.notes[0];
    }
}

TEST(PhotoColour, AnEmbeddedProfileIsConvertedToSrgb) {
    Image red{64, 64, {}};
    for (int i = 0; i < 64 * 64; ++i) red.rgb.insert(red.rgb.end(), {255, 0, 0});
    // Red and blue primaries swapped: stored red is blue on screen.
    DecodedPhoto read = decodePhoto(jpegWith(red, {}, testing::swappedPrimariesProfile()), 0);
    ASSERT_FALSE(read.image.empty()) << read.why;
    const std::uint8_t* p = read.image.at(32, 32);
    EXPECT_LT(p[0], 40);
    EXPECT_GT(p[2], 215);
    EXPECT_TRUE(read.notes.empty());

    // Display P3 red lies outside sRGB; a muted P3 colour comes out more saturated in sRGB.
    Image muted{64, 64, {}};
    for (int i = 0; i < 64 * 64; ++i) muted.rgb.insert(muted.rgb.end(), {180, 120, 100});
    read = decodePhoto(jpegWith(muted, {}, testing::displayP3Profile()), 0);
    ASSERT_FALSE(read.image.empty()) << read.why;
    p = read.image.at(32, 32);
    EXPECT_GT(p[0], 185);
    EXPECT_LT(p[2], 100);
}

TEST(PhotoColour, ADamagedProfileIsSkippedWithANote) {
    Image red{64, 64, {}};
    for (int i = 0; i < 64 * 64; ++i) red.rgb.insert(red.rgb.end(), {255, 0, 0});
    std::vector<std::uint8_t> broken = testing::swappedPrimariesProfile();
    std::fill(broken.begin(), broken.begin() + 128, 0x5A);  // the profile header
    const DecodedPhoto read = decodePhoto(jpegWith(red, {}, broken), 0);
    ASSERT_FALSE(read.image.empty()) << read.why;
    EXPECT_GT(read.image.at(32, 32)[0], 215);  // still red: not converted
    ASSERT_EQ(read.notes.size(), 1u);
    EXPECT_NE(read.notes[0].find("colour profile"), std::string::npos) << read.notes[0];
}

TEST(PhotoFormats, WebpAndHeicAreRead) {
    const Image source = quadrants(96, 64);
    DecodedPhoto read = decodePhoto(testing::webpOf(source), 0);
    ASSERT_FALSE(read.image.empty()) << read.why;
    EXPECT_EQ(read.image.width, 96);
    EXPECT_EQ(read.image.rgb, source.rgb);  // lossless

    const std::vector<std::uint8_t> heic =
        testing::heicOf(source, testing::swappedPrimariesProfile());
    if (heic.empty()) GTEST_SKIP() << "libheif has no HEVC encoder here";
    read = decodePhoto(heic, 0);
    ASSERT_FALSE(read.image.empty()) << read.why;
    EXPECT_EQ(read.image.width, 96);
    EXPECT_EQ(read.image.height, 64);
    // Top-left is (20, 20, 200) stored, so blue in the swapped profile reads as red-ish.
    const std::uint8_t* p = read.image.at(10, 10);
    EXPECT_GT(p[0], p[2]) << int(p[0]) << " " << int(p[2]);
}

TEST(PhotoFormats, BigPhotosAreDecodedAtAReducedScale) {
    const Image source = quadrants(1600, 1200);
    const DecodedPhoto read = decodePhoto(jpegWith(source, exifWithOrientation(6), {}, 80), 280);
    ASSERT_FALSE(read.image.empty()) << read.why;
    EXPECT_EQ(read.fullWidth, 1200);
    EXPECT_EQ(read.fullHeight, 1600);
    EXPECT_EQ(read.image.width, 300);  // 1/4: the shorter side still reaches 280
    EXPECT_EQ(read.image.height, 400);

    const DecodedPhoto webp = decodePhoto(testing::webpOf(source), 280);
    ASSERT_FALSE(webp.image.empty()) << webp.why;
    EXPECT_EQ(webp.fullWidth, 1600);
    EXPECT_EQ(webp.image.width, 747);  // scaled while decoding: the shorter side twice 280
    EXPECT_EQ(webp.image.height, 560);
}

// A real JPEG whose frame header then claims another size.
std::vector<std::uint8_t> jpegClaiming(int width, int height) {
    std::vector<std::uint8_t> bytes = jpegWith(quadrants(16, 16), {}, {});
    for (std::size_t i = 2; i + 9 < bytes.size(); ++i) {
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0) {
            bytes[i + 5] = static_cast<std::uint8_t>(height >> 8);
            bytes[i + 6] = static_cast<std::uint8_t>(height);
            bytes[i + 7] = static_cast<std::uint8_t>(width >> 8);
            bytes[i + 8] = static_cast<std::uint8_t>(width);
            break;
        }
    }
    return bytes;
}

TEST(PhotoFormats, HeadersClaimingHugeSizesAreRefusedBeforeDecoding) {
    std::vector<std::uint8_t> png = {0x89, 'P', 'N',  'G',  '\r', '\n', 0x1A, '\n', 0,    0,
                                     0,    13,  'I',  'H',  'D',  'R',  0,    0,    0x75, 0x30,
                                     0,    0,   0x75, 0x30, 8,    2,    0,    0,    0};
    for (const auto& bytes : {jpegClaiming(30000, 30000), jpegClaiming(65500, 65500), png}) {
        const DecodedPhoto read = decodePhoto(bytes, 0);
        EXPECT_TRUE(read.image.empty());
        EXPECT_NE(read.why.find("too large"), std::string::npos) << read.why;
    }
    // A size within the limit is not refused for it (the data then fails as truncated).
    EXPECT_EQ(decodePhoto(jpegClaiming(2000, 2000), 0).why.find("too large"), std::string::npos);
}

TEST(PhotoFormats, GarbageAndTruncatedFilesAreRefusedWithAReason) {
    std::vector<std::uint8_t> cut = testing::webpOf(quadrants(64, 64));
    cut.resize(cut.size() / 2);
    std::vector<std::uint8_t> heif = {0, 0, 0, 24, 'f', 't', 'y', 'p', 'h', 'e', 'i', 'c',
                                      0, 0, 0, 0,  'm', 'i', 'f', '1', 'h', 'e', 'i', 'c'};
    const std::vector<std::uint8_t> text = {'h', 'e', 'l', 'l', 'o'};
    for (const auto& bytes : {cut, heif, text}) {
        const DecodedPhoto read = decodePhoto(bytes, 0);
        EXPECT_TRUE(read.image.empty());
        EXPECT_FALSE(read.why.empty());
    }
}

}  // namespace
}  // namespace corvana::pack
