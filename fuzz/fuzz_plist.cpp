// The property-list reader on arbitrary bytes.
#include "engine/platform/plist.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::setUpEngine();
    const auto text = reinterpret_cast<const char*>(data);
    const engine::PlistDictionary first = engine::parsePlist(text, size, "fuzz.plist");
    // Reading depends on nothing but the bytes: a second read that differs reads past them.
    if (engine::parsePlist(text, size, "fuzz.plist") != first) fuzz::fail("plist read unstable");
    return 0;
}
