// The package data file: key composition and a write-read round trip.
#include <gtest/gtest.h>

#include <fstream>

#include "Plist.h"
#include "TempDir.h"

namespace corvana::pack {
namespace {

// Each argument becomes one digit, in the order given, so 3, 2, 4, 1 reads "3241". The digits
// differ within each key, so two swapped arguments would show.
TEST(PackageData, KeysAreLevelImagePatchAxis) {
    EXPECT_EQ(patchKey(3, 2, 4, 1), "3241");
    EXPECT_EQ(patchKey(3, 2, 4, 2), "3242");
    EXPECT_EQ(patchKey(8, 3, 5, 2), "8352");
}

TEST(PackageData, RoundTripKeepsEveryEntry) {
    testing::TempDir dir("plist");
    std::map<std::string, int> written;
    for (int l = 1; l <= 8; ++l) {
        for (int i = 1; i <= 3; ++i) {
            for (int s = 1; s <= 5; ++s) {
                written[patchKey(l, i, s, 1)] = l * 40 + s;
                written[patchKey(l, i, s, 2)] = i * 100 + s;
            }
        }
    }
    // Replaces the 41 the loop stored here (1 * 40 + 1), so the map still holds 8 * 3 * 5 * 2 =
    // 240 entries.
    written["1111"] = 0;  // zero is a value, not a missing key
    {
        // The inner scope closes the stream, so the text is on disk before it is read back.
        std::ofstream out(dir.path() / "w1.plist");
        out << writePlist(written);
    }
    std::map<std::string, std::string> read;
    std::string error;
    ASSERT_TRUE(readPlist(dir.path() / "w1.plist", read, error)) << error;
    ASSERT_EQ(read.size(), 240u);
    // A key missing from `read` yields an empty string here and fails the comparison.
    for (const auto& [key, value] : written) EXPECT_EQ(read[key], std::to_string(value)) << key;
}

TEST(PackageData, GarbageOrMissingFileIsAnError) {
    testing::TempDir dir("plist-bad");
    {
        std::ofstream out(dir.path() / "w2.plist");
        out << "<plist><array>";
    }
    std::map<std::string, std::string> read;
    std::string error;
    EXPECT_FALSE(readPlist(dir.path() / "w2.plist", read, error));
    EXPECT_FALSE(error.empty());
    // `error` still holds the first failure's text, so only the result is checked.
    EXPECT_FALSE(readPlist(dir.path() / "none.plist", read, error));
}

}  // namespace
}  // namespace corvana::pack
