// Importing a folder of the player's photos: usable ones become a checked package, bad files
// are skipped by name, and nothing else in the pack folder is touched.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "EditFigures.h"
#include "EditGates.h"
#include "Import.h"
#include "Mats.h"
#include "Pack.h"
#include "Rng.h"
#include "TempDir.h"
#include "photos/PhotoFixtures.h"

namespace corvana::pack {
namespace {

namespace fs = std::filesystem;

// A busy picture (overlapping coloured discs and bars) like a real photo's texture.
Image busyPicture(int width, int height, std::uint64_t seed) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface);
    Rng rng({seed});
    cairo_set_source_rgb(cr, rng.unit(), rng.unit(), rng.unit());
    cairo_paint(cr);
    for (int i = 0; i < 260; ++i) {
        cairo_set_source_rgb(cr, rng.unit(), rng.unit(), rng.unit());
        if (i % 3 == 0) {
            cairo_rectangle(cr, rng.range(0, width), rng.range(0, height), rng.range(4, 30),
                            rng.range(4, 30));
        } else {
            cairo_arc(cr, rng.range(0, width), rng.range(0, height), rng.range(3, 22), 0, 7);
        }
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    Image image = fromSurface(surface);
    cairo_surface_destroy(surface);
    return image;
}

void writeText(const fs::path& path, const std::string& text) {
    std::ofstream(path) << text;
}

bool mentions(const std::vector<std::string>& lines, const std::string& what) {
    for (const std::string& line : lines) {
        if (line.find(what) != std::string::npos) return true;
    }
    return false;
}

ImportOptions options(int package, int jobs = 2) {
    ImportOptions o;
    o.package = package;
    o.seed = 9;
    o.jobs = jobs;
    return o;
}

TEST(ImportPhotos, MakesACheckedPackageAndSkipsBadFiles) {
    testing::TempDir photos("import-photos");
    testing::TempDir out("import-out");
    ASSERT_TRUE(writePng(busyPicture(640, 480, 1), photos.path() / "holiday.png"));
    // Phone photos: stored sideways with a tag, with a profile, WebP and HEIC.
    ASSERT_TRUE(
        writeFile(photos.path() / "garden.jpg",
                  testing::jpegWith(busyPicture(900, 500, 2), testing::exifWithOrientation(6),
                                    testing::displayP3Profile())));
    ASSERT_TRUE(writeFile(photos.path() / "beach.webp", testing::webpOf(busyPicture(600, 600, 6))));
    const std::vector<std::uint8_t> heic = testing::heicOf(busyPicture(500, 400, 7));
    if (!heic.empty()) {
        ASSERT_TRUE(writeFile(photos.path() / "phone.heic", heic));
    }
    std::vector<std::uint8_t> cut = encodeJpeg(busyPicture(400, 400, 3), 92);
    cut.resize(cut.size() / 3);
    ASSERT_TRUE(writeFile(photos.path() / "cut.jpg", cut));
    writeText(photos.path() / "notes.jpg", "not a picture at all");
    ASSERT_TRUE(writePng(busyPicture(120, 90, 4), photos.path() / "thumb.png"));
    // Links that lead nowhere are skipped like unreadable files, wherever they sort.
    fs::create_symlink(photos.path() / "gone.jpg", photos.path() / "a-dangling.jpg");
    fs::create_symlink(photos.path() / "loop-b.jpg", photos.path() / "loop-a.jpg");
    fs::create_symlink(photos.path() / "loop-a.jpg", photos.path() / "loop-b.jpg");
    writeText(out.path() / "readme.txt", "mine");

    std::vector<std::string> messages;
    ASSERT_EQ(importPackage(photos.path(), out.path(), options(4), messages),
              ImportOutcome::Written);
    for (const char* skipped :
         {"notes.jpg", "cut.jpg", "thumb.png", "a-dangling.jpg", "loop-a.jpg", "loop-b.jpg"}) {
        EXPECT_TRUE(mentions(messages, "skipped " + (photos.path() / skipped).string())) << skipped;
    }
    for (const char* used : {"holiday.png", "garden.jpg", "beach.webp", "phone.heic"})
        EXPECT_FALSE(mentions(messages, "skipped " + (photos.path() / used).string())) << used;

    std::vector<std::string> errors, figures;
    checkPackages(out.path(), {4}, errors);
    checkEdits(out.path(), {4}, errors, figures);
    EXPECT_TRUE(errors.empty()) << errors.front();
    const EditFigures measured = measureEdits(out.path(), 4);
    EXPECT_EQ(measured.patches, kLevels * kImages * kPatches);
    EXPECT_GE(measured.edgeShare(), kOutlineShare);
    EXPECT_GE(measured.minArea, kImportAreaMin * 0.8);  // measured on the JPEG files
    EXPECT_LE(measured.maxArea, kImportAreaMax);

    // Only pack names were written; the player's own file is as it was.
    int files = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(out.path())) {
        const std::string name = entry.path().filename().string();
        ++files;
        EXPECT_TRUE(name == "readme.txt" || name == "w4.plist" || name.rfind("w4l", 0) == 0)
            << name;
    }
    EXPECT_EQ(files, 2 + int(std::size(format::kDensities)) * kLevels * kImages * (1 + kPatches));
    std::ifstream readme(out.path() / "readme.txt");
    std::string text;
    std::getline(readme, text);
    EXPECT_EQ(text, "mine");
}

TEST(ImportPhotos, APhotoThatCannotGiveFiveEditsGivesWayToAnother) {
    testing::TempDir photos("import-flat");
    testing::TempDir out("import-flat-out");
    Image flat{400, 400, std::vector<std::uint8_t>(400 * 400 * 3, 128)};
    ASSERT_TRUE(writePng(flat, photos.path() / "a-wall.png"));
    ASSERT_TRUE(writePng(busyPicture(500, 500, 8), photos.path() / "b-market.png"));
    std::vector<std::string> messages;
    ASSERT_EQ(importPackage(photos.path(), out.path(), options(5), messages),
              ImportOutcome::Written);
    EXPECT_TRUE(mentions(messages, "a-wall.png cannot give five good edits"));
    // One good photo cannot fill a level alone: it repeats, and the player is told.
    EXPECT_TRUE(mentions(messages, "b-market.png shows twice"));
    std::vector<std::string> errors;
    checkPackages(out.path(), {5}, errors);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST(ImportPhotos, SpreadsThePhotosEvenlyAndNeverShowsOneTwiceInALevel) {
    testing::TempDir photos("import-spread");
    testing::TempDir out("import-spread-out");
    Image flat{400, 400, std::vector<std::uint8_t>(400 * 400 * 3, 128)};
    ASSERT_TRUE(writePng(flat, photos.path() / "a-wall.png"));
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(writePng(busyPicture(480, 420, 20 + static_cast<std::uint64_t>(i)),
                             photos.path() / ("p" + std::to_string(i) + ".png")));
    }
    std::vector<std::string> messages;
    ASSERT_EQ(importPackage(photos.path(), out.path(), options(6, 3), messages),
              ImportOutcome::Written);
    EXPECT_TRUE(mentions(messages, "used 4 of 5 usable photos; no five good edits in a-wall.png"));
    EXPECT_FALSE(mentions(messages, "shows twice"));
    // A photo is the same file wherever it is shown: its photo file's bytes tell which it is.
    std::vector<std::vector<std::uint8_t>> seen;
    std::vector<int> shows;
    for (int level = 1; level <= kLevels; ++level) {
        std::vector<std::size_t> inLevel;
        for (int image = 1; image <= kImages; ++image) {
            bool ok = false;
            const auto bytes = readUnscrambled(out.path(), photoName(6, level, image), ok);
            ASSERT_TRUE(ok);
            const auto at = std::find(seen.begin(), seen.end(), bytes);
            const auto index = static_cast<std::size_t>(at - seen.begin());
            if (at == seen.end()) {
                seen.push_back(bytes);
                shows.push_back(0);
            }
            ++shows[index];
            EXPECT_EQ(std::count(inLevel.begin(), inLevel.end(), index), 0) << "level " << level;
            inLevel.push_back(index);
        }
    }
    EXPECT_EQ(seen.size(), 4u);
    // The wall's turns go to the others, each level taking whoever it may that is shown least.
    EXPECT_LE(*std::max_element(shows.begin(), shows.end()) -
                  *std::min_element(shows.begin(), shows.end()),
              2);
}

TEST(ImportPhotos, RefusesAFolderWithoutUsablePhotos) {
    testing::TempDir photos("import-empty");
    testing::TempDir out("import-empty-out");
    std::vector<std::string> messages;
    EXPECT_EQ(importPackage(photos.path(), out.path() / "pack", options(2), messages),
              ImportOutcome::NoUsablePhoto);
    EXPECT_TRUE(mentions(messages, "no usable photo"));

    writeText(photos.path() / "broken.png", "\x89PNG\r\n\x1a\n garbage");
    fs::create_symlink(photos.path() / "gone.jpg", photos.path() / "dangling.jpg");
    messages.clear();
    EXPECT_EQ(importPackage(photos.path(), out.path() / "pack", options(2), messages),
              ImportOutcome::NoUsablePhoto);
    EXPECT_TRUE(mentions(messages, "broken.png"));
    EXPECT_TRUE(mentions(messages, "dangling.jpg"));
    EXPECT_TRUE(mentions(messages, "no usable photo"));
    EXPECT_TRUE(fs::is_empty(out.path()));  // not even the pack folder was made

    messages.clear();
    EXPECT_EQ(importPackage(photos.path() / "absent", out.path(), options(2), messages),
              ImportOutcome::Failed);
    EXPECT_TRUE(mentions(messages, "cannot read the folder"));
}

TEST(ImportPhotos, EditsSitOnTheJpegGridAndFollowTheGates) {
    Photo photo;
    std::string why;
    std::vector<std::string> notes;
    testing::TempDir photos("import-one");
    ASSERT_TRUE(writePng(busyPicture(800, 600, 5), photos.path() / "a.png"));
    photo.image = loadPhoto(photos.path() / "a.png", why, notes);
    ASSERT_EQ(photo.image.width, kPhotoSize);
    ASSERT_EQ(photo.image.height, kPhotoSize);
    const Image original = photo.image;
    for (const int level : {1, 8}) {
        ASSERT_TRUE(synthesiseDifferences(level, 0, 1, importRegions(photo.image), photo));
        double minArea = 0, maxArea = 0;
        importAreaRange(level, minArea, maxArea);
        int offEdges = 0;
        for (const Difference& d : photo.differences) {
            const Rect& r = d.change.rect;
            EXPECT_EQ(r.x % 8, 0);
            EXPECT_EQ(r.y % 8, 0);
            EXPECT_GE(std::min(r.w, r.h), kPatchMin);
            EXPECT_LE(std::max(r.w, r.h), kPatchMax);
            Image changed = original;
            changed.paste(d.patch, r.x, r.y);
            const double covered = cv::countNonZero(editMask(matView(original), matView(changed))) /
                                   double(kPhotoSize * kPhotoSize);
            EXPECT_GE(covered, minArea) << level;
            EXPECT_LE(covered, maxArea) << level;
            offEdges += editOutlineRatio(original, changed, r) < kOutlineRatio;
        }
        EXPECT_LE(offEdges, 1) << level;
    }
}

}  // namespace
}  // namespace corvana::pack
