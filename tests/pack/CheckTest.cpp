// `check` names every fault of a spoiled package.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>

#include "EditFigures.h"
#include "PackFixture.h"
#include "PackIndex.h"
#include "Plist.h"
#include "Scramble.h"
#include "TempDir.h"

namespace corvana::pack {
namespace {

using testing::kFixturePackage;
namespace fs = std::filesystem;

// Each test damages its own copy of a generated package with plain file edits, runs the checkers
// on that folder and looks for the damage in the error lines they return. The edits go through
// names and keys built by the same helpers throughout, so a test can demand the exact file in the
// message. Where the number of errors is asserted too, the damage must not set off further faults.
// The pack index test needs no package and works in a bare folder.
class CheckSpoiledPackage : public testing::GeneratedPackage {
  protected:
    void SetUp() override {
        GeneratedPackage::SetUp();
        copyTo(m_dir.path());
    }
    std::vector<std::string> faults() const {
        std::vector<std::string> errors;
        checkPackages(m_dir.path(), {kFixturePackage}, errors);
        return errors;
    }
    // Both texts must stand in the same line, in either order; two lines with one text each don't
    // count. An empty text is found in any string, so passing "" for b tests a alone.
    static bool mentions(const std::vector<std::string>& lines, const std::string& a,
                         const std::string& b) {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(a) != std::string::npos && line.find(b) != std::string::npos;
        });
    }
    // The pattern ends at the digits, so the old closing tag stays and serves the new number:
    // <key>K</key> <integer>37</integer> with 10 becomes <key>K</key><integer>10</integer>. A key
    // that isn't found leaves the text as it was, without an error here. The key is used as regex
    // text.
    void replacePlistValue(const std::string& key, int value) {
        const fs::path path = m_dir.path() / plistName(kFixturePackage);
        std::ifstream in(path);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        text = std::regex_replace(text, std::regex("<key>" + key + "</key>\\s*<integer>[0-9]+"),
                                  "<key>" + key + "</key><integer>" + std::to_string(value));
        // The temporary stream closes at the end of this statement, so the new text is on disk
        // before a checker opens the file.
        std::ofstream(path) << text;
    }

    // gtest builds a new fixture object for each test, so damage done in this folder never reaches
    // another test.
    testing::TempDir m_dir{"spoiled"};
};

TEST_F(CheckSpoiledPackage, MissingPatch) {
    const std::string name = patchName(kFixturePackage, 3, 2, 4);
    fs::remove(m_dir.path() / name);
    const auto errors = faults();
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_TRUE(mentions(errors, name, "missing"));
}

TEST_F(CheckSpoiledPackage, DoubledPicturesOfTheWrongSizeOrMissing) {
    using format::Density;
    // A standard photo and patch stored under their doubled names, and one doubled patch gone.
    const auto copy = [&](const std::string& from, const std::string& to) {
        bool ok = false;
        // A failed ASSERT in a lambda leaves only the lambda; the test itself goes on to its own
        // expectations.
        ASSERT_TRUE(writeScrambled(m_dir.path(), to, readUnscrambled(m_dir.path(), from, ok)));
    };
    const std::string photo = photoName(kFixturePackage, 2, 1, Density::Double);
    copy(photoName(kFixturePackage, 2, 1), photo);
    const std::string patch = patchName(kFixturePackage, 4, 3, 2, Density::Double);
    copy(patchName(kFixturePackage, 4, 3, 2), patch);
    const std::string gone = patchName(kFixturePackage, 7, 2, 5, Density::Double);
    fs::remove(m_dir.path() / gone);

    const auto errors = faults();
    EXPECT_EQ(errors.size(), 3u);
    EXPECT_TRUE(mentions(errors, photo, "370 × 370, not 740 × 740"));
    // Only the words between the two sizes are matched, so the test doesn't depend on how large
    // this patch is.
    EXPECT_TRUE(mentions(errors, patch, ", not "));
    EXPECT_TRUE(mentions(errors, gone, "missing"));
}

TEST(CheckPackIndex, MissingOrNotThisBuildsIsAFault) {
    testing::TempDir dir{"index"};
    std::vector<std::string> errors;
    checkPackIndex(dir.path(), errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("missing"), std::string::npos) << errors[0];

    ASSERT_TRUE(writePackIndex(dir.path()));
    // Emptied so that the index just written is judged by its own lines, not by the "missing" one
    // before.
    errors.clear();
    checkPackIndex(dir.path(), errors);
    EXPECT_TRUE(errors.empty());

    // Well-formed JSON, so the fault must come from the content not matching, not from a failure
    // to parse.
    const std::string stale = "{\"photos\":{}}\n";
    ASSERT_TRUE(writeFile(dir.path() / format::kPackIndexName,
                          std::vector<std::uint8_t>(stale.begin(), stale.end())));
    checkPackIndex(dir.path(), errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("not this build's"), std::string::npos) << errors[0];
}

TEST_F(CheckSpoiledPackage, OverlappingPair) {
    // Patch 2 of level 5 image 1 moved onto patch 1.
    replacePlistValue(patchKey(5, 1, 2, 1), 0);
    // The last argument of patchKey picks the corner's coordinate: 1 for x, 2 for y. With patch 2
    // at (0, 0) and patch 1 at (10, 10), they overlap once patch 2 is more than 10 wide and high.
    // The fault is expected under patch 2's name.
    replacePlistValue(patchKey(5, 1, 2, 2), 0);
    replacePlistValue(patchKey(5, 1, 1, 1), 10);
    replacePlistValue(patchKey(5, 1, 1, 2), 10);
    EXPECT_TRUE(mentions(faults(), patchName(kFixturePackage, 5, 1, 2), "overlaps patch 1"));
}

// A patch file that is not what the generator meant there, as the player would see it: a
// seam around it. A single one leaves the package's figures within bounds.
TEST_F(CheckSpoiledPackage, APatchThatIsNotThePhotosShowsASeamAtEitherDensity) {
    using format::Density;
    std::vector<std::string> errors, figures;
    checkEdits(m_dir.path(), {kFixturePackage}, errors, figures);
    // The undamaged copy has to pass first; otherwise the errors found later could not be put down
    // to the spoiled patches.
    ASSERT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(figures.size(), std::size(format::kDensities));

    struct Case {
        int level, image, patch;
        Density density;
        int fromLevel;  // 0: a blank patch; else the same place of this level's photo
    };
    const Case cases[] = {{3, 1, 2, Density::Standard, 0},
                          {6, 2, 4, Density::Double, 0},
                          {4, 3, 1, Density::Standard, 1},
                          {7, 1, 3, Density::Double, 2}};
    std::map<std::string, std::string> corners;
    std::string error;
    ASSERT_TRUE(readPlist(m_dir.path() / plistName(kFixturePackage), corners, error)) << error;
    for (const Case& c : cases) {
        const std::string name = patchName(kFixturePackage, c.level, c.image, c.patch, c.density);
        bool ok = false;
        const Image patch = decodeJpeg(readUnscrambled(m_dir.path(), name, ok), error);
        ASSERT_FALSE(patch.empty()) << name;
        // Same size as the real patch, so only its content is wrong. The even grey is the blank
        // patch itself when fromLevel is 0, and is overwritten row by row otherwise.
        Image spoiled{patch.width, patch.height, std::vector<std::uint8_t>(patch.rgb.size(), 128)};
        if (c.fromLevel > 0) {
            const Image other = decodeJpeg(
                readUnscrambled(m_dir.path(),
                                photoName(kFixturePackage, c.fromLevel, c.image, c.density), ok),
                error);
            // The plist holds corners in points, while the decoded photo is in pixels. At double
            // density a corner at x = 30 is read from pixel column 60.
            const int scale = format::pixelsPerPoint(c.density);
            const int x = std::stoi(corners.at(patchKey(c.level, c.image, c.patch, 1))) * scale;
            const int y = std::stoi(corners.at(patchKey(c.level, c.image, c.patch, 2))) * scale;
            for (int row = 0; row < patch.height; ++row)
                std::copy_n(other.at(x, y + row), patch.width * 3, spoiled.at(0, row));
        }
        ASSERT_TRUE(writeScrambled(m_dir.path(), name, encodeJpeg(spoiled, 90)));
    }
    errors.clear();
    figures.clear();
    checkEdits(m_dir.path(), {kFixturePackage}, errors, figures);
    for (const Case& c : cases) {
        const std::string name = patchName(kFixturePackage, c.level, c.image, c.patch, c.density);
        EXPECT_TRUE(mentions(errors, name, "edge differs")) << name;
    }
    // Together with the loop above this allows one line for each spoiled patch and none for its
    // neighbours.
    EXPECT_EQ(errors.size(), std::size(cases));
}

TEST_F(CheckSpoiledPackage, PatchLeavingThePhoto) {
    // On a photo 370 wide, a corner at x = 360 leaves 10 for the patch, so a wider one runs over
    // the right edge.
    replacePlistValue(patchKey(2, 3, 5, 1), 360);
    EXPECT_TRUE(mentions(faults(), patchName(kFixturePackage, 2, 3, 5), "leaves the photo"));
}

TEST_F(CheckSpoiledPackage, PhotoThatIsNot370Square) {
    const std::string name = photoName(kFixturePackage, 6, 3);
    const Image small{300, 280, std::vector<std::uint8_t>(300 * 280 * 3, 128)};
    ASSERT_TRUE(writeScrambled(m_dir.path(), name, encodeJpeg(small, 90)));
    EXPECT_TRUE(mentions(faults(), name, "300 × 280"));
}

TEST_F(CheckSpoiledPackage, PackScrambledWithAnotherKey) {
    // Every photo and patch re-scrambled with a different 9-character setting.
    int respoiled = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(m_dir.path())) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".jpg") continue;
        bool ok = false;
        std::vector<std::uint8_t> bytes = readUnscrambled(m_dir.path(), name, ok);
        // The bytes were unscrambled first, so they carry only the wrong key. The file's name is
        // part of the key, which makes it differ from file to file.
        scrambleBytes(bytes.data(), bytes.size(), name + "Wr0ngKey9");
        ASSERT_TRUE(writeFile(entry.path(), bytes));
        ++respoiled;
    }
    // One photo plus its patches for each image, level and density: this proves the loop missed no
    // picture before the faults are counted against it.
    ASSERT_EQ(respoiled, int(std::size(format::kDensities)) * kLevels * kImages * (1 + kPatches));
    const auto errors = faults();
    EXPECT_EQ(errors.size(), static_cast<std::size_t>(respoiled));
    EXPECT_TRUE(mentions(errors, photoName(kFixturePackage, 1, 1), "another key"));
}

TEST_F(CheckSpoiledPackage, TruncatedPhotoAndMissingDataFile) {
    const std::string name = photoName(kFixturePackage, 8, 1);
    bool ok = false;
    std::vector<std::uint8_t> bytes = readUnscrambled(m_dir.path(), name, ok);
    bytes.resize(bytes.size() / 2);
    // Scrambled again properly after being cut in half, so the fault is the broken JPEG and not
    // the key.
    ASSERT_TRUE(writeScrambled(m_dir.path(), name, bytes));
    fs::remove(m_dir.path() / plistName(kFixturePackage));
    const auto errors = faults();
    EXPECT_TRUE(mentions(errors, name, "broken JPEG"));
    // No wording is required here; any line that names the data file will do.
    EXPECT_TRUE(mentions(errors, plistName(kFixturePackage), ""));
}

// What a copy slip leaves: a folder with the file's name.
TEST_F(CheckSpoiledPackage, FoldersInPlaceOfFilesAreNamedNotThrown) {
    const std::string photo = photoName(kFixturePackage, 2, 1);
    const std::string patch = patchName(kFixturePackage, 3, 2, 4);
    const std::string data = plistName(kFixturePackage);
    for (const std::string& name : {photo, patch, data}) {
        fs::remove(m_dir.path() / name);
        // Creates the folder and a child in one call, so what stands in the file's place is not
        // empty.
        fs::create_directories(m_dir.path() / name / "inside");
    }
    const auto errors = faults();
    for (const std::string& name : {photo, patch, data}) {
        EXPECT_TRUE(mentions(errors, name, "a folder")) << name;
    }

    std::string error;
    EXPECT_FALSE(previewLevel(m_dir.path(), kFixturePackage, 2, m_dir.path() / "p.png", error));
    // The level 2 photo is a folder as well, yet the preview's error must name the data file.
    EXPECT_NE(error.find(data), std::string::npos) << error;
    error.clear();
    EXPECT_FALSE(scrambleFile(m_dir.path() / photo, m_dir.path() / "out.jpg", photo, error));
    EXPECT_NE(error.find(photo), std::string::npos) << error;
    EXPECT_NE(error.find("a folder"), std::string::npos) << error;
}

// The data file is left intact here, so the preview's error has to be about the photo.
TEST_F(CheckSpoiledPackage, PreviewNamesAPhotoThatIsAFolder) {
    const std::string photo = photoName(kFixturePackage, 5, 3);
    fs::remove(m_dir.path() / photo);
    fs::create_directory(m_dir.path() / photo);
    std::string error;
    EXPECT_FALSE(previewLevel(m_dir.path(), kFixturePackage, 5, m_dir.path() / "p.png", error));
    EXPECT_NE(error.find(photo + ": a folder"), std::string::npos) << error;
}

}  // namespace
}  // namespace corvana::pack
