// The package's files on disk: scrambled photos and patches and the data file. Apart from
// the generator so the photo import links without the media and their libraries. They are not
// each made durable as written: an import's staging copy is, whole, before it is swapped in, and
// a generated pack is made again when a crash leaves it without its stamp.
#include <map>
#include <numeric>

#include "Pack.h"
#include "PackIndex.h"
#include "Plist.h"
#include "Scramble.h"

namespace corvana::pack {

namespace fs = std::filesystem;

std::vector<int> allPackages() {
    std::vector<int> packages(kPackages);
    // Package numbers count from 1, so the list ends at kPackages itself.
    std::iota(packages.begin(), packages.end(), 1);
    return packages;
}

// `plain` is a copy of its own, so scrambling in place leaves the caller's bytes alone. The key
// comes from `name`: a file renamed on disk no longer unscrambles.
bool writeScrambled(const fs::path& dir, const std::string& name, std::vector<std::uint8_t> plain) {
    scrambleBytes(plain.data(), plain.size(), scrambleKeyFor(name));
    return writeFile(dir / name, plain, Durable::Later);
}

bool readUnscrambled(const fs::path& dir, const std::string& name, std::vector<std::uint8_t>& bytes,
                     std::string& error) {
    if (!readFile(dir / name, bytes, error)) return false;
    // XOR undoes itself, so the call that scrambles also unscrambles, provided the name is the
    // same.
    scrambleBytes(bytes.data(), bytes.size(), scrambleKeyFor(name));
    return true;
}

std::vector<std::uint8_t> readUnscrambled(const fs::path& dir, const std::string& name, bool& ok) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    ok = readUnscrambled(dir, name, bytes, error);
    return bytes;
}

// The key comes from `name`, not from either path, so the files may be called anything. Running it
// twice with the same name gives back the input.
bool scrambleFile(const fs::path& in, const fs::path& out, const std::string& name,
                  std::string& error) {
    std::vector<std::uint8_t> bytes;
    if (!readFile(in, bytes, error)) {
        error = in.string() + ": " + error;
        return false;
    }
    scrambleBytes(bytes.data(), bytes.size(), scrambleKeyFor(name));
    // Uses the default Durable::Now, unlike the pack's own files: this is a single file with no
    // later step that puts a folder on disk.
    if (!writeFile(out, bytes)) {
        error = "cannot write " + out.string();
        return false;
    }
    return true;
}

// Carries on after a failure so that each picture not made or written gets its line; a false
// answer always comes with at least one.
bool writePhotoFiles(const fs::path& dir, int package, int level, int image, const Photo& photo,
                     PatchCorners& corners, std::vector<std::string>& errors) {
    bool ok = true;
    const auto write = [&](const std::string& name, const Image& picture) {
        // An empty picture is reported here and never reaches the encoder.
        if (picture.empty()) {
            errors.push_back(name + ": not made");
            ok = false;
        } else if (!writeScrambled(dir, name, encodeJpeg(picture, kJpegQuality))) {
            errors.push_back("cannot write " + (dir / name).string());
            ok = false;
        }
    };
    using format::Density;
    write(photoName(package, level, image), photo.image);
    write(photoName(package, level, image, Density::Double), photo.doubleImage);
    for (int s = 1; s <= kPatches; ++s) {
        const Difference& difference = photo.differences[static_cast<std::size_t>(s - 1)];
        write(patchName(package, level, image, s), difference.patch);
        write(patchName(package, level, image, s, Density::Double), difference.doublePatch);
        // Numbers count from 1 and the arrays from 0: level 2, image 3, patch 5 is
        // corners[1][2][4]. The corner is noted even when a write failed, and only once, in the
        // photo's normal-density pixels, for both densities.
        corners[level - 1][image - 1][s - 1] = {difference.change.rect.x, difference.change.rect.y};
    }
    return ok;
}

bool writePackIndex(const fs::path& dir) {
    const std::string text = format::packIndexJson();
    return writeFile(dir / format::kPackIndexName,
                     std::vector<std::uint8_t>(text.begin(), text.end()));
}

bool writePackageData(const fs::path& dir, int package, const PatchCorners& corners) {
    std::map<std::string, int> entries;
    for (int l = 1; l <= kLevels; ++l) {
        for (int i = 1; i <= kImages; ++i) {
            for (int s = 1; s <= kPatches; ++s) {
                const auto& corner = corners[l - 1][i - 1][s - 1];
                // Both axes go in as separate entries under the keys that the checks and the
                // preview look up.
                entries[patchKey(l, i, s, 1)] = corner[0];
                entries[patchKey(l, i, s, 2)] = corner[1];
            }
        }
    }
    const std::string text = writePlist(entries);
    return writeFile(dir / plistName(package), std::vector<std::uint8_t>(text.begin(), text.end()),
                     Durable::Later);
}

}  // namespace corvana::pack
