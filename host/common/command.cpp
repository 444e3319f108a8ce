/*
 * Turns script text into checked commands in two stages that share no state. readCommandLine takes
 * one line off the stream, with skipCommandLine clearing the rest of an overlong one. parseCommand
 * then splits the line, looks its first word up in a table and fills the command's fields as that
 * table's argument letters direct. Ranges are checked while filling, so a result marked Ok holds
 * numbers within the limits below, and a failure comes back as text in the result.
 */
#include "command.h"

#include <charconv>
#include <cmath>
#include <istream>
#include <limits>
#include <optional>
#include <vector>

#include "engine/base/number_text.h"

namespace corvana::host {

namespace {

// A script runs at most this much game time per command; more is a typo that would hang CI.
constexpr double kMaxSeconds = 3600;
// The messages in fill spell these limits out as digits, so a changed limit needs its message
// changed too.
constexpr int kMaxFrames = 216000;
constexpr int kMaxSurfaceSide = 16384;
constexpr int kMaxFingers = 10;
// Far beyond any screen, yet small enough that the game's touch arithmetic never overflows.
constexpr float kMaxCoordinate = 100000;

// The words are views into text and are valid only as long as its characters are. Runs of blanks
// yield no empty words: " tap  10 20" gives "tap", "10", "20".
std::vector<std::string_view> split(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        std::size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
        // Trailing blanks leave i equal to start at the end of the text; this test keeps that from
        // adding an empty word.
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

template <typename Number>
std::optional<Number> number(std::string_view word) {
    if constexpr (std::is_floating_point_v<Number>) {
        const std::optional<double> real = engine::parseReal(word);
        // Checked after narrowing: 1e39 is finite as a double but not as a float.
        if (!real || !std::isfinite(static_cast<Number>(*real))) return std::nullopt;
        return static_cast<Number>(*real);
    } else {
        Number value{};
        const char* end = word.data() + word.size();
        auto [stop, error] = std::from_chars(word.data(), end, value);
        // The whole word must be used up, so "12x" and "1.5" are no integers; a value too large
        // for the type sets error.
        if (error != std::errc() || stop != end) return std::nullopt;
        return value;
    }
}

// Both usage and fill switch on these letters, so a new letter needs a case in each. X and Y are
// the second point, and k is a single word, unlike t.
struct Grammar {
    std::string_view name;
    Command::Kind kind;
    const char* arguments;  // one letter per word: i finger, x/y coordinate, s seconds, n count,
                            // w/h surface side, t text (the rest of the line)
};

constexpr Grammar kGrammar[] = {
    {"wait", Command::Kind::Wait, "s"},
    {"frames", Command::Kind::Frames, "n"},
    {"tap", Command::Kind::Tap, "xy"},
    {"down", Command::Kind::Down, "ixy"},
    {"move", Command::Kind::Move, "ixy"},
    {"up", Command::Kind::Up, "ixy"},
    {"cancel", Command::Kind::Cancel, "i"},
    {"drag", Command::Kind::Drag, "xyXYs"},
    {"back", Command::Kind::Back, ""},
    {"background", Command::Kind::Background, ""},
    {"foreground", Command::Kind::Foreground, ""},
    {"surface", Command::Kind::Surface, "wh"},
    {"screenshot", Command::Kind::Screenshot, "t"},
    {"dump", Command::Kind::Dump, ""},
    {"scene", Command::Kind::Scene, ""},
    {"store", Command::Kind::Store, "k"},
    {"drop", Command::Kind::Drop, "t"},
    {"quit", Command::Kind::Quit, ""},
};

// Built from the table, so the help follows the grammar: drag gives "drag X Y X2 Y2 SECONDS".
std::string usage(const Grammar& g) {
    std::string text(g.name);
    for (const char* a = g.arguments; *a; ++a) {
        switch (*a) {
            case 'i':
                text += " ID";
                break;
            case 'x':
                text += " X";
                break;
            case 'y':
                text += " Y";
                break;
            case 'X':
                text += " X2";
                break;
            case 'Y':
                text += " Y2";
                break;
            case 's':
                text += " SECONDS";
                break;
            case 'n':
                text += " N";
                break;
            case 'w':
                text += " WIDTH";
                break;
            case 'h':
                text += " HEIGHT";
                break;
            case 't':
                text += " FILE";
                break;
            case 'k':
                text += " KEY";
                break;
        }
    }
    return text;
}

// Fills one argument; answers the complaint, empty when the word is good.
std::string fill(Command& c, char kind, std::string_view word) {
    // Both readings are tried before the letter is known to need either; a failed one is simply
    // empty and matters only to the cases that test it.
    auto real = number<float>(word);
    auto whole = number<int>(word);
    switch (kind) {
        case 'i':
            if (!whole || *whole < 0 || *whole >= kMaxFingers) return "finger id must be 0..9";
            c.id = *whole;
            return {};
        case 'x':
        case 'y':
        case 'X':
        case 'Y': {
            if (!real) return "'" + std::string(word) + "' is not a number";
            // number has already refused NaN, which would pass this comparison.
            if (std::fabs(*real) > kMaxCoordinate) {
                return "coordinates must lie within -100000..100000 design points";
            }
            float& slot = kind == 'x'   ? c.from.x
                          : kind == 'y' ? c.from.y
                          : kind == 'X' ? c.to.x
                                        : c.to.y;
            slot = *real;
            return {};
        }
        case 's': {
            // Read again as a double, because the field is one and the float above would round it.
            auto seconds = number<double>(word);
            if (!seconds || *seconds < 0 || *seconds > kMaxSeconds) {
                return "seconds must be a number from 0 to 3600";
            }
            c.seconds = *seconds;
            return {};
        }
        case 'n':
            if (!whole || *whole < 0 || *whole > kMaxFrames) return "frames must be 0..216000";
            c.count = *whole;
            return {};
        case 'w':
        case 'h':
            if (!whole || *whole < 1 || *whole > kMaxSurfaceSide) {
                return "surface sides must be 1..16384 pixels";
            }
            (kind == 'w' ? c.width : c.height) = *whole;
            return {};
        case 'k':
            c.text = word;
            return {};
    }
    return "bad grammar";
}

}  // namespace

ParsedCommand parseCommand(std::string_view line) {
    ParsedCommand parsed;
    // The comment goes first, wherever it starts, so a file name cannot hold '#'. A carriage
    // return from a CRLF line is then dropped, or it would stick to the last word.
    if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    auto words = split(line);
    if (words.empty()) return parsed;

    // Set ahead of the checks, so each early return below only has to supply the reason.
    parsed.status = ParsedCommand::Status::Error;
    const Grammar* grammar = nullptr;
    for (const Grammar& g : kGrammar) {
        if (g.name == words[0]) grammar = &g;
    }
    if (!grammar) {
        parsed.error = "unknown command '" + std::string(words[0]) + "'";
        return parsed;
    }
    Command& c = parsed.command;
    c.kind = grammar->kind;
    std::string_view arguments = grammar->arguments;
    // Compares the whole argument string, so t works only as a command's sole argument.
    if (arguments == "t") {
        // A file name may hold spaces: it is the rest of the line.
        std::string_view rest = line.substr(line.find(words[0]) + words[0].size());
        while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t'))
            rest.remove_prefix(1);
        while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.remove_suffix(1);
        if (rest.empty()) {
            parsed.error = "usage: " + usage(*grammar);
            return parsed;
        }
        c.text = rest;
    } else {
        // One more for the name: "drag 0 0 100 50 0.5" is six words for the five letters xyXYs.
        if (words.size() != arguments.size() + 1) {
            parsed.error = "usage: " + usage(*grammar);
            return parsed;
        }
        for (std::size_t i = 0; i < arguments.size(); ++i) {
            // Fields filled before a failing word keep their values, so the command means
            // something only when the status is Ok.
            parsed.error = fill(c, arguments[i], words[i + 1]);
            if (!parsed.error.empty()) {
                parsed.error = std::string(grammar->name) + ": " + parsed.error;
                return parsed;
            }
        }
    }
    parsed.status = ParsedCommand::Status::Ok;
    return parsed;
}

LineRead readCommandLine(std::istream& in, std::string& line) {
    line.clear();
    using Traits = std::istream::traits_type;
    for (Traits::int_type c = in.get(); !Traits::eq_int_type(c, Traits::eof()); c = in.get()) {
        if (Traits::to_char_type(c) == '\n') return LineRead::Line;
        // Tested after the newline check, so a line of exactly the limit is still accepted. The
        // byte that went over is put back for skipCommandLine to pass.
        if (line.size() == kMaxCommandLineBytes) {
            in.unget();
            return LineRead::TooLong;
        }
        line.push_back(Traits::to_char_type(c));
    }
    // A last line without a newline still counts as a line, and the next call answers End. A blank
    // line has already returned Line above.
    return line.empty() ? LineRead::End : LineRead::Line;
}

// Call it only after TooLong: then it stops just past that line's newline, while after Line it
// would swallow the following command.
void skipCommandLine(std::istream& in) {
    in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
}

}  // namespace corvana::host
