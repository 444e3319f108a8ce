/*
 * Builds photo and patch file names from numbers, and the regular expression that takes them
 * apart. Both name builders share one stem and put the density's mark just before the extension,
 * so a change to that layout must be made in the pattern too. Choosing a density for a screen is a
 * separate step whose result callers pass in.
 */
#include "AssetNames.h"

namespace corvana::format {

namespace {

constexpr const char* kExtension = ".jpg";
// The density threshold: below it the double photos would be shrunk more than they gain.
constexpr float kDoubleFrom = 1.5f;

std::string levelPart(int package, int level) {
    return "w" + std::to_string(package) + "l" + std::to_string(level);
}

std::string photoStem(int package, int level, int image) {
    return levelPart(package, level) + "i" + std::to_string(image);
}

}  // namespace

// The comparison is strict: exactly 1.5 stays at the standard density.
Density densityForScreen(float devicePixelsPerPoint) {
    return devicePixelsPerPoint > kDoubleFrom ? Density::Double : Density::Standard;
}

const char* densityMark(Density density) {
    return density == Density::Double ? "-2x" : "";
}

std::string photoName(int package, int level, int image, Density density) {
    return photoStem(package, level, image) + densityMark(density) + kExtension;
}

std::string patchName(int package, int level, int image, int patch, Density density) {
    return photoStem(package, level, image) + "s" + std::to_string(patch) + densityMark(density) +
           kExtension;
}

// Standard names come first, then double ones, each photo directly followed by its patches: 2 × 15
// × 8 × 3 × 6 = 4320 names.
std::vector<std::string> allPhotoAndPatchNames() {
    std::vector<std::string> names;
    for (Density density : kDensities) {
        for (int package = 1; package <= kPackages; ++package) {
            for (int level = 1; level <= kLevels; ++level) {
                for (int image = 1; image <= kImages; ++image) {
                    names.push_back(photoName(package, level, image, density));
                    for (int patch = 1; patch <= kPatches; ++patch) {
                        names.push_back(patchName(package, level, image, patch, density));
                    }
                }
            }
        }
    }
    return names;
}

std::string photoAndPatchPattern() {
    // The density's group matches the empty mark too, so it also says where a mark would go.
    return std::string(R"(^(w\d+l\d+)i\d+(?:s\d+)?(|)") + densityMark(Density::Double) +
           R"()\.jpg$)";
}

}  // namespace corvana::format
