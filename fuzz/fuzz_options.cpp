// The desktop host's command line: arguments separated by NUL bytes, as the kernel hands them
// over, so an argument may hold any other byte.
#include <string>
#include <string_view>
#include <vector>

#include "options.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> arguments;
    for (std::size_t start = 0; start <= input.size();) {
        std::size_t end = input.find('\0', start);
        if (end == std::string_view::npos) end = input.size();
        arguments.emplace_back(input.substr(start, end - start));
        start = end + 1;
    }
    const corvana::host::ParsedOptions parsed = corvana::host::parseOptions(arguments);
    if (!parsed.error.empty()) {
        // The host prints it as the one line before exit code 2.
        if (parsed.error.find_first_of("\n\r") != std::string::npos) {
            fuzz::fail("a complaint of more than one line");
        }
        return 0;
    }
    const corvana::host::Options& o = parsed.options;
    if (o.width < 1 || o.height < 1 || o.width > 16384 || o.height > 16384) {
        fuzz::fail("options accepted a surface out of range");
    }
    if (o.monkeyEvents && *o.monkeyEvents < 1) fuzz::fail("a monkey without events");
    const int modes = (o.script.empty() ? 0 : 1) + (o.monkeyEvents ? 1 : 0) + (o.demo ? 1 : 0);
    if (modes > 1) fuzz::fail("two modes at once");
    if (o.headless && modes == 0 && !o.help && !o.version)
        fuzz::fail("headless with nothing to do");
    return 0;
}
