// Importing a folder of the player's photos: usable ones become a checked package, bad files
// are skipped by name, and nothing else in the pack folder is touched.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "Import.h"
#include "Pack.h"
#include "Rng.h"
#include "TempDir.h"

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

TEST(ImportPhotos, MakesACheckedPackageAndSkipsBadFiles) {
    testing::TempDir photos("import-photos");
    testing::TempDir out("import-out");
    ASSERT_TRUE(writePng(busyPicture(640, 480, 1), photos.path() / "holiday.png"));
    ASSERT_TRUE(writeFile(photos.path() / "garden.jpg", encodeJpeg(busyPicture(500, 900, 2), 92)));
    std::vector<std::uint8_t> cut = encodeJpeg(busyPicture(400, 400, 3), 92);
    cut.resize(cut.size() / 3);
    ASSERT_TRUE(writeFile(photos.path() / "cut.jpg", cut));
    writeText(photos.path() / "notes.jpg", "not a picture at all");
    ASSERT_TRUE(writePng(busyPicture(120, 90, 4), photos.path() / "thumb.png"));
    writeText(out.path() / "readme.txt", "mine");

    std::vector<std::string> messages;
    ASSERT_TRUE(importPackage(photos.path(), out.path(), 4, 9, messages));
    EXPECT_TRUE(mentions(messages, "notes.jpg"));
    EXPECT_TRUE(mentions(messages, "cut.jpg"));
    EXPECT_TRUE(mentions(messages, "thumb.png"));
    EXPECT_FALSE(mentions(messages, "holiday.png"));
    EXPECT_EQ(messages.size(), 3u);

    std::vector<std::string> errors;
    checkPackages(out.path(), {4}, errors);
    EXPECT_TRUE(errors.empty()) << errors.front();

    // Only pack names were written; the player's own file is as it was.
    int files = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(out.path())) {
        const std::string name = entry.path().filename().string();
        ++files;
        EXPECT_TRUE(name == "readme.txt" || name == "w4.plist" || name.rfind("w4l", 0) == 0)
            << name;
    }
    EXPECT_EQ(files, 2 + kLevels * kImages * (1 + kPatches));
    std::ifstream readme(out.path() / "readme.txt");
    std::string text;
    std::getline(readme, text);
    EXPECT_EQ(text, "mine");
}

TEST(ImportPhotos, RefusesAFolderWithoutUsablePhotos) {
    testing::TempDir photos("import-empty");
    testing::TempDir out("import-empty-out");
    std::vector<std::string> messages;
    EXPECT_FALSE(importPackage(photos.path(), out.path(), 2, 1, messages));
    EXPECT_TRUE(mentions(messages, "no usable photo"));

    writeText(photos.path() / "broken.png", "\x89PNG\r\n\x1a\n garbage");
    messages.clear();
    EXPECT_FALSE(importPackage(photos.path(), out.path(), 2, 1, messages));
    EXPECT_TRUE(mentions(messages, "broken.png"));
    EXPECT_TRUE(mentions(messages, "no usable photo"));
    EXPECT_TRUE(fs::is_empty(out.path()));

    messages.clear();
    EXPECT_FALSE(importPackage(photos.path() / "absent", out.path(), 2, 1, messages));
    EXPECT_FALSE(messages.empty());
}

TEST(ImportPhotos, EditsPassTheSameFairnessChecks) {
    Photo photo;
    std::string why;
    testing::TempDir photos("import-one");
    ASSERT_TRUE(writePng(busyPicture(800, 600, 5), photos.path() / "a.png"));
    photo.image = loadPhoto(photos.path() / "a.png", why);
    ASSERT_EQ(photo.image.width, kPhotoSize);
    ASSERT_EQ(photo.image.height, kPhotoSize);
    ASSERT_TRUE(synthesiseDifferences(8, 0, 1, photo));
    for (const Difference& d : photo.differences) {
        const Rect& r = d.change.rect;
        EXPECT_EQ(r.x % 8, 0);
        EXPECT_EQ(r.y % 8, 0);
        EXPECT_GE(std::min(r.w, r.h), kPatchMin);
        EXPECT_LE(std::max(r.w, r.h), kPatchMax);
    }
}

}  // namespace
}  // namespace corvana::pack
