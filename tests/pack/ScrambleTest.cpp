// The XOR rule: block boundaries, key length, self-inverse, and the file helpers built on it.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "Pack.h"
#include "Scramble.h"
#include "TempDir.h"
#include "corvana/settings.h"

namespace corvana::pack {
namespace {

std::vector<std::uint8_t> zeros(std::size_t size) {
    return std::vector<std::uint8_t>(size, 0);
}

TEST(ScrambleRule, KeyIsNameFollowedByTheNineCharacterSetting) {
    const std::string key = scrambleKeyFor("w1l1i1.jpg");
    EXPECT_EQ(key.size(), 19u);
    EXPECT_EQ(key, "w1l1i1.jpg" + std::string(settings::kScrambleKey));
}

TEST(ScrambleRule, KeyPositionRestartsAtEveryBlock) {
    const std::string key = scrambleKeyFor("w1l1i1.jpg");
    struct Case {
        std::size_t size;
        std::size_t position;
        std::size_t keyByte;
    };
    // Scrambling zeros exposes the key byte used at each position.
    const Case cases[] = {
        {4096, 0, 0},     {4096, 4095, 10},  // 4095 mod 19
        {4097, 4095, 10}, {4097, 4096, 0},   // the second block starts again at key byte 0
        {8200, 8192, 0},  {8200, 8199, 7},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> data = zeros(c.size);
        scrambleBytes(data.data(), data.size(), key);
        EXPECT_EQ(data[c.position], static_cast<std::uint8_t>(key[c.keyByte]))
            << "size " << c.size << " position " << c.position;
    }
}

TEST(ScrambleRule, EveryByteFollowsTheRuleWhateverKeyCameBefore) {
    std::string longKey(5000, 'k');
    for (std::size_t i = 0; i < longKey.size(); ++i) longKey[i] = static_cast<char>('a' + i % 23);
    // One after the other, so a key remembered from the call before would show.
    const std::string keys[] = {"k", scrambleKeyFor("w1l1i1.jpg"), scrambleKeyFor("w12l3i2s4.jpg"),
                                longKey, scrambleKeyFor("w1l1i1.jpg")};
    for (const std::string& key : keys) {
        std::vector<std::uint8_t> data = zeros(2 * 4096 + 100);
        scrambleBytes(data.data(), data.size(), key);
        std::size_t wrong = 0;
        for (std::size_t j = 0; j < data.size(); ++j) {
            wrong += data[j] != static_cast<std::uint8_t>(key[j % 4096 % key.size()]);
        }
        EXPECT_EQ(wrong, 0u) << "key of " << key.size() << " bytes";
    }
}

TEST(ScrambleRule, IsItsOwnInverse) {
    std::vector<std::uint8_t> original(4097 * 2 + 5);
    std::iota(original.begin(), original.end(), std::uint8_t{7});
    std::vector<std::uint8_t> data = original;
    const std::string key = scrambleKeyFor("w12l3i2s4.jpg");
    scrambleBytes(data.data(), data.size(), key);
    EXPECT_NE(data, original);
    scrambleBytes(data.data(), data.size(), key);
    EXPECT_EQ(data, original);
}

TEST(ScrambleFiles, WrittenFileReadsBackAndDiffersOnDisk) {
    testing::TempDir dir("scramble");
    const std::vector<std::uint8_t> plain = {0xFF, 0xD8, 0xFF, 0xE0, 1, 2, 3};
    ASSERT_TRUE(writeScrambled(dir.path(), "w2l1i1.jpg", plain));
    bool ok = false;
    EXPECT_NE(readFile(dir.path() / "w2l1i1.jpg", ok), plain);
    EXPECT_EQ(readUnscrambled(dir.path(), "w2l1i1.jpg", ok), plain);
    EXPECT_TRUE(ok);

    // The command-line form is the same rule: scrambling the scrambled file gives it back.
    std::string error;
    ASSERT_TRUE(
        scrambleFile(dir.path() / "w2l1i1.jpg", dir.path() / "plain.jpg", "w2l1i1.jpg", error));
    EXPECT_EQ(readFile(dir.path() / "plain.jpg", ok), plain);
    EXPECT_FALSE(scrambleFile(dir.path() / "missing.jpg", dir.path() / "x", "x", error));
    EXPECT_NE(error.find("missing.jpg"), std::string::npos);
}

}  // namespace
}  // namespace corvana::pack
