/*
 * Writes the pack index as JSON by joining strings, so each list places its own commas and one
 * small helper does the quoting. The pattern and photo names come from the functions that name the
 * files, which keeps the index in step with them.
 */
#include "PackIndex.h"

#include "AssetNames.h"

namespace corvana::format {

namespace {

// Enough for the names and the pattern: no control characters, only the backslash to escape.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        // A \d in the pattern is written as \\d, which a JSON parser reads back as \d.
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out + "\"";
}

}  // namespace

std::string packIndexJson() {
    std::string json = "{\"photos\":{\"pattern\":" + quoted(photoAndPatchPattern()) +
                       ",\"levelGroup\":1,\"densityGroup\":2},\"densities\":[";
    for (Density density : kDensities) {
        if (density != kDensities[0]) json += ",";
        json += "{\"mark\":" + quoted(densityMark(density)) +
                ",\"pixelsPerPoint\":" + std::to_string(pixelsPerPoint(density)) + "}";
    }
    json += "],\"photoNames\":[";
    for (int package = 1; package <= kPackages; ++package) {
        for (int level = 1; level <= kLevels; ++level) {
            for (int image = 1; image <= kImages; ++image) {
                // A text still ending in the opening bracket means no name has been written yet.
                if (json.back() != '[') json += ",";
                json += quoted(photoName(package, level, image));
            }
        }
    }
    json += "],\"mainMenuPictures\":[";
    for (const char* picture : kMainMenuPictures) {
        // Compares addresses, not text.
        if (picture != kMainMenuPictures[0]) json += ",";
        json += quoted(picture);
    }
    return json + "]}\n";
}

}  // namespace corvana::format
