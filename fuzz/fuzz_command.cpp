// The desktop host's automation language, one command a line, and its command line (one
// argument a line).
#include <string>
#include <string_view>
#include <vector>

#include "command.h"
#include "options.h"
#include "support.h"

namespace {

using corvana::host::Command;

// What the driver relies on: a parsed command never carries a value the grammar refuses.
void checkCommand(const Command& c) {
    const bool inRange = c.id >= 0 && c.id < 10 && c.seconds >= 0 && c.seconds <= 3600 &&
                         c.count >= 0 && c.count <= 216000 && c.width >= 0 && c.width <= 16384 &&
                         c.height >= 0 && c.height <= 16384;
    if (!inRange) fuzz::fail("a parsed command holds a value out of range");
    if (c.kind == Command::Kind::Surface && (c.width < 1 || c.height < 1)) {
        fuzz::fail("a surface command with an empty side");
    }
    if ((c.kind == Command::Kind::Screenshot || c.kind == Command::Kind::Store) && c.text.empty()) {
        fuzz::fail("a screenshot or store command without its word");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> arguments;
    std::size_t start = 0;
    while (start <= input.size()) {
        std::size_t end = input.find('\n', start);
        if (end == std::string_view::npos) end = input.size();
        const std::string_view line = input.substr(start, end - start);
        const auto parsed = corvana::host::parseCommand(line);
        if (parsed.status == corvana::host::ParsedCommand::Status::Ok) {
            checkCommand(parsed.command);
        } else if (parsed.status == corvana::host::ParsedCommand::Status::Error &&
                   parsed.error.empty()) {
            fuzz::fail("an error without a reason");
        }
        arguments.emplace_back(line);
        start = end + 1;
    }
    const auto options = corvana::host::parseOptions(arguments);
    if (options.error.empty() && (options.options.width < 1 || options.options.height < 1)) {
        fuzz::fail("options accepted an empty surface");
    }
    return 0;
}
