// Reading photos as phones save them: upright by their EXIF orientation, in sRGB from their
// profile, in every format the import takes, and refused by their header's size before
// anything is allocated for them.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstring>
#include <thread>

#include "Orientation.h"
#include "PhotoFile.h"
#include "PhotoFormats.h"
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

// Coloured blocks, enough that compression leaves data to damage.
Image busyish(int width, int height) {
    Image image = quadrants(width, height);
    for (std::size_t i = 0; i < image.rgb.size(); ++i)
        image.rgb[i] = static_cast<std::uint8_t>(image.rgb[i] ^ (i * 2654435761u >> 24));
    return image;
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
    // A PNG header, then the start of its pixel data.
    std::vector<std::uint8_t> png = testing::pngOf(30000, 30000, PNG_COLOR_TYPE_RGB, 8, {});
    png.insert(png.end(), {0, 0, 0, 16, 'I', 'D', 'A', 'T'});
    for (const auto& bytes : {jpegClaiming(30000, 30000), jpegClaiming(65500, 65500), png}) {
        const DecodedPhoto read = decodePhoto(bytes, 0);
        EXPECT_TRUE(read.image.empty());
        EXPECT_NE(read.why.find("too large"), std::string::npos) << read.why;
    }
    // A size within the limit is not refused for it (the data then fails as truncated).
    EXPECT_EQ(decodePhoto(jpegClaiming(2000, 2000), 0).why.find("too large"), std::string::npos);

    // Sides as a header's 32 bits may give them: their product overflows 64 signed bits.
    struct Case {
        std::int64_t width, height;
        bool allowed;
    };
    const Case cases[] = {
        {0x92929292, 0xFFFFFFFF, false}, {0xFFFFFFFF, 0xFFFFFFFF, false}, {10000, 10000, true},
        {10000, 10001, false},           {1, kMaxPhotoPixels, true},      {0, 5, false}};
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(sizeAllowed(c.width, c.height, why), c.allowed) << c.width << " × " << c.height;
        if (!c.allowed && c.width > 0) {
            EXPECT_NE(why.find("too large"), std::string::npos) << why;
        }
    }
}

// The EXIF block as a PNG's eXIf chunk holds it: the TIFF header first, no "Exif" prefix.
std::vector<std::uint8_t> pngExif(int orientation) {
    const std::vector<std::uint8_t> block = exifWithOrientation(orientation);
    return {block.begin() + 6, block.end()};
}

TEST(PhotoFormats, PngComesInUprightWithItsColours) {
    const Image source = quadrants(64, 32);
    struct Case {
        int orientation;
        bool afterPixels;
        int width, topLeft, topRight;
    };
    const Case cases[] = {
        {3, false, 64, 3, 2}, {6, false, 32, 2, 0}, {8, false, 32, 1, 3}, {6, true, 32, 2, 0}};
    for (const Case& c : cases) {
        testing::PngExtras extras;
        extras.exif = pngExif(c.orientation);
        extras.exifAfterPixels = c.afterPixels;
        const DecodedPhoto read = decodePhoto(testing::pngOf(source, extras), 0);
        ASSERT_FALSE(read.image.empty()) << read.why;
        EXPECT_EQ(read.image.width, c.width) << c.orientation;
        EXPECT_EQ(read.fullWidth, c.width) << c.orientation;
        EXPECT_EQ(cornerQuadrant(read.image, 0, 0), c.topLeft) << c.orientation;
        EXPECT_EQ(cornerQuadrant(read.image, read.image.width - 1, 0), c.topRight) << c.orientation;
    }

    // A wide-gamut profile: stored red is blue on screen in the swapped one; a muted Display P3
    // colour comes out more saturated in sRGB.
    Image red{64, 64, {}}, muted{64, 64, {}};
    for (int i = 0; i < 64 * 64; ++i) {
        red.rgb.insert(red.rgb.end(), {255, 0, 0});
        muted.rgb.insert(muted.rgb.end(), {180, 120, 100});
    }
    testing::PngExtras swapped;
    swapped.icc = testing::swappedPrimariesProfile();
    DecodedPhoto read = decodePhoto(testing::pngOf(red, swapped), 0);
    ASSERT_FALSE(read.image.empty()) << read.why;
    EXPECT_LT(read.image.at(32, 32)[0], 40);
    EXPECT_GT(read.image.at(32, 32)[2], 215);
    testing::PngExtras p3;
    p3.icc = testing::displayP3Profile();
    read = decodePhoto(testing::pngOf(muted, p3), 0);
    ASSERT_FALSE(read.image.empty()) << read.why;
    EXPECT_GT(read.image.at(32, 32)[0], 185);
    EXPECT_LT(read.image.at(32, 32)[2], 100);
    EXPECT_TRUE(read.notes.empty());
}

TEST(PhotoFormats, PngOfEveryLayoutIsReadAsRgb) {
    // One pixel row pattern per layout, and the RGB every pixel must come out as.
    struct Case {
        const char* what;
        int colourType, bitDepth;
        std::vector<std::uint8_t> pixel;
        std::array<int, 3> rgb;
        bool interlaced = false;
    };
    const Case cases[] = {
        {"grey", PNG_COLOR_TYPE_GRAY, 8, {90}, {90, 90, 90}},
        {"grey and alpha, transparent", PNG_COLOR_TYPE_GRAY_ALPHA, 8, {0, 0}, {255, 255, 255}},
        {"RGBA, half transparent over white",
         PNG_COLOR_TYPE_RGBA,
         8,
         {0, 0, 0, 128},
         {127, 127, 127}},
        {"16-bit RGB", PNG_COLOR_TYPE_RGB, 16, {200, 9, 100, 9, 0, 9}, {200, 100, 0}},
        {"interlaced RGB", PNG_COLOR_TYPE_RGB, 8, {10, 20, 30}, {10, 20, 30}, true},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> pixels;
        for (int i = 0; i < 40 * 30; ++i)
            pixels.insert(pixels.end(), c.pixel.begin(), c.pixel.end());
        testing::PngExtras extras;
        extras.interlaced = c.interlaced;
        const DecodedPhoto read =
            decodePhoto(testing::pngOf(40, 30, c.colourType, c.bitDepth, pixels, extras), 0);
        ASSERT_FALSE(read.image.empty()) << c.what << ": " << read.why;
        ASSERT_EQ(read.image.rgb.size(), 40u * 30 * 3) << c.what;
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_NEAR(read.image.at(39, 29)[channel], c.rgb[channel], 2) << c.what;
    }
}

TEST(PhotoFormats, BrokenFilesSayWhatIsWrongWithThem) {
    std::vector<std::uint8_t> png = testing::pngOf(busyish(64, 64));
    std::vector<std::uint8_t> corrupt = png, cut = png;
    corrupt[corrupt.size() / 2] ^= 0x5A;  // inside the pixel data: its checksum fails
    cut.resize(cut.size() * 2 / 3);
    // A still WebP's header with the animation flag, as an animated one starts.
    const std::vector<std::uint8_t> animated = {'R', 'I', 'F', 'F', 30,  0,  0, 0, 'W', 'E',  'B',
                                                'P', 'V', 'P', '8', 'X', 10, 0, 0, 0,   0x02, 0,
                                                0,   0,   63,  0,   0,   63, 0, 0, 'A', 'N',  'I',
                                                'M', 6,   0,   0,   0,   0,  0, 0, 0,   0,    0};
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* reason;
    };
    const Case cases[] = {{"a PNG with damaged pixel data", corrupt, "broken PNG data"},
                          {"a PNG cut short", cut, "broken PNG data"},
                          {"an animated WebP", animated, "animated WebP"}};
    for (const Case& c : cases) {
        const DecodedPhoto read = decodePhoto(c.bytes, 0);
        EXPECT_TRUE(read.image.empty()) << c.what;
        EXPECT_NE(read.why.find(c.reason), std::string::npos) << c.what << ": " << read.why;
    }
}

TEST(PhotoFormats, CmykJpegIsConvertedToRgb) {
    // Full magenta and yellow make red; half black over cyan a dark cyan.
    struct Case {
        std::uint8_t ink[4];
        std::array<int, 3> rgb;
    };
    const Case cases[] = {{{0, 255, 255, 0}, {255, 0, 0}}, {{255, 0, 0, 128}, {0, 127, 127}}};
    for (const Case& c : cases) {
        const DecodedPhoto read = decodePhoto(testing::cmykJpeg(48, 40, c.ink), 0);
        ASSERT_FALSE(read.image.empty()) << read.why;
        EXPECT_EQ(read.image.width, 48);
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_NEAR(read.image.at(20, 20)[channel], c.rgb[channel], 6) << channel;
    }
}

TEST(PhotoFormats, HeicDecodingLargerThanItsHeaderSaysIsRefusedBeforeDecoding) {
    const Image wide{9000, 64, std::vector<std::uint8_t>(9000u * 64 * 3, 100)};
    const std::vector<std::uint8_t> panorama = testing::heicOf(wide);
    if (panorama.empty()) GTEST_SKIP() << "libheif has no HEVC encoder here";
    // A panorama as wide as its header says comes in.
    DecodedPhoto read = decodePhoto(panorama, 0);
    EXPECT_EQ(read.image.width, 9000) << read.why;

    // The same with a header ('ispe') claiming 16 × 12, as a small grid's may while its tiles
    // make a huge picture: the coded size is what libheif must check before it allocates.
    std::vector<std::uint8_t> lying = panorama;
    bool claimed = false;
    for (std::size_t i = 0; i + 16 < lying.size(); ++i) {
        if (std::memcmp(&lying[i], "ispe", 4) != 0) continue;
        const std::uint8_t small[8] = {0, 0, 0, 16, 0, 0, 0, 12};
        std::memcpy(&lying[i + 8], small, sizeof small);
        claimed = true;
    }
    ASSERT_TRUE(claimed);
    read = decodePhoto(lying, 0);
    EXPECT_TRUE(read.image.empty());
    EXPECT_NE(read.why.find("too large"), std::string::npos) << read.why;

    // A grid claiming 16 × 12: one tile of 5000 × 64 comes in at its real size, with the memory
    // it takes asked for; two side by side make 10000 px, more than a small header allows.
    const Image tile{5000, 64, std::vector<std::uint8_t>(5000u * 64 * 3, 90)};
    PhotoMemory memory;
    read = decodePhoto(testing::heicGrid(tile, 1, 16, 12), 0, &memory);
    EXPECT_EQ(read.image.width, 5000) << read.why;
    EXPECT_GE(read.memory.bytes(), static_cast<std::int64_t>(read.image.rgb.size()));
    read = decodePhoto(testing::heicGrid(tile, 2, 16, 12), 0, &memory);
    EXPECT_TRUE(read.image.empty());
    EXPECT_NE(read.why.find("too large"), std::string::npos) << read.why;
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

TEST(PhotoMemory, LargePhotosAreDecodedOneAtATimeWhateverTheJobCount) {
    const std::vector<std::uint8_t> png = testing::pngOf(busyish(1000, 800));
    const std::int64_t share = decodePhoto(png, 0, nullptr).image.empty() ? 0 : 1000 * 800 * 6;
    ASSERT_GT(share, 0);
    // Room for one and a half: two at once would be over.
    PhotoMemory memory(share * 3 / 2);
    std::vector<std::thread> jobs;
    std::atomic<int> decoded{0};
    for (int j = 0; j < 6; ++j) {
        jobs.emplace_back([&] {
            const DecodedPhoto read = decodePhoto(png, 0, &memory);
            decoded += !read.image.empty() && read.memory.bytes() >= share;
        });
    }
    for (std::thread& job : jobs) job.join();
    EXPECT_EQ(decoded, 6);
    EXPECT_GE(memory.peak(), share);
    EXPECT_LE(memory.peak(), share * 3 / 2);

    // A photo larger than the whole budget still goes through, alone.
    PhotoMemory small(1000);
    const DecodedPhoto alone = decodePhoto(png, 0, &small);
    EXPECT_FALSE(alone.image.empty()) << alone.why;
    EXPECT_EQ(small.peak(), alone.memory.bytes());
}

}  // namespace
}  // namespace corvana::pack
