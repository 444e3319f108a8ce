/*
 * Reads the top-level dictionary of an XML property list into a flat map of strings. loadPlist()
 * gets the bytes, parsePlist() walks the keys and scalarText() decides which values are kept.
 * Failures are logged and give an empty dictionary, the same result as a list without readable
 * values.
 */
#include "engine/platform/plist.h"

#include <pugixml.hpp>

#include <cstring>

#include "engine/base/log.h"
#include "engine/platform/file_utils.h"

namespace engine {

namespace {

// The text of a scalar value; false for containers and types we do not read.
bool scalarText(const pugi::xml_node& value, std::string& text) {
    const char* type = value.name();
    if (std::strcmp(type, "string") == 0 || std::strcmp(type, "integer") == 0 ||
        std::strcmp(type, "real") == 0) {
        text = value.text().get();
        return true;
    }
    // Booleans as digits, so the game's string-to-integer reading gives 1 and 0.
    if (std::strcmp(type, "true") == 0 || std::strcmp(type, "false") == 0) {
        text = type[0] == 't' ? "1" : "0";
        return true;
    }
    return false;
}

}  // namespace

PlistDictionary parsePlist(const char* bytes, std::size_t size, const std::string& nameForLog) {
    PlistDictionary dictionary;
    pugi::xml_document document;
    // The extra flag keeps text made of blanks alone when it is an element's sole content, so a
    // string of one space does not become empty.
    const pugi::xml_parse_result result =
        document.load_buffer(bytes, size, pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (!result) {
        log("plist: %s at offset %td [%s]", result.description(), result.offset,
            nameForLog.c_str());
        return dictionary;
    }
    const pugi::xml_node root = document.child("plist").child("dict");
    if (!root) {
        log("plist: no top-level dictionary [%s]", nameForLog.c_str());
        return dictionary;
    }
    // Walks the children of the root alone, so keys inside nested containers are not picked up. A
    // key whose next element is no scalar is skipped, and of duplicate keys the last readable one
    // wins.
    for (pugi::xml_node key = root.child("key"); key; key = key.next_sibling("key")) {
        const pugi::xml_node value = key.next_sibling();
        std::string text;
        if (value && scalarText(value, text)) dictionary[key.text().get()] = std::move(text);
    }
    return dictionary;
}

PlistDictionary loadPlist(const std::string& nameOrPath) {
    const std::optional<Bytes> bytes = FileUtils::instance().read(nameOrPath);
    if (!bytes) {
        log("plist: cannot read [%s]", nameOrPath.c_str());
        return {};
    }
    return parsePlist(reinterpret_cast<const char*>(bytes->data()), bytes->size(), nameOrPath);
}

}  // namespace engine
