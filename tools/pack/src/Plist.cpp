/*
 * Turns a flat map of integers into property list XML and reads such a file back as text, leaving
 * number parsing to the caller. Entries come out in the map's key order, so equal maps give
 * identical text.
 */
#include "Plist.h"

#include <pugixml.hpp>

#include "Image.h"

namespace corvana::pack {

std::string writePlist(const std::map<std::string, int>& entries) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n";
    for (const auto& [key, value] : entries) {
        out += "\t<key>" + key + "</key>\n\t<integer>" + std::to_string(value) + "</integer>\n";
    }
    out += "</dict>\n</plist>\n";
    return out;
}

bool readPlist(const std::filesystem::path& path, std::map<std::string, std::string>& entries,
               std::string& error) {
    // Read here, not by pugixml: it takes a folder's size for the length of a file.
    std::vector<std::uint8_t> bytes;
    if (!readFile(path, bytes, error)) return false;
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(bytes.data(), bytes.size());
    if (!parsed) {
        error = parsed.description();
        return false;
    }
    const pugi::xml_node dict = doc.child("plist").child("dict");
    // A missing plist element yields an empty node whose child is empty too, so this one test
    // covers both levels.
    if (!dict) {
        error = "no root dictionary";
        return false;
    }
    // Keys and values are siblings, paired by position. `entries` is not cleared first, and a
    // repeated key keeps its last value.
    for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key")) {
        const pugi::xml_node value = key.next_sibling();
        entries[key.text().as_string()] = value.text().as_string();
    }
    return true;
}

}  // namespace corvana::pack
