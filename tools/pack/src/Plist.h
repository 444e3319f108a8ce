// The package data file: an Apple XML property list whose root dictionary maps the four-digit
// key level + image + patch + "1" (x) or "2" (y) to the patch's top-left corner in photo pixels.
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace corvana::pack {

/// Key of a patch coordinate; `axis` 1 for x, 2 for y.
std::string patchKey(int level, int image, int patch, int axis);

std::string writePlist(const std::map<std::string, int>& entries);
/// The root dictionary's values as text; false (and `error`) when the file is no plist.
bool readPlist(const std::filesystem::path& path, std::map<std::string, std::string>& entries,
               std::string& error);

}  // namespace corvana::pack
