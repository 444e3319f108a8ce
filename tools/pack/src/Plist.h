// Writing and reading the package data file (its keys: PackageData.h).
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "PackageData.h"

namespace corvana::pack {

/// Key of a patch coordinate; `axis` 1 for x, 2 for y.
inline std::string patchKey(int level, int image, int patch, int axis) {
    return format::patchCornerKey(level, image, patch, static_cast<format::Axis>(axis));
}

std::string writePlist(const std::map<std::string, int>& entries);
/// The root dictionary's values as text; false (and `error`) when the file is no plist.
bool readPlist(const std::filesystem::path& path, std::map<std::string, std::string>& entries,
               std::string& error);

}  // namespace corvana::pack
