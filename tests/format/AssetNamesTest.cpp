// The pack's names as the game, corvana-pack and the web site read them.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "AssetNames.h"
#include "PackageData.h"

namespace corvana::format {
namespace {

// Pins the file names and keys built from package, level, photo and patch numbers, the choice
// between standard and doubled files, and the pattern that reads names back. The last test joins
// the two halves by running the built names through the pattern, so a change to a name's form must
// keep both in step.
TEST(AssetNames, PhotosPatchesAndDataFiles) {
    EXPECT_EQ(photoName(1, 2, 3), "w1l2i3.jpg");
    EXPECT_EQ(photoName(15, 8, 3, Density::Double), "w15l8i3-2x.jpg");
    EXPECT_EQ(patchName(12, 1, 2, 5), "w12l1i2s5.jpg");
    EXPECT_EQ(patchName(12, 1, 2, 5, Density::Double), "w12l1i2s5-2x.jpg");
    EXPECT_EQ(packageDataName(7), "w7.plist");
    // The key is the three numbers run together plus a last digit for the axis, 1 for X and 2 for
    // Y.
    EXPECT_EQ(patchCornerKey(3, 2, 4, Axis::X), "3241");
    EXPECT_EQ(patchCornerKey(8, 3, 5, Axis::Y), "8352");
}

TEST(AssetNames, DoubledFromMoreThanOneAndAHalfPixelsAPoint) {
    const std::pair<float, Density> cases[] = {{0.5f, Density::Standard},
                                               {1.0f, Density::Standard},
                                               {1.5f, Density::Standard},
                                               {1.51f, Density::Double},
                                               {3.0f, Density::Double}};
    for (const auto& [pixels, density] : cases) {
        EXPECT_EQ(densityForScreen(pixels), density) << pixels;
    }
    EXPECT_EQ(pixelsPerPoint(Density::Standard), 1);
    EXPECT_EQ(pixelsPerPoint(Density::Double), 2);
}

// The site and its page find a name's level and density through the pattern alone.
TEST(AssetNames, ThePatternMatchesEveryPhotoAndPatchAndNothingElse) {
    const std::regex pattern(photoAndPatchPattern());
    const std::vector<std::string> names = allPhotoAndPatchNames();
    // The set drops duplicates, so its size reaches the product only if no two combinations share
    // a name. The 1 in 1 + kPatches is the photo itself.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(),
              std::size(kDensities) * kPackages * kLevels * kImages * (1 + kPatches));
    std::smatch found;
    // The match results point into the searched string, so the name needs a variable that outlives
    // them.
    const std::string double1 = photoName(11, 4, 2, Density::Double);
    ASSERT_TRUE(std::regex_match(double1, found, pattern));
    EXPECT_EQ(found[1], "w11l4");
    EXPECT_EQ(found[2], "-2x");
    const std::string standard = patchName(3, 8, 1, 4);
    ASSERT_TRUE(std::regex_match(standard, found, pattern));
    EXPECT_EQ(found[1], "w3l8");
    EXPECT_EQ(found[2], "");
    for (const std::string& name : names) EXPECT_TRUE(std::regex_match(name, pattern)) << name;
    for (const char* other : {"w1.plist", "w1l1i1-3x.jpg", "w1l1i1.jpg.part", "xw1l1i1.jpg",
                              "bgmusic1.mp3", "w1l1.jpg"}) {
        EXPECT_FALSE(std::regex_match(std::string(other), pattern)) << other;
    }
}

}  // namespace
}  // namespace corvana::format
