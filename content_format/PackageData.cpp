/*
 * Builds a package's file name and its corner keys.
 */
#include "PackageData.h"

namespace corvana::format {

std::string packageDataName(int package) {
    return "w" + std::to_string(package) + ".plist";
}

// Without separators, keys stay distinct only while each number is one digit.
std::string patchCornerKey(int level, int image, int patch, Axis axis) {
    return std::to_string(level) + std::to_string(image) + std::to_string(patch) +
           std::to_string(static_cast<int>(axis));
}

}  // namespace corvana::format
