// The file names of the pack's photos and patches, for the game, corvana-pack and (through the
// pack index) the web site. Every photo and patch comes at two densities: the design size
// (370 pixels a side for 370 points) and twice that, for screens of more than 1.5 device
// pixels a design point. Both are scrambled under their own names.
#pragma once

#include <string>
#include <vector>

namespace corvana::format {

inline constexpr int kPackages = 15;
/// The package a player makes on the device from their own photos, after the pack's.
inline constexpr int kOwnPhotosPackage = kPackages + 1;
inline constexpr int kLevels = 8;
inline constexpr int kImages = 3;
inline constexpr int kPatches = 5;
/// A photo's side in design points (and in pixels at the standard density).
inline constexpr int kPhotoPoints = 370;

enum class Density { Standard, Double };
inline constexpr Density kDensities[] = {Density::Standard, Density::Double};

/// Pixels a photo has per design point at `density`: 1 or 2.
constexpr int pixelsPerPoint(Density density) {
    return density == Density::Double ? 2 : 1;
}
/// The density a screen of `devicePixelsPerPoint` shows.
Density densityForScreen(float devicePixelsPerPoint);

/// "w1l2i3.jpg", and "w1l2i3-2x.jpg" at the double density.
std::string photoName(int package, int level, int image, Density density = Density::Standard);
/// "w1l2i3s4.jpg", and "w1l2i3s4-2x.jpg" at the double density.
std::string patchName(int package, int level, int image, int patch,
                      Density density = Density::Standard);
/// Every photo and patch name of the pack, at both densities.
std::vector<std::string> allPhotoAndPatchNames();

/// A regular expression (read alike by ECMAScript and Python) that matches exactly the photo
/// and patch names: group 1 is the level's part ("w1l2"), group 2 the density's mark, matched
/// (empty) at the standard density too, where the mark of another density would go.
std::string photoAndPatchPattern();
/// The mark a name carries at `density` ("" or "-2x").
const char* densityMark(Density density);

}  // namespace corvana::format
