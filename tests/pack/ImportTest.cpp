// Importing a folder of the player's photos: usable ones become a checked package, bad files
// are skipped by name, and nothing else in the pack folder is touched.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <tuple>

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "EditFigures.h"
#include "EditGates.h"
#include "Import.h"
#include "Mats.h"
#include "Pack.h"
#include "Plist.h"
#include "Rng.h"
#include "TempDir.h"
#include "photos/PhotoFixtures.h"

namespace corvana::pack {
namespace {

namespace fs = std::filesystem;

// A busy picture (overlapping coloured discs and bars) like a real photo's texture; `scale`
// makes its things larger, for a picture that holds detail squares.
Image busyPicture(int width, int height, std::uint64_t seed, double scale = 1, int shapes = 260) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface);
    // Positions, sizes and colours are drawn from this one generator, so callers get different
    // pictures by passing different seeds.
    Rng rng({seed});
    cairo_set_source_rgb(cr, rng.unit(), rng.unit(), rng.unit());
    cairo_paint(cr);
    for (int i = 0; i < shapes; ++i) {
        cairo_set_source_rgb(cr, rng.unit(), rng.unit(), rng.unit());
        // Every third shape is a bar, starting with the first: of 260 shapes, 87 are bars and 173
        // are discs.
        if (i % 3 == 0) {
            cairo_rectangle(cr, rng.range(0, width), rng.range(0, height), scale * rng.range(4, 30),
                            scale * rng.range(4, 30));
        } else {
            // The angles are in radians: 0 to 7 goes past a full turn of about 6.28, so the arc
            // closes into a whole disc.
            cairo_arc(cr, rng.range(0, width), rng.range(0, height), scale * rng.range(3, 22), 0,
                      7);
        }
        cairo_fill(cr);
    }
    // The context goes first, as drawing is over, but the surface has to live until fromSurface
    // has read its pixels.
    cairo_destroy(cr);
    Image image = fromSurface(surface);
    cairo_surface_destroy(surface);
    return image;
}

// A few large things only: their edits fit the early levels' areas, not the last ones'.
Image largeThings(std::uint64_t seed) {
    constexpr int kSide = 740;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kSide, kSide);
    cairo_t* cr = cairo_create(surface);
    Rng rng({seed});
    cairo_set_source_rgb(cr, 0.45, 0.5, 0.4);
    cairo_paint(cr);
    for (int i = 0; i < 14; ++i) {
        cairo_set_source_rgb(cr, rng.unit(), rng.unit(), rng.unit());
        // Centres stay 80 pixels from the sides and radii go up to about 64, so the discs keep
        // clear of the border by some 16 pixels. They may still overlap one another.
        cairo_arc(cr, rng.range(80, kSide - 80), rng.range(80, kSide - 80), rng.range(52, 64), 0,
                  7);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    Image image = fromSurface(surface);
    cairo_surface_destroy(surface);
    return image;
}

// `count` busy photos of 500 × 500, enough between them to fill a package.
void writeBusyPhotos(const fs::path& dir, int count, std::uint64_t seed) {
    // Photo i uses seed + i, so the files of one call differ from each other. A failed ASSERT in
    // here returns from this helper and marks the test as failed, but the calling test goes on.
    for (int i = 0; i < count; ++i) {
        ASSERT_TRUE(writePng(busyPicture(500, 500, seed + static_cast<std::uint64_t>(i)),
                             dir / ("p" + std::to_string(i) + ".png")));
    }
}

void writeText(const fs::path& path, const std::string& text) {
    // The stream is a temporary, closed at the end of this statement, so the text is in the file
    // before the caller's next step.
    std::ofstream(path) << text;
}

// Matches a part of a line, so a test can look for a path, a reason or both joined, without fixing
// the whole wording.
bool mentions(const std::vector<std::string>& lines, const std::string& what) {
    for (const std::string& line : lines) {
        if (line.find(what) != std::string::npos) return true;
    }
    return false;
}

// The seed is the same for all callers, so the tests differ by their photos, package number and
// job count.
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
    // An empty result means there is no HEIC file to import. The test then goes on without it, and
    // the later check on phone.heic still holds, since it asks only that no message says the file
    // was skipped.
    if (!heic.empty()) {
        ASSERT_TRUE(writeFile(photos.path() / "phone.heic", heic));
    }
    // Keeping the first third leaves a file that starts like a proper JPEG and ends in the middle
    // of its data, so its opening bytes alone do not give it away.
    std::vector<std::uint8_t> cut = encodeJpeg(busyPicture(400, 400, 3), 92);
    cut.resize(cut.size() / 3);
    ASSERT_TRUE(writeFile(photos.path() / "cut.jpg", cut));
    writeText(photos.path() / "notes.jpg", "not a picture at all");
    ASSERT_TRUE(writePng(busyPicture(120, 90, 4), photos.path() / "thumb.png"));
    // Links that lead nowhere are skipped like unreadable files, wherever they sort.
    fs::create_symlink(photos.path() / "gone.jpg", photos.path() / "a-dangling.jpg");
    fs::create_symlink(photos.path() / "loop-b.jpg", photos.path() / "loop-a.jpg");
    fs::create_symlink(photos.path() / "loop-a.jpg", photos.path() / "loop-b.jpg");
    // What else a camera folder holds: an album, a pipe, links to devices, a video (sparse).
    fs::create_directory(photos.path() / "album");
    // Opening a pipe that has no writer blocks the reader, so an importer that opened this file as
    // it does a photo would hang. The link to /dev/zero is a similar trap, as reading it never
    // comes to an end.
    ASSERT_EQ(::mkfifo((photos.path() / "pipe.jpg").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", photos.path() / "zero.jpg");
    fs::create_symlink("/dev/null", photos.path() / "null.jpg");
    // resize_file needs an existing file, so an empty one is made first. It is then stretched to
    // 3,000,000,000 bytes, the 3000 MB that the message below must name, without writing them.
    std::ofstream(photos.path() / "video.mp4").close();
    fs::resize_file(photos.path() / "video.mp4", 3'000'000'000);
    writeText(out.path() / "readme.txt", "mine");

    std::vector<std::string> messages;
    ASSERT_EQ(importPackage(photos.path(), out.path(), options(4), messages),
              ImportOutcome::Written);
    for (const char* skipped :
         {"notes.jpg", "cut.jpg", "thumb.png", "a-dangling.jpg", "loop-a.jpg", "loop-b.jpg"}) {
        EXPECT_TRUE(mentions(messages, "skipped " + (photos.path() / skipped).string())) << skipped;
    }
    const std::pair<const char*, const char*> said[] = {{"album", "a folder"},
                                                        {"pipe.jpg", "a pipe"},
                                                        {"zero.jpg", "a device"},
                                                        {"null.jpg", "a device"},
                                                        {"video.mp4", "too big a file (3000 MB"}};
    // The reason must follow the path and a colon directly, so a reason given for another file
    // does not satisfy the check.
    for (const auto& [name, word] : said) {
        EXPECT_TRUE(mentions(messages, "skipped " + (photos.path() / name).string() + ": " + word))
            << name;
    }
    for (const char* used : {"holiday.png", "garden.jpg", "beach.webp", "phone.heic"})
        EXPECT_FALSE(mentions(messages, "skipped " + (photos.path() / used).string())) << used;

    std::vector<std::string> errors, figures;
    // Both checks add to the same list, so the one expectation below covers the files' structure
    // and the quality of the edits.
    checkPackages(out.path(), {4}, errors);
    checkEdits(out.path(), {4}, errors, figures);
    EXPECT_TRUE(errors.empty()) << errors.front();
    const EditFigures measured = measureEdits(out.path(), 4);
    // 8 levels × 3 images × 5 patches: 120 patches have to be found and measured.
    EXPECT_EQ(measured.patches, kLevels * kImages * kPatches);
    EXPECT_GE(measured.edgeShare(), kOutlineShare);
    EXPECT_GE(measured.minArea, kImportAreaMin * 0.8);  // measured on the JPEG files
    EXPECT_LE(measured.maxArea, kImportAreaMax);

    // Only pack names were written; the player's own file is as it was.
    int files = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(out.path())) {
        const std::string name = entry.path().filename().string();
        ++files;
        // rfind with position 0 can match only at the start of the name, so this asks whether the
        // name begins with w4l.
        EXPECT_TRUE(name == "readme.txt" || name == "w4.plist" || name.rfind("w4l", 0) == 0)
            << name;
    }
    // The 2 are readme.txt and the plist. Each density adds 8 × 3 photos with 1 + 5 files apiece,
    // which is 144; two densities would make 290 files in all.
    EXPECT_EQ(files, 2 + int(std::size(format::kDensities)) * kLevels * kImages * (1 + kPatches));
    std::ifstream readme(out.path() / "readme.txt");
    std::string text;
    std::getline(readme, text);
    EXPECT_EQ(text, "mine");
}

// Whose edit masks (photo-sized) a photo file's shows have made so far.
struct ShownPhoto {
    // The unscrambled file serves as the photo's identity, because the pack's file names tell only
    // the level and the place in it.
    std::vector<std::uint8_t> bytes;
    // One byte for each photo pixel, non-zero where an edit in an earlier show changed it. It
    // grows with each show and is not cleared.
    cv::Mat edited;
};

TEST(ImportPhotos, APhotoShownAgainChangesOtherThingsAndALargeOneGivesDetails) {
    testing::TempDir photos("import-repeat");
    testing::TempDir out("import-repeat-out");
    writeBusyPhotos(photos.path(), 4, 60);
    // Together with the four busy photos this makes five files. The larger size and scale leave
    // shapes big enough to edit when a part of the picture is used as a photo.
    ASSERT_TRUE(writePng(busyPicture(1500, 1200, 70, 2.5, 370), photos.path() / "large.png"));
    std::vector<std::string> messages;
    ASSERT_EQ(importPackage(photos.path(), out.path(), options(5), messages),
              ImportOutcome::Written)
        << messages.back();
    std::map<std::string, std::string> corners;
    std::string error;
    ASSERT_TRUE(readPlist(out.path() / plistName(5), corners, error)) << error;
    // Axis 1 is x and axis 2 is y. The plist holds its numbers as text, and a missing key makes
    // at() throw, which fails the test.
    const auto corner = [&](int level, int image, int patch, int axis) {
        return std::stoi(corners.at(patchKey(level, image, patch, axis)));
    };
    // A photo is the same file wherever it is shown: its bytes tell which it is. Each patch is
    // told by its bytes and its place on that photo.
    std::vector<ShownPhoto> seen;
    // The place is part of the key, so equal patch bytes at two different corners, or on two
    // different photos, do not count as a repeat.
    std::set<std::tuple<std::size_t, int, int, std::vector<std::uint8_t>>> patches;
    int shows = 0;
    for (int level = 1; level <= kLevels; ++level) {
        for (int image = 1; image <= kImages; ++image) {
            bool ok = false;
            const auto bytes = readUnscrambled(out.path(), photoName(5, level, image), ok);
            ASSERT_TRUE(ok);
            const Image photo = decodeJpeg(bytes, error);
            ASSERT_FALSE(photo.empty());
            auto at = std::find_if(seen.begin(), seen.end(),
                                   [&](const ShownPhoto& s) { return s.bytes == bytes; });
            if (at == seen.end()) {
                seen.push_back({bytes, cv::Mat::zeros(kPhotoSize, kPhotoSize, CV_8U)});
                // push_back may move the vector's storage, which invalidates iterators, so the
                // position is taken anew after it.
                at = seen.end() - 1;
            }
            const auto which = static_cast<std::size_t>(at - seen.begin());
            cv::Mat edited = cv::Mat::zeros(kPhotoSize, kPhotoSize, CV_8U);
            for (int s = 1; s <= kPatches; ++s) {
                const auto patchBytes =
                    readUnscrambled(out.path(), patchName(5, level, image, s), ok);
                ASSERT_TRUE(ok);
                const int x = corner(level, image, s, 1), y = corner(level, image, s, 2);
                // emplace reports false in second when the same key is already in the set, which
                // is how a repeated patch is caught.
                EXPECT_TRUE(patches.emplace(which, x, y, patchBytes).second)
                    << "patch " << s << " of level " << level << " image " << image
                    << " is an earlier patch again";
                const Image patch = decodeJpeg(patchBytes, error);
                const cv::Rect r(x, y, patch.width, patch.height);
                // edited(r) is a view into the full mask, so the patch's mask is written at its
                // place on the photo. The rectangle has to lie inside the photo, or OpenCV throws.
                edited(r) |= editMask(matView(photo)(r), matView(patch));
            }
            // The five patches are first gathered in a mask of their own and compared with the
            // earlier shows before being merged. Merged first, the mask would overlap with itself
            // and the check would fail each time.
            EXPECT_EQ(cv::countNonZero(edited & at->edited), 0)
                << "level " << level << " image " << image << " edits a thing changed before";
            at->edited |= edited;
            ++shows;
        }
    }
    // Five files, more photos: the large one's detail squares are photos of their own.
    EXPECT_GT(seen.size(), 5u);
    EXPECT_LT(seen.size(), static_cast<std::size_t>(shows));  // so some did repeat
}

TEST(ImportPhotos, SpreadsThePhotosEvenlyAndNeverShowsOneTwiceInALevel) {
    testing::TempDir photos("import-spread");
    testing::TempDir out("import-spread-out");
    // One even grey holds nothing to edit, yet the file is a valid photo of sufficient size. It
    // therefore counts among the usable ones and drops out only when edits are tried.
    Image flat{400, 400, std::vector<std::uint8_t>(400 * 400 * 3, 128)};
    ASSERT_TRUE(writePng(flat, photos.path() / "a-wall.png"));
    writeBusyPhotos(photos.path(), 5, 20);
    std::vector<std::string> messages;
    ASSERT_EQ(importPackage(photos.path(), out.path(), options(6, 3), messages),
              ImportOutcome::Written);
    EXPECT_TRUE(mentions(messages, "a-wall.png cannot give five good edits"));
    EXPECT_TRUE(mentions(messages, "used 5 of 6 usable photos; no five good edits in a-wall.png"));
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
            // For a photo not seen before, at is the end, so the index equals the old size, which
            // is just the slot the push_back below fills. It must be worked out before that call,
            // which may invalidate the iterators.
            const auto index = static_cast<std::size_t>(at - seen.begin());
            if (at == seen.end()) {
                seen.push_back(bytes);
                shows.push_back(0);
            }
            ++shows[index];
            // The index is looked up among this level's earlier images before it is added, so the
            // expected count is 0.
            EXPECT_EQ(std::count(inLevel.begin(), inLevel.end(), index), 0) << "level " << level;
            inLevel.push_back(index);
        }
    }
    // The 24 places are shared by five photos, 4.8 each on average, so an even spread means four
    // or five shows apiece. The check below leaves room for a gap of two.
    EXPECT_EQ(seen.size(), 5u);
    // The wall's turns go to the others, each level taking whoever it may that is shown least.
    EXPECT_LE(*std::max_element(shows.begin(), shows.end()) -
                  *std::min_element(shows.begin(), shows.end()),
              2);
}

TEST(ImportPhotos, PhotosThePackageWasFullWithoutAreNotCalledFailures) {
    testing::TempDir photos("import-many");
    testing::TempDir out("import-many-out");
    // 8 × 3 = 24 photos fill the package without repeating one, so three of the 27 are left over.
    // These must be reported as not needed, not as photos that gave no good edits.
    writeBusyPhotos(photos.path(), kLevels * kImages + 3, 100);
    std::vector<std::string> messages;
    ASSERT_EQ(importPackage(photos.path(), out.path(), options(7, 4), messages),
              ImportOutcome::Written);
    EXPECT_TRUE(mentions(messages, "used 24 of 27 usable photos; 3 not needed")) << messages.back();
    EXPECT_FALSE(mentions(messages, "no five good edits in"));
}

TEST(ImportPhotos, RefusesAFolderWithoutUsablePhotos) {
    testing::TempDir photos("import-empty");
    testing::TempDir out("import-empty-out");
    std::vector<std::string> messages;
    EXPECT_EQ(importPackage(photos.path(), out.path() / "pack", options(2), messages),
              ImportOutcome::NoUsablePhoto);
    EXPECT_TRUE(mentions(messages, "no usable photo"));

    // The text starts with the PNG signature, so the file looks like a PNG by its first bytes and
    // fails only when the rest is read.
    writeText(photos.path() / "broken.png", "\x89PNG\r\n\x1a\n garbage");
    fs::create_symlink(photos.path() / "gone.jpg", photos.path() / "dangling.jpg");
    // Without this, lines from the first call could satisfy the checks on the second.
    messages.clear();
    EXPECT_EQ(importPackage(photos.path(), out.path() / "pack", options(2), messages),
              ImportOutcome::NoUsablePhoto);
    EXPECT_TRUE(mentions(messages, "broken.png"));
    EXPECT_TRUE(mentions(messages, "dangling.jpg"));
    EXPECT_TRUE(mentions(messages, "no usable photo"));
    EXPECT_TRUE(fs::is_empty(out.path()));  // not even the pack folder was made

    messages.clear();
    // A folder that cannot be read is a different outcome from one that was read and held no
    // usable photo.
    EXPECT_EQ(importPackage(photos.path() / "absent", out.path(), options(2), messages),
              ImportOutcome::Failed);
    EXPECT_TRUE(mentions(messages, "cannot read the folder"));
}

// Three bands along the longer side: red, green, blue. The centre crop is all green.
Image bands(int width, int height) {
    // The pixels start at zero, so setting a single channel below gives a pure colour.
    Image image{width, height,
                std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 3)};
    const bool tall = height > width;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The band number, 0 to 2, doubles as the colour channel. With a height of 60,000,
            // rows 20,000 to 39,999 are green, and a centre square of 200 rows, 29,900 to 30,099,
            // lies well inside them. A square picture is banded from left to right.
            const int band = tall ? y * 3 / height : x * 3 / width;
            image.at(x, y)[band] = 230;
        }
    }
    return image;
}

TEST(ImportPhotos, APhotoOfAnyShapeWithinTheLimitsComesInOrIsRefusedWithAReason) {
    testing::TempDir photos("import-shapes");
    struct Case {
        const char* name;
        int width, height;
        const char* refused;  // the reason, or null when it comes in
    };
    // The cases stretch the longer side and the pixel count, 720 × 40,000 being 28.8 million, and
    // bracket the smallest shorter side: 190 comes in, 184 does not. The tallest JPEG stays under
    // the format's limit of 65,535 pixels a side.
    const Case cases[] = {{"tall.jpg", 200, 60000, nullptr},
                          {"tall-29mp.jpg", 720, 40000, nullptr},
                          {"wide.png", 40000, 190, nullptr},
                          {"narrow.jpg", 184, 3000, "too small"}};
    for (const Case& c : cases) {
        const fs::path file = photos.path() / c.name;
        const Image picture = bands(c.width, c.height);
        ASSERT_TRUE(writeFile(
            file, file.extension() == ".png" ? testing::pngOf(picture) : encodeJpeg(picture, 90)));
        std::string why;
        std::vector<std::string> notes;
        const Image loaded = loadPhoto(file, why, notes);
        if (c.refused) {
            EXPECT_TRUE(loaded.empty()) << c.name;
            EXPECT_NE(why.find(c.refused), std::string::npos) << c.name << ": " << why;
            continue;
        }
        ASSERT_EQ(loaded.width, kPhotoSize) << c.name << ": " << why;
        ASSERT_EQ(loaded.height, kPhotoSize) << c.name;
        // Two opposite corners and the middle must be green. Red or blue at a corner would mean
        // the crop was off centre or the whole length had been squeezed in. The limits leave room
        // for JPEG losses and scaling around 230 and 0.
        for (const auto& [x, y] : {std::pair{5, 5}, {185, 185}, {364, 364}}) {
            const std::uint8_t* p = loaded.at(x, y);
            EXPECT_TRUE(p[1] > 200 && p[0] < 30 && p[2] < 30) << c.name << " at " << x << ", " << y;
        }
    }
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
    // The edits are measured against this copy, which stays the same while photo is handed to
    // synthesiseDifferences twice.
    const Image original = photo.image;
    for (const int level : {1, 8}) {
        ASSERT_TRUE(synthesiseDifferences(level, 0, 1, importRegions(photo.image), photo));
        double minArea = 0, maxArea = 0;
        importAreaRange(level, minArea, maxArea);
        int offEdges = 0;
        for (const Difference& d : photo.differences) {
            const Rect& r = d.change.rect;
            // A corner on a multiple of 8 makes the patch's JPEG blocks line up with those of the
            // photo beneath it.
            EXPECT_EQ(r.x % 8, 0);
            EXPECT_EQ(r.y % 8, 0);
            EXPECT_GE(std::min(r.w, r.h), kPatchMin);
            EXPECT_LE(std::max(r.w, r.h), kPatchMax);
            // A fresh copy for each difference, so that the covered area belongs to this edit
            // alone and not to the ones pasted before it.
            Image changed = original;
            changed.paste(d.patch, r.x, r.y);
            const double covered = cv::countNonZero(editMask(matView(original), matView(changed))) /
                                   double(kPhotoSize * kPhotoSize);
            EXPECT_GE(covered, minArea) << level;
            EXPECT_LE(covered, maxArea) << level;
            // The comparison yields 0 or 1, so the sum counts the edits whose outline ratio is
            // under the limit. One such edit is tolerated in each level's set.
            offEdges += editOutlineRatio(original, changed, r) < kOutlineRatio;
        }
        EXPECT_LE(offEdges, 1) << level;
    }
}

// Every entry under `dir` and its bytes: what a failed import must leave as it was.
using Snapshot = std::map<std::string, std::vector<std::uint8_t>>;

Snapshot snapshot(const fs::path& dir) {
    Snapshot files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir)) {
        bool ok = entry.is_regular_file();
        // Folders and other entries that are not regular files are kept with empty contents, so
        // one that appears or disappears still changes the snapshot. The paths are relative to
        // dir, which makes them comparable between calls.
        files[fs::relative(entry.path(), dir).string()] =
            ok ? readFile(entry.path(), ok) : std::vector<std::uint8_t>{};
    }
    return files;
}

// A pack holding an older package 3, another package's file and the player's own.
void fillOldPack(const fs::path& pack) {
    // This creates the pack folder too, as the parent of sub. The contents are short plain texts,
    // so a file that was replaced by a real photo or plist shows up in a snapshot.
    fs::create_directories(pack / "sub");
    writeText(pack / photoName(3, 1, 1), "old photo");
    writeText(pack / patchName(3, 8, 3, 5), "old patch");
    writeText(pack / plistName(3), "old data");
    writeText(pack / photoName(1, 1, 1), "another package");
    writeText(pack / "sub" / "readme.txt", "mine");
}

// A small tmpfs for the pack, when this machine lets the test mount one (it needs root).
class SmallDisk {
  public:
    // A refused mount does not throw. It is remembered, and the test asks mounted() to decide
    // whether to skip the case.
    SmallDisk(const fs::path& at, const char* size) : m_at(at) {
        fs::create_directories(at);
        const std::string options = std::string("size=") + size;
        m_mounted = ::mount("tmpfs", at.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~SmallDisk() {
        // MNT_DETACH takes the mount out of the tree at once, even if something still has a file
        // open on it.
        if (m_mounted) ::umount2(m_at.c_str(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }
    // Remounting keeps what is already on the disk, so a pack can be written first and then made
    // unwritable.
    bool makeReadOnly() {
        return ::mount(nullptr, m_at.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

  private:
    fs::path m_at;
    bool m_mounted = false;
};

TEST(ImportPhotos, AFailedImportLeavesEveryByteOfThePack) {
    testing::TempDir work("import-fail");
    const fs::path flat = work.path() / "flat", large = work.path() / "large",
                   good = work.path() / "good";
    for (const fs::path& dir : {flat, large, good}) fs::create_directories(dir);
    ASSERT_TRUE(writePng(Image{400, 400, std::vector<std::uint8_t>(400 * 400 * 3, 128)},
                         flat / "wall.png"));
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(writePng(largeThings(40 + i), large / ("large" + std::to_string(i) + ".png")));
    }
    writeBusyPhotos(good, 6, 8);
    struct Case {
        const char* what;
        fs::path photos;
        const char* disk;  // a tmpfs of this size for the pack, or none
        bool readOnly;
        const char* reason;
    };
    const Case cases[] = {
        {"one photo without five edits", flat, nullptr, false, "no photo holds"},
        // Levels 1 to 5 are made before levels 6 to 8 find no photo.
        {"a package that fails in its last levels", large, nullptr, false, "for w3l8i3.jpg"},
        {"a full disk", good, "64k", false, "cannot write"},
        {"a read-only pack", good, "1m", true, "Read-only file system"},
    };
    for (const Case& c : cases) {
        const fs::path place = work.path() / "place";
        std::optional<SmallDisk> disk;
        // Without a disk size, place is an ordinary folder, which fillOldPack creates along with
        // the pack.
        if (c.disk) {
            disk.emplace(place, c.disk);
            if (!disk->mounted()) {
                std::printf("%s: skipped, no tmpfs can be mounted here\n", c.what);
                continue;
            }
        }
        // The pack sits one level below the mount point, so a working folder made beside it is on
        // the same small disk and is seen by the snapshot of place.
        const fs::path pack = place / "pack";
        fillOldPack(pack);
        // This has to come after fillOldPack, which could not write its files to a read-only disk.
        if (c.readOnly && !disk->makeReadOnly()) ADD_FAILURE() << "cannot remount read-only";
        const Snapshot before = snapshot(place);  // the pack and nothing beside it
        std::vector<std::string> messages;
        EXPECT_EQ(importPackage(c.photos, pack, options(3), messages), ImportOutcome::Failed)
            << c.what;
        EXPECT_TRUE(mentions(messages, c.reason)) << c.what << ": " << messages.back();
        // Comparing the whole of place also catches a working folder left behind next to an
        // untouched pack.
        EXPECT_TRUE(snapshot(place) == before) << c.what;
        // The disk is unmounted before the folder is removed: remove_all cannot delete a mount
        // point in use, nor the files on a read-only disk.
        disk.reset();
        fs::remove_all(place);
    }
}

TEST(ImportPhotos, ACancelledImportStopsSoonAndLeavesEveryByteOfThePack) {
    testing::TempDir work("import-cancel");
    const fs::path photos = work.path() / "photos";
    fs::create_directories(photos);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(writePng(busyPicture(480, 420, 50 + static_cast<std::uint64_t>(i)),
                             photos / ("p" + std::to_string(i) + ".png")));
    }
    // One job runs on the caller's thread; two cancel from a thread of the import's own.
    for (int jobs : {1, 2}) {
        const fs::path pack = work.path() / "pack";
        fillOldPack(pack);
        // This takes in the photo folder as well as the pack, so the import must leave its source
        // alone too.
        const Snapshot before = snapshot(work.path());
        std::atomic<bool> cancel{false};
        std::atomic<int> madeAfterCancel{0};
        ImportOptions o = options(3, jobs);
        o.cancel = &cancel;
        // The first report sets the flag, and each later one is counted. With one job no further
        // report may come; with two, the other thread may finish the photo it had begun, so one is
        // allowed. The variables are atomic because the reports may come from the import's
        // threads.
        o.progress = [&](const ImportProgress&) {
            if (cancel) ++madeAfterCancel;
            cancel = true;
        };
        std::vector<std::string> messages;
        EXPECT_EQ(importPackage(photos, pack, o, messages), ImportOutcome::Cancelled)
            << jobs << " jobs";
        // Photos already being made may finish; no new one starts.
        EXPECT_LT(madeAfterCancel.load(), jobs) << jobs << " jobs";
        EXPECT_TRUE(snapshot(work.path()) == before) << jobs << " jobs";
        // The next round begins with a newly filled pack, so the first run cannot affect its
        // result.
        fs::remove_all(pack);
    }
}

TEST(ImportPhotos, AKilledImportLeavesTheOldPackageOrTheNewOne) {
    testing::TempDir photos("import-kill");
    testing::TempDir place("import-kill-out");
    writeBusyPhotos(photos.path(), 6, 30);
    const fs::path pack = place.path() / "pack";
    fillOldPack(pack);
    // The working folder lies beside the pack and not inside it. The moments below watch it to
    // tell how far the import has come.
    const fs::path staging = place.path() / ".pack.import-w3";
    const auto oldPack = snapshot(pack);
    // The files are passed by value, so the caller's snapshot is not altered. Names starting with
    // w3 at the top of the pack are dropped, which leaves the files that package 3 does not own.
    const auto withoutPackage = [](Snapshot files) {
        std::erase_if(files, [](const auto& entry) { return entry.first.rfind("w3", 0) == 0; });
        return files;
    };
    // Killed while the photos are read, while the package's files are written, and once its
    // last file is there (the copy then made durable and swapped in); last, left to finish.
    const std::vector<std::function<bool()>> moments = {
        [&] { return fs::exists(staging); },
        [&] { return fs::exists(staging / photoName(3, 1, 1)); },
        [&] { return fs::exists(staging / plistName(3)); },
        [] { return false; },
    };
    // Neither the pack nor the working folder is reset between moments, so an import may start
    // with what a killed one left and has to cope with it.
    for (std::size_t m = 0; m < moments.size(); ++m) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child runs the import and leaves through _exit, which skips destructors and exit
        // handlers. A normal return would let it carry on with the test and clean up folders the
        // parent still needs.
        if (child == 0) {
            cv::setNumThreads(0);  // OpenCV's thread pool did not come through the fork
            std::vector<std::string> messages;
            ::_exit(importPackage(photos.path(), pack, options(3), messages) ==
                            ImportOutcome::Written
                        ? 0
                        : 1);
        }
        int status = 0;
        bool killed = false;
        // With WNOHANG, waitpid returns 0 while the child is running. The loop ends either when
        // the child finishes by itself, with its status stored, or after the kill, when the second
        // waitpid collects it.
        while (::waitpid(child, &status, WNOHANG) == 0) {
            if (moments[m]()) {
                ::kill(child, SIGKILL);
                ::waitpid(child, &status, 0);
                killed = true;
                break;
            }
            ::usleep(200);
        }
        // The first two moments come early enough that the kill must land. The third may be
        // missed, since the import can end between two polls, and the fourth lets it finish.
        EXPECT_TRUE(killed || m >= 2) << "moment " << m << " came after the import ended";
        // The pack must exist under its own name whenever the kill came, as snapshot throws on a
        // missing folder.
        const Snapshot after = snapshot(pack);
        EXPECT_TRUE(withoutPackage(after) == withoutPackage(oldPack)) << "moment " << m;
        // Any change to the pack means the new package is in place, and then it must pass the full
        // check. A mixture of old and new files is not accepted.
        if (after != oldPack) {
            std::vector<std::string> errors;
            checkPackages(pack, {3}, errors);
            EXPECT_TRUE(errors.empty()) << "moment " << m << ": " << errors.front();
        }
        if (!killed) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            EXPECT_FALSE(fs::exists(staging));  // what the killed ones left is gone too
            // oldPack was taken before the first moment, so this also holds if an earlier, killed
            // import had already put the new package in place.
            EXPECT_TRUE(after != oldPack);
        }
    }
}

}  // namespace
}  // namespace corvana::pack
