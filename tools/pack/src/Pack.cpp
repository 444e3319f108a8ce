/*
 * Generates packs on several threads, checks a pack on disk and draws a preview sheet of one
 * level. Generation hands out photos by number, collects the patch corners of each package in
 * memory and writes the data files only after the photos are finished without an error. Checking
 * goes the other way: it reads the scrambled files back, decodes them and compares their sizes and
 * corners, adding lines to `errors` and carrying on, so that one run reports many faults. Checks
 * and preview share the corner lookup, where a negative number means no usable position.
 */
#include "Pack.h"

#include <atomic>
#include <charconv>
#include <map>
#include <mutex>
#include <numeric>
#include <system_error>
#include <thread>

#include "EditFigures.h"
#include "EditGates.h"
#include "PackIndex.h"
#include "Plist.h"
#include "Scramble.h"
#include "media/media.h"

namespace corvana::pack {

namespace fs = std::filesystem;

// `errors` should be empty on entry: a line already in it makes this answer false and leaves the
// data files unwritten, even when the photos succeed.
bool generatePackages(const fs::path& out, std::uint32_t seed, int jobs,
                      const std::vector<int>& packages, std::vector<std::string>& errors) {
    std::error_code ec;
    fs::create_directories(out, ec);
    // The folder's existence decides, not `ec`, so a folder that was already there is fine.
    if (!fs::is_directory(out)) {
        errors.push_back("cannot create " + out.string());
        return false;
    }
    const int perPackage = kLevels * kImages;
    const int total = static_cast<int>(packages.size()) * perPackage;
    // Sized before the threads start and never resized. Each task fills only its own level and
    // image within one slot, so the threads write here without a lock.
    std::vector<PatchCorners> corners(packages.size());
    std::atomic<int> next{0};
    std::mutex errorsMutex;
    // Every photo is seeded by its own numbers, so the thread that draws it does not matter.
    auto work = [&] {
        std::vector<std::string> local;
        // The atomic increment gives each number to one thread only; a thread stops once its
        // number reaches `total`.
        for (int task = next++; task < total; task = next++) {
            const auto slot = static_cast<std::size_t>(task / perPackage);
            const int package = packages[slot];
            // Evaluated left to right. With 8 levels of 3 images, task 29 falls in slot 1: 29 % 24
            // = 5, 5 / 3 + 1 gives level 2, and 29 % 3 + 1 gives image 3.
            const int level = task % perPackage / kImages + 1;
            const int image = task % kImages + 1;
            Photo photo;
            std::string error;
            if (!makeScenePhoto(package, level, image, seed, photo, error)) {
                local.push_back(error);
                // A failed photo does not end the loop, so the remaining ones are still tried and
                // their errors reported in the same run.
                continue;
            }
            // The result can be ignored because each failure in there also adds a line to `local`.
            writePhotoFiles(out, package, level, image, photo, corners[slot], local);
        }
        // Each thread takes the lock once, after its last task. The order of the lines in `errors`
        // therefore depends on which thread finishes first.
        const std::lock_guard lock(errorsMutex);
        errors.insert(errors.end(), local.begin(), local.end());
    };
    std::vector<std::thread> threads;
    // Counts from 1 because the calling thread works too: 4 jobs start 3 threads, while 1, 0 or a
    // negative number starts none.
    for (int j = 1; j < std::max(1, jobs); ++j) threads.emplace_back(work);
    work();
    // After the joins no other thread touches `errors` or `corners`, so both are used below
    // without the lock.
    for (std::thread& thread : threads) thread.join();
    // With a photo missing, its corners would still be zeros, so no data file is written at all.
    if (!errors.empty()) return false;
    for (std::size_t slot = 0; slot < packages.size(); ++slot) {
        if (!writePackageData(out, packages[slot], corners[slot])) {
            errors.push_back("cannot write " + (out / plistName(packages[slot])).string());
        }
    }
    return errors.empty();
}

bool generatePack(const fs::path& out, std::uint32_t seed, int jobs,
                  std::vector<std::string>& errors) {
    // The three results are stored before being combined; joining the calls with && would skip the
    // later steps after a failure and hide their errors.
    const bool photos = generatePackages(out, seed, jobs, allPackages(), errors);
    const bool media = generateMedia(out, seed, jobs, errors);
    const bool index = writePackIndex(out);
    if (!index) errors.push_back("cannot write " + (out / format::kPackIndexName).string());
    return photos && media && index;
}

namespace {

// The data file's x or y of a patch; -1 when the key is missing or not a whole number.
int corner(const std::map<std::string, std::string>& entries, int level, int image, int patch,
           int axis) {
    // Axis 1 is x and axis 2 is y, the same numbering writePackageData uses for its keys.
    const auto found = entries.find(patchKey(level, image, patch, axis));
    if (found == entries.end()) return -1;
    const std::string& text = found->second;
    int value = -1;
    // The number must take up the whole text: "12px" stops at the p and gives -1, as do an empty
    // text and a value too large for int. "-5" does parse and is returned, so callers test for
    // below zero, not for -1 alone.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() ? value : -1;
}

std::string describe(const Rect& r) {
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.w) +
           " × " + std::to_string(r.h) + ")";
}

// Reads, unscrambles and checks one JPEG asset; answers its size, or false with a fault noted.
bool checkJpeg(const fs::path& dir, const std::string& name, int& width, int& height,
               std::vector<std::string>& errors) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!readUnscrambled(dir, name, bytes, error)) {
        errors.push_back(name + ": " + error);
        return false;
    }
    // Tested before decoding so that a wrong key gets its own message instead of a general decoder
    // error.
    if (!jpegHeaderIntact(bytes)) {
        errors.push_back(name + ": not a JPEG after unscrambling (scrambled with another key?)");
        return false;
    }
    const Image image = decodeJpeg(bytes, error);
    if (image.empty()) {
        errors.push_back(name + ": broken JPEG (" + error + ")");
        return false;
    }
    // The size is set only on success; after a false answer the caller's values are unchanged.
    width = image.width;
    height = image.height;
    return true;
}

// The double-density twin of a picture of `width` × `height` (0 × 0: its size unknown).
void checkDoubleJpeg(const fs::path& dir, const std::string& name, int width, int height,
                     std::vector<std::string>& errors) {
    constexpr int kScale = format::pixelsPerPoint(format::Density::Double);
    int w = 0, h = 0;
    // The file is read and decoded even when the expected size is unknown; only the comparison is
    // skipped then. checkJpeg has already noted its own faults.
    if (!checkJpeg(dir, name, w, h, errors) || width == 0) return;
    if (w != width * kScale || h != height * kScale) {
        errors.push_back(name + ": " + std::to_string(w) + " × " + std::to_string(h) + ", not " +
                         std::to_string(width * kScale) + " × " + std::to_string(height * kScale));
    }
}

}  // namespace

void checkPackages(const fs::path& dir, const std::vector<int>& packages,
                   std::vector<std::string>& errors) {
    for (int p : packages) {
        std::map<std::string, std::string> entries;
        std::string error;
        const bool haveData = readPlist(dir / plistName(p), entries, error);
        // Noted once per package. The pictures are still checked, but without corners the
        // rectangle tests are skipped.
        if (!haveData) errors.push_back(plistName(p) + ": " + error);
        for (int l = 1; l <= kLevels; ++l) {
            for (int i = 1; i <= kImages; ++i) {
                int w = 0, h = 0;
                const std::string photo = photoName(p, l, i);
                // The size is compared only after a successful decode, so a broken photo gets one
                // line and not a second one about 0 × 0.
                if (checkJpeg(dir, photo, w, h, errors) && (w != kPhotoSize || h != kPhotoSize)) {
                    errors.push_back(photo + ": " + std::to_string(w) + " × " + std::to_string(h) +
                                     ", not 370 × 370");
                }
                checkDoubleJpeg(dir, photoName(p, l, i, format::Density::Double), kPhotoSize,
                                kPhotoSize, errors);
                // Patches of this photo that have both a size and a corner. It starts afresh for
                // each photo, since patches of different photos cannot collide.
                std::vector<std::pair<int, Rect>> rects;
                for (int s = 1; s <= kPatches; ++s) {
                    const std::string patch = patchName(p, l, i, s);
                    Rect r;
                    // When this fails, the double-density twin is passed 0 × 0: it is still
                    // decoded, but there is no size to hold it to.
                    const bool read = checkJpeg(dir, patch, r.w, r.h, errors);
                    // Its rectangle is this one's, doubled: the checks below hold for both.
                    checkDoubleJpeg(dir, patchName(p, l, i, s, format::Density::Double),
                                    read ? r.w : 0, read ? r.h : 0, errors);
                    if (!read || !haveData) continue;
                    r.x = corner(entries, l, i, s, 1);
                    r.y = corner(entries, l, i, s, 2);
                    if (r.x < 0 || r.y < 0) {
                        errors.push_back(plistName(p) + ": no valid corner for " + patch);
                        continue;
                    }
                    // An edge exactly at kPhotoSize is allowed. A rectangle beyond it is reported
                    // but still goes on to the overlap test.
                    if (r.right() > kPhotoSize || r.bottom() > kPhotoSize) {
                        errors.push_back(patch + ": rectangle " + describe(r) +
                                         " leaves the photo");
                    }
                    for (const auto& [other, o] : rects) {
                        // The comparisons are strict, so a patch whose x equals the other's
                        // right() only touches it and does not count as overlapping.
                        const bool overlap = r.x < o.right() && o.x < r.right() &&
                                             r.y < o.bottom() && o.y < r.bottom();
                        if (overlap) {
                            errors.push_back(patch + ": rectangle " + describe(r) +
                                             " overlaps patch " + std::to_string(other) + " " +
                                             describe(o));
                        }
                    }
                    // Added after the loop, so a patch is never compared with itself and each pair
                    // is reported once.
                    rects.emplace_back(s, r);
                }
            }
        }
    }
}

void checkPackIndex(const fs::path& dir, std::vector<std::string>& errors) {
    const std::string name = format::kPackIndexName;
    std::string error;
    std::vector<std::uint8_t> bytes;
    // The index is compared byte for byte with the text this build produces, so even a difference
    // in spacing is a fault.
    if (!readFile(dir / name, bytes, error)) {
        errors.push_back(name + ": " + error);
    } else if (std::string(bytes.begin(), bytes.end()) != format::packIndexJson()) {
        errors.push_back(name + ": not this build's (corvana-pack generate writes it)");
    }
}

void checkPack(const fs::path& dir, std::vector<std::string>& errors,
               std::vector<std::string>* figures) {
    if (!fs::is_directory(dir)) {
        errors.push_back(dir.string() + ": not a directory");
        // Going on would add a line for each file the folder cannot hold.
        return;
    }
    checkPackages(dir, allPackages(), errors);
    checkPackIndex(dir, errors);
    std::vector<std::string> lines;
    // The edit checks run whether or not the caller wants figures; without `figures` the lines are
    // dropped.
    checkEdits(dir, allPackages(), errors, lines);
    if (figures) figures->insert(figures->end(), lines.begin(), lines.end());
    checkMedia(dir, errors);
}

// A photo that cannot be read or decoded fails the whole preview and no PNG is written.
bool previewLevel(const fs::path& dir, int package, int level, const fs::path& png,
                  std::string& error) {
    constexpr int kGap = 12;
    std::map<std::string, std::string> entries;
    if (!readPlist(dir / plistName(package), entries, error)) {
        error = plistName(package) + ": " + error;
        return false;
    }
    // A gap on both sides of each photo: three of 370 with four gaps of 12 make 1158 wide, and the
    // height is 370 + 24 = 394.
    const int width = kImages * kPhotoSize + (kImages + 1) * kGap;
    const int height = kPhotoSize + 2 * kGap;
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.24);
    cairo_paint(cr);
    bool ok = true;
    for (int i = 1; i <= kImages && ok; ++i) {
        std::vector<std::uint8_t> bytes;
        const std::string photoFile = photoName(package, level, i);
        Image photo;
        if (readUnscrambled(dir, photoFile, bytes, error)) photo = decodeJpeg(bytes, error);
        if (photo.empty()) {
            error = photoFile + ": " + error;
            ok = false;
            break;
        }
        // Copied before any patch is pasted, because the edit outlines come from comparing the two
        // pictures.
        const Image original = photo;
        std::vector<Rect> rects;
        for (int s = 1; s <= kPatches; ++s) {
            // A patch that cannot be shown is left out; `check` names it.
            std::string unused;
            Image patch;
            if (readUnscrambled(dir, patchName(package, level, i, s), bytes, unused)) {
                patch = decodeJpeg(bytes, unused);
            }
            const Rect r{corner(entries, level, i, s, 1), corner(entries, level, i, s, 2),
                         patch.width, patch.height};
            // Leaves out patches that did not decode as well as those whose corner is missing or
            // negative.
            if (patch.empty() || r.x < 0 || r.y < 0) continue;
            photo.paste(patch, r.x, r.y);
            rects.push_back(r);
        }
        // Photo 2 starts at 12 + 382 = 394.
        const double left = kGap + (i - 1) * (kPhotoSize + kGap);
        cairo_surface_t* surface = toSurface(photo);
        cairo_set_source_surface(cr, surface, left, kGap);
        cairo_paint(cr);
        // The context keeps its own reference to the source, so ours can be dropped right after
        // painting.
        cairo_surface_destroy(surface);
        for (const Rect& r : rects) {
            cairo_set_line_width(cr, 1);
            // The half pixel centres the line on the patch's outermost pixels: with x 10 and width
            // 40 it runs from 10.5 to 49.5, covering columns 10 to 49.
            cairo_rectangle(cr, left + r.x + 0.5, kGap + r.y + 0.5, r.w - 1, r.h - 1);
            cairo_set_source_rgb(cr, 1, 0.1, 0.35);
            cairo_stroke(cr);
            // The edit itself: where the patch differs from the photo.
            for (const std::vector<std::array<int, 2>>& outline :
                 editOutlines(original, photo, r)) {
                // Clears the current point, so the first line_to begins a new outline instead of
                // drawing a line from the previous one.
                cairo_new_sub_path(cr);
                for (const auto& [x, y] : outline)
                    cairo_line_to(cr, left + x + 0.5, kGap + y + 0.5);
                cairo_close_path(cr);
            }
            cairo_set_line_width(cr, 1.5);
            cairo_set_source_rgb(cr, 0.1, 0.95, 1);
            // One stroke draws all outlines of this patch and empties the path for the next.
            cairo_stroke(cr);
        }
    }
    cairo_destroy(cr);
    if (ok && cairo_surface_write_to_png(sheet, png.c_str()) != CAIRO_STATUS_SUCCESS) {
        error = "cannot write " + png.string();
        ok = false;
    }
    cairo_surface_destroy(sheet);
    return ok;
}

}  // namespace corvana::pack
