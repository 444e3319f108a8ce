/*
 * Pins down the automation language in two layers: parseCommand, which turns one line into a
 * Command or a one-line reason, and readCommandLine with skipCommandLine, which cut a stream into
 * lines of limited length. The parser tests go from lines that mean nothing through valid commands
 * to refused ones; the reader tests work on streams held in memory.
 */
#include "command.h"

#include <gtest/gtest.h>

#include <sstream>

namespace corvana::host {
namespace {

using Kind = Command::Kind;
using Status = ParsedCommand::Status;

// Parses a line that must be valid. EXPECT is used since ASSERT cannot stand in a function that
// returns a value; after a failure the test goes on with whatever command came back.
Command ok(std::string_view line) {
    ParsedCommand p = parseCommand(line);
    EXPECT_EQ(p.status, Status::Ok) << line << ": " << p.error;
    return p.command;
}

TEST(CommandParser, BlankLinesAndCommentsAreNoCommand) {
    // The lone "\r" is what an empty line of a CRLF file leaves once its newline is cut off.
    for (std::string_view line : {"", "   ", "\t", "# a comment", "   # indented", "\r"}) {
        EXPECT_EQ(parseCommand(line).status, Status::Empty) << "'" << line << "'";
    }
}

TEST(CommandParser, EveryCommandAndItsArguments) {
    EXPECT_DOUBLE_EQ(ok("wait 1.5").seconds, 1.5);
    EXPECT_EQ(ok("frames 12").count, 12);

    Command tap = ok("tap 468.5 380");
    EXPECT_EQ(tap.kind, Kind::Tap);
    EXPECT_EQ(tap.from, engine::Vec2(468.5f, 380));

    // Only the first entry spells out std::pair: the element type is deduced from it, and the bare
    // braces after it are converted to that type.
    for (auto [line, kind] : {std::pair{"down 1 10 20", Kind::Down},
                              {"move 1 10 20", Kind::Move},
                              {"up 1 10 20", Kind::Up}}) {
        Command c = ok(line);
        EXPECT_EQ(c.kind, kind) << line;
        EXPECT_EQ(c.id, 1) << line;
        EXPECT_EQ(c.from, engine::Vec2(10, 20)) << line;
    }
    EXPECT_EQ(ok("cancel 3").id, 3);

    Command drag = ok("drag 600 240 100 240 0.5");
    EXPECT_EQ(drag.from, engine::Vec2(600, 240));
    EXPECT_EQ(drag.to, engine::Vec2(100, 240));
    EXPECT_DOUBLE_EQ(drag.seconds, 0.5);

    for (auto [line, kind] : {std::pair{"back", Kind::Back},
                              {"background", Kind::Background},
                              {"foreground", Kind::Foreground},
                              {"dump", Kind::Dump},
                              {"scene", Kind::Scene},
                              {"quit", Kind::Quit}}) {
        EXPECT_EQ(ok(line).kind, kind) << line;
    }
    Command surface = ok("surface 1280 720");
    EXPECT_EQ(surface.width, 1280);
    EXPECT_EQ(surface.height, 720);
    EXPECT_EQ(ok("store unlocked_classic12").text, "unlocked_classic12");
}

TEST(CommandParser, SpacingCommentsAndLineEndsAroundACommand) {
    // One line mixes leading blanks, a tab, repeated spaces, a trailing comment and a carriage
    // return, none of which may reach the arguments.
    Command c = ok("  tap\t10   20  # the play button\r");
    EXPECT_EQ(c.kind, Kind::Tap);
    EXPECT_EQ(c.from, engine::Vec2(10, 20));
    EXPECT_EQ(ok("wait 2\r").seconds, 2);
}

TEST(CommandParser, AScreenshotOrDropNameIsTheRestOfTheLine) {
    // Blanks inside the name stay and those at its end go, so a path needs no quotes.
    EXPECT_EQ(ok("screenshot /tmp/my shots/main menu.png  ").text, "/tmp/my shots/main menu.png");
    const Command drop = ok("drop /home/me/My Photos/  ");
    EXPECT_EQ(drop.kind, Kind::Drop);
    EXPECT_EQ(drop.text, "/home/me/My Photos/");
}

TEST(CommandParser, MalformedOrUnknownCommandsAnswerAReason) {
    // Each entry breaks one rule: command names are case-sensitive, surplus arguments are refused
    // like missing ones, 1e400 overflows a double, nan and inf are not coordinates, and pointer
    // ids have a range (1 is accepted above, -1 and 10 are not).
    const char* bad[] = {
        "jump",          "Tap 1 2",    "tap",           "tap 1",     "tap 1 2 3",     "tap x 2",
        "tap 1e400 2",   "tap nan 2",  "tap inf 2",     "tap 1,5 2", "wait",          "wait -1",
        "wait soon",     "wait 4000",  "frames 1.5",    "frames -2", "down 1 2",      "down -1 2 3",
        "down 10 2 3",   "cancel",     "drag 1 2 3 4",  "back now",  "surface 0 480", "surface 800",
        "surface 800 x", "screenshot", "screenshot   ", "store",     "store a b",     "quit now",
        "drop",
    };
    for (const char* line : bad) {
        ParsedCommand p = parseCommand(line);
        EXPECT_EQ(p.status, Status::Error) << line;
        EXPECT_FALSE(p.error.empty()) << line;
        // runScript sends the reason as a single answer line, so a newline in it would put a
        // client out of step.
        EXPECT_EQ(p.error.find('\n'), std::string::npos) << line;
    }
    EXPECT_NE(parseCommand("jump").error.find("unknown command 'jump'"), std::string::npos);
    EXPECT_NE(parseCommand("tap 1").error.find("usage: tap X Y"), std::string::npos);
}

TEST(CommandParser, CoordinatesStayWithinAHundredThousandPoints) {
    // The limit itself is allowed, with either sign; 100000.5 and -100001 below are just past it.
    // 3e38 still fits a float, so a test for finite values alone would let it through.
    EXPECT_EQ(ok("tap -100000 100000").from, engine::Vec2(-100000, 100000));
    EXPECT_EQ(ok("drag 0 0 100000 -100000 1").to, engine::Vec2(100000, -100000));
    for (const char* line : {"tap 3e38 240", "tap 240 -3e38", "down 0 -2000000000 240",
                             "up 0 2000000000 240", "move 0 100000.5 0", "drag 0 0 0 -100001 1"}) {
        ParsedCommand p = parseCommand(line);
        EXPECT_EQ(p.status, Status::Error) << line;
        // The message must name the coordinates, which shows that the range check refused the line
        // and not some other rule.
        EXPECT_NE(p.error.find("coordinates"), std::string::npos) << line;
    }
}

TEST(CommandLines, LinesUpTo64KiBAreReadAndLongerOnesRefusedWithoutTheirRest) {
    const std::string longest(kMaxCommandLineBytes, 'w');
    const std::string tooLong(kMaxCommandLineBytes + 1, 'x');
    std::istringstream in("wait 1\r\n\n" + longest + "\n" + tooLong + "\ntap 1 2\nquit");
    std::string line;
    ASSERT_EQ(readCommandLine(in, line), LineRead::Line);
    // The reader keeps the carriage return; dropping it is the parser's job. The empty line that
    // follows is a Line too, not the End.
    EXPECT_EQ(line, "wait 1\r");
    ASSERT_EQ(readCommandLine(in, line), LineRead::Line);
    EXPECT_EQ(line, "");
    ASSERT_EQ(readCommandLine(in, line), LineRead::Line);
    EXPECT_EQ(line, longest);
    EXPECT_EQ(readCommandLine(in, line), LineRead::TooLong);
    EXPECT_LE(line.size(), kMaxCommandLineBytes);
    // Needed after TooLong: it discards the rest of the long line, so the next read starts at "tap
    // 1 2" and not in the middle of the x's.
    skipCommandLine(in);
    ASSERT_EQ(readCommandLine(in, line), LineRead::Line);
    EXPECT_EQ(line, "tap 1 2");
    ASSERT_EQ(readCommandLine(in, line), LineRead::Line);  // the last line needs no newline
    EXPECT_EQ(line, "quit");
    EXPECT_EQ(readCommandLine(in, line), LineRead::End);
}

TEST(CommandLines, AnEndlessLineStopsAtTheLimit) {
    // What /dev/zero gives: bytes without a newline, ever.
    struct Zeros : std::streambuf {
        char zeros[4096] = {};
        int_type underflow() override {
            // Offers the same 4096 zeros again at each refill. The 0 returned is the first of them
            // as a character, distinct from the end-of-file value, so the stream never ends.
            setg(zeros, zeros, zeros + sizeof zeros);
            return 0;
        }
    } zeros;
    std::istream in(&zeros);
    std::string line;
    EXPECT_EQ(readCommandLine(in, line), LineRead::TooLong);
    // Exactly the limit is kept, so memory stays bounded however much the stream would give.
    EXPECT_EQ(line.size(), kMaxCommandLineBytes);
}

}  // namespace
}  // namespace corvana::host
