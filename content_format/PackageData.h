// The package data file "w<package>.plist": an Apple XML property list whose root dictionary
// maps a patch's digits (level, image, patch, then 1 for x or 2 for y) to its top-left corner
// in photo points (origin at the photo's top left, y down); "1231" is level 1, image 2,
// patch 3, x. Corners are the same for both densities.
#pragma once

#include <string>

namespace corvana::format {

enum class Axis { X = 1, Y = 2 };

std::string packageDataName(int package);
std::string patchCornerKey(int level, int image, int patch, Axis axis);

}  // namespace corvana::format
