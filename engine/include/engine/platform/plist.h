// Apple XML property lists: the top-level dictionary, every value read as text.
// Nested containers are skipped. An unreadable or garbage file gives an empty dictionary and
// one log line.
#pragma once

#include <cstddef>
#include <map>
#include <string>

namespace engine {

using PlistDictionary = std::map<std::string, std::string>;

PlistDictionary parsePlist(const char* bytes, std::size_t size, const std::string& nameForLog);
/// A package file name or an absolute path.
PlistDictionary loadPlist(const std::string& nameOrPath);

}  // namespace engine
