// The automation language: one command a line, `#` starts a comment. Parsing is pure; the
// driver runs what this answers.
#pragma once

#include <iosfwd>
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
        Drop,   // text: a photo or a folder of them, as if dropped on the window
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

    // What the demo and the monkey send, without spelling out every field.
    static Command of(Kind kind) {
        Command c;
        c.kind = kind;
        return c;
    }
    static Command wait(double seconds) {
        Command c = of(Kind::Wait);
        c.seconds = seconds;
        return c;
    }
    static Command frames(int count) {
        Command c = of(Kind::Frames);
        c.count = count;
        return c;
    }
    /// Tap, or one finger's down, move, up, cancel.
    static Command touch(Kind kind, int id, engine::Vec2 point) {
        Command c = of(kind);
        c.id = id;
        c.from = point;
        return c;
    }
    static Command drag(engine::Vec2 from, engine::Vec2 to, double seconds) {
        Command c = touch(Kind::Drag, 0, from);
        c.to = to;
        c.seconds = seconds;
        return c;
    }
    static Command surface(int width, int height) {
        Command c = of(Kind::Surface);
        c.width = width;
        c.height = height;
        return c;
    }
    static Command screenshot(std::string file) {
        Command c = of(Kind::Screenshot);
        c.text = std::move(file);
        return c;
    }
};

struct ParsedCommand {
    enum class Status { Empty, Ok, Error };
    Status status = Status::Empty;
    Command command;
    std::string error;  // the reason, for `error <reason>`
};

ParsedCommand parseCommand(std::string_view line);

/// The longest command line read; a longer one is refused without holding the rest of it.
inline constexpr std::size_t kMaxCommandLineBytes = 64 * 1024;

enum class LineRead { Line, TooLong, End };
/// The next line of `in` without its newline. TooLong leaves the rest of that line unread
/// (skipCommandLine passes over it); End when nothing is left.
LineRead readCommandLine(std::istream& in, std::string& line);
/// Passes over what is left of the current line, reading it in pieces.
void skipCommandLine(std::istream& in);

}  // namespace corvana::host
