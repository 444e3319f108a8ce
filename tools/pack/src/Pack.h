// The content pack on disk: asset names, scrambled files, the package data files, and the
// generate / check / preview / scramble operations of corvana-pack.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "PackageData.h"
#include "Photo.h"

namespace corvana::pack {

using format::patchName;
using format::photoName;
inline std::string plistName(int package) {
    return format::packageDataName(package);
}

/// The top-left corners of one package's patches, indexed [level-1][image-1][patch-1].
using PatchCorners =
    std::array<std::array<std::array<std::array<int, 2>, kPatches>, kImages>, kLevels>;

/// Scrambles `plain` with the XOR rule keyed by `name` and writes it as dir/name, not yet made
/// durable: the folder is, whole, by whoever needs it (PackStaging).
bool writeScrambled(const std::filesystem::path& dir, const std::string& name,
                    std::vector<std::uint8_t> plain);
/// Reads dir/name and unscrambles it; false with the reason when the file cannot be read.
bool readUnscrambled(const std::filesystem::path& dir, const std::string& name,
                     std::vector<std::uint8_t>& bytes, std::string& error);
/// As above, without the reason: `ok` false when the file cannot be read.
std::vector<std::uint8_t> readUnscrambled(const std::filesystem::path& dir, const std::string& name,
                                          bool& ok);

/// The XOR rule keyed by `name` applied to the file `in`, written to `out`.
bool scrambleFile(const std::filesystem::path& in, const std::filesystem::path& out,
                  const std::string& name, std::string& error);

/// Writes a photo and its five patches as scrambled JPEGs and notes their corners.
bool writePhotoFiles(const std::filesystem::path& dir, int package, int level, int image,
                     const Photo& photo, PatchCorners& corners, std::vector<std::string>& errors);
bool writePackageData(const std::filesystem::path& dir, int package, const PatchCorners& corners);
/// The pack index (PackIndex.h) for the web site, from the content-format library.
bool writePackIndex(const std::filesystem::path& dir);

/// Photos, patches and data files of the given packages, `jobs` threads. Deterministic.
bool generatePackages(const std::filesystem::path& out, std::uint32_t seed, int jobs,
                      const std::vector<int>& packages, std::vector<std::string>& errors);
/// The whole default pack: every package, then the media.
bool generatePack(const std::filesystem::path& out, std::uint32_t seed, int jobs,
                  std::vector<std::string>& errors);

/// Faults of the given packages' photos, patches and data files, one line each.
void checkPackages(const std::filesystem::path& dir, const std::vector<int>& packages,
                   std::vector<std::string>& errors);
/// A fault of the pack index: missing, or not what this build writes.
void checkPackIndex(const std::filesystem::path& dir, std::vector<std::string>& errors);
/// Every fault of a whole pack, media included; `figures` (when given) gets a line of edit
/// figures per package.
void checkPack(const std::filesystem::path& dir, std::vector<std::string>& errors,
               std::vector<std::string>* figures = nullptr);

/// The level's three photos side by side with their patches laid over and outlined.
bool previewLevel(const std::filesystem::path& dir, int package, int level,
                  const std::filesystem::path& png, std::string& error);

/// All packages 1..15.
std::vector<int> allPackages();

}  // namespace corvana::pack
