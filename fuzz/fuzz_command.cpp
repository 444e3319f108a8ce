// The desktop host's automation language: the script reader's lines, each parsed as a command.
// (The command line has its own target, fuzz_options.)
#include <sstream>
#include <string>

#include "command.h"
#include "support.h"

namespace {

using corvana::host::Command;

// What the driver relies on: a parsed command never carries a value the grammar refuses.
void checkCommand(const Command& c) {
    const bool inRange = c.id >= 0 && c.id < 10 && c.seconds >= 0 && c.seconds <= 3600 &&
                         c.count >= 0 && c.count <= 216000 && c.width >= 0 && c.width <= 16384 &&
                         c.height >= 0 && c.height <= 16384;
    if (!inRange) fuzz::fail("a parsed command holds a value out of range");
    // The game's touch arithmetic relies on points within 100,000 of the origin.
    for (const float coordinate : {c.from.x, c.from.y, c.to.x, c.to.y}) {
        if (!(coordinate >= -100000 && coordinate <= 100000)) {
            fuzz::fail("a parsed command holds a point far off the screen");
        }
    }
    if (c.kind == Command::Kind::Surface && (c.width < 1 || c.height < 1)) {
        fuzz::fail("a surface command with an empty side");
    }
    if ((c.kind == Command::Kind::Screenshot || c.kind == Command::Kind::Store) && c.text.empty()) {
        fuzz::fail("a screenshot or store command without its word");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::string line;
    using corvana::host::LineRead;
    for (LineRead read = corvana::host::readCommandLine(in, line); read != LineRead::End;
         read = corvana::host::readCommandLine(in, line)) {
        if (line.size() > corvana::host::kMaxCommandLineBytes) fuzz::fail("an overlong line");
        if (read == LineRead::TooLong) {
            corvana::host::skipCommandLine(in);
            continue;
        }
        const auto parsed = corvana::host::parseCommand(line);
        if (parsed.status == corvana::host::ParsedCommand::Status::Ok) {
            checkCommand(parsed.command);
        } else if (parsed.status == corvana::host::ParsedCommand::Status::Error &&
                   parsed.error.empty()) {
            fuzz::fail("an error without a reason");
        }
    }
    return 0;
}
