// The automation language: one command a line, `#` starts a comment. Parsing is pure; the
// driver runs what this answers.
#pragma once

#include <string>
#include <string_view>

#include "engine/base/geometry.h"

namespace corvana::host {

struct Command {
    enum class Kind {
        Wait,    // seconds
        Frames,  // count
        Tap,     // from
        Down,    // id, from
        Move,    // id, from
        Up,      // id, from
        Cancel,  // id
        Drag,    // from, to, seconds
        Back,
        Background,
        Foreground,
        Surface,     // width, height
        Screenshot,  // text: the file
        Dump,
        Scene,
        Store,  // text: the key
        Quit
    };
    Kind kind = Kind::Quit;
    int id = 0;
    engine::Vec2 from;  // design points
    engine::Vec2 to;
    double seconds = 0;
    int count = 0;
    int width = 0;
    int height = 0;
    std::string text;
};

struct ParsedCommand {
    enum class Status { Empty, Ok, Error };
    Status status = Status::Empty;
    Command command;
    std::string error;  // the reason, for `error <reason>`
};

ParsedCommand parseCommand(std::string_view line);

}  // namespace corvana::host
