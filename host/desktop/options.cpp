/*
 * Turns the argument list into Options, then settles which folders the run uses and probes them.
 * parseOptions fills the struct and stops at the first complaint. checkDirectories takes that
 * struct, fills in the content pack and the icon and tests the folders, while useUserDataDir
 * supplies the data folder when none was named; checkPack looks inside a pack for given files.
 * Apart from parseOptions, which carries its complaint in ParsedOptions, these checks answer an
 * empty string for success. What the user typed passes through shown() before it is quoted, so a
 * message stays on one line.
 */
#include "options.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "corvana/settings.h"
#include "engine/platform/user_data_dir.h"

namespace corvana::host {

namespace {

// Surfaces beyond this are a typo, not a monitor.
constexpr long kMaxSurfaceSide = 16384;

// The whole text must be the number: from_chars skips no leading blank and takes no '+', and
// "12abc" stops at 'a', short of `end`, so it is refused. A value too large for Integer comes back
// as an error too, never clipped.
template <typename Integer>
std::optional<Integer> parseInteger(const std::string& text) {
    Integer value{};
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
    return value;
}

// A complaint is one line: control bytes of what the user typed show as '?'.
std::string shown(const std::string& text) {
    std::string out = text;
    for (char& c : out) {
        // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative,
        // compare below 0x20 and turn into '?'. With it only real control bytes change, so "a\nb"
        // shows as "a?b" and accented names survive.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    }
    return out;
}

// Splits at the first 'x': "800x480" gives 800 and 480, while "800x480x2" leaves "480x2" for the
// height, which does not parse. `width` and `height` are written only on success, so a refused
// size leaves the defaults alone.
bool parseSize(const std::string& text, int& width, int& height) {
    auto cross = text.find('x');
    if (cross == std::string::npos) return false;
    auto w = parseInteger<long>(text.substr(0, cross));
    auto h = parseInteger<long>(text.substr(cross + 1));
    // The range is checked while the values are still long, so the casts to int below cannot lose
    // anything.
    if (!w || !h || *w < 1 || *h < 1 || *w > kMaxSurfaceSide || *h > kMaxSurfaceSide) {
        return false;
    }
    width = static_cast<int>(*w);
    height = static_cast<int>(*h);
    return true;
}

}  // namespace

// Later arguments override earlier ones of the same name. On an error the returned options hold
// whatever was parsed up to that point, so look at `error` before using them.
ParsedOptions parseOptions(const std::vector<std::string>& arguments) {
    ParsedOptions parsed;
    Options& o = parsed.options;
    auto fail = [&parsed](const std::string& message) {
        parsed.error = message;
        return parsed;
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        // Takes the next argument as the value and moves `i` onto it, so that the loop's own ++i
        // steps past it: for {"--size", "800x480"} `i` goes from 0 to 1 here and then to 2. It
        // answers false when the option is the last argument.
        auto value = [&](std::string& out) {
            if (i + 1 >= arguments.size()) return false;
            out = arguments[++i];
            return true;
        };
        std::string text;
        if (name == "--help" || name == "-h") {
            o.help = true;
        } else if (name == "--version") {
            o.version = true;
        } else if (name == "--headless") {
            o.headless = true;
        } else if (name == "--demo") {
            o.demo = true;
        } else if (name == "--assets" || name == "--data" || name == "--lang" ||
                   name == "--script" || name == "--events" || name == "--photos") {
            // An empty value is refused because an empty string in Options means "not given";
            // accepting it would silently select the default.
            if (!value(text) || text.empty()) return fail(shown(name) + " needs a value");
            if (name == "--assets") o.assetsDir = text;
            if (name == "--data") o.dataDir = text;
            if (name == "--lang") o.language = text;
            if (name == "--script") o.script = text;
            if (name == "--events") o.eventsFile = text;
            if (name == "--photos") o.photosDir = text;
        } else if (name == "--size") {
            if (!value(text)) return fail("--size needs a value like 800x480");
            if (!parseSize(text, o.width, o.height)) {
                return fail("--size: '" + shown(text) +
                            "' is not WIDTHxHEIGHT in pixels (e.g. 800x480)");
            }
        } else if (name == "--seed") {
            if (!value(text)) return fail("--seed needs an integer");
            // The optional serves twice: empty after parsing means a bad number here, and empty at
            // the end means that no seed was given. Negative seeds and 0 are accepted.
            o.seed = parseInteger<long>(text);
            if (!o.seed) return fail("--seed: '" + shown(text) + "' is not an integer");
        } else if (name == "--monkey") {
            if (!value(text)) return fail("--monkey needs a number of events");
            o.monkeyEvents = parseInteger<long>(text);
            if (!o.monkeyEvents || *o.monkeyEvents < 1) {
                return fail("--monkey: '" + shown(text) + "' is not a positive number of events");
            }
        } else {
            return fail("unknown option '" + shown(name) + "' (see --help)");
        }
    }
    // Counted only after the loop, so the order of the options on the command line makes no
    // difference.
    int modes = (o.script.empty() ? 0 : 1) + (o.monkeyEvents ? 1 : 0) + (o.demo ? 1 : 0);
    if (modes > 1) return fail("--script, --monkey and --demo exclude each other");
    // Nobody could play a headless game without one of them.
    if (o.headless && modes == 0 && !o.help && !o.version) {
        return fail("--headless needs --script, --demo or --monkey");
    }
    return parsed;
}

std::vector<std::string> assetsCandidates(const std::string& executableDir) {
    namespace fs = std::filesystem;
    std::vector<std::string> candidates;
    // Relative to the executable, an install under any prefix and an unpacked package work.
    for (const char* relative : {"assets", kInstalledAssetsDir}) {
        // Normalising works on the text alone and folds away any ".." without asking the disk,
        // which keeps the path readable when a complaint lists it. From "/opt/game" the first
        // candidate is "/opt/game/assets".
        candidates.push_back((fs::path(executableDir) / relative).lexically_normal().string());
    }
    candidates.push_back(settings::kAssetsDir);
    return candidates;
}

namespace {

std::string firstFolder(const std::vector<std::string>& candidates) {
    std::error_code ec;
    for (const std::string& candidate : candidates) {
        // The error_code overload makes a missing or unreachable candidate count as "no" instead
        // of throwing, so the search goes on to the next one.
        if (std::filesystem::is_directory(candidate, ec)) return candidate;
    }
    return {};
}

std::string listed(const std::vector<std::string>& folders) {
    std::string list;
    for (std::size_t i = 0; i < folders.size(); ++i) {
        // The last separator is " and ": for three folders, i = 1 adds ", " and i = 2 adds " and
        // ", giving 'a', 'b' and 'c'.
        if (i > 0) list += i + 1 == folders.size() ? " and " : ", ";
        list += "'" + shown(folders[i]) + "'";
    }
    return list;
}

// Permission bits lie for root and read-only mounts; only a real write tells.
bool takesAFile(const std::string& dir) {
    std::error_code ec;
    std::filesystem::path probe = std::filesystem::path(dir) / ".corvana-write-test";
    std::ofstream out(probe);
    out << "x";
    // Closing flushes the buffered byte, so a write that fails only at the disk still sets the
    // fail state. Asking before the close could miss it.
    out.close();
    const bool writable = !out.fail();
    // Done whatever the outcome, so the probe does not stay in the player's folder; a failed
    // removal does not change the answer.
    std::filesystem::remove(probe, ec);
    return writable;
}

}  // namespace

std::string defaultAssetsDir(const std::string& executableDir) {
    return firstFolder(assetsCandidates(executableDir));
}

std::string checkDirectories(Options& options, const std::string& executableDir) {
    return checkDirectories(options, executableDir, assetsCandidates(executableDir));
}

// In here the parameter hides the function of the same name, so `assetsCandidates` is the caller's
// list.
std::string checkDirectories(Options& options, const std::string& executableDir,
                             const std::vector<std::string>& assetsCandidates) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (options.assetsDir.empty()) {
        // Only the existence of the folder decides; what lies in it is not looked at until
        // checkPack.
        options.assetsDir = firstFolder(assetsCandidates);
        if (options.assetsDir.empty()) {
            return "no content pack in " + listed(assetsCandidates) +
                   "; name one with --assets DIR";
        }
    }
    for (const char* relative : kIconFiles) {
        fs::path candidate = (fs::path(executableDir) / relative).lexically_normal();
        // The first icon found wins, because a filled iconFile stops the later entries. Finding
        // none is no error.
        if (options.iconFile.empty() && fs::is_regular_file(candidate, ec)) {
            options.iconFile = candidate.string();
        }
    }
    // This catches a folder named with --assets, which skipped the search above.
    if (!fs::is_directory(options.assetsDir, ec)) {
        return "--assets: no content folder at '" + shown(options.assetsDir) + "'";
    }
    // An empty data folder is no error at this point; useUserDataDir is the one that fills it.
    if (options.dataDir.empty()) return {};
    fs::create_directories(options.dataDir, ec);
    // The result is judged by whether the folder is there now, not by `ec` from the creation,
    // which this call overwrites. A folder that existed before passes as well as a new one.
    if (!fs::is_directory(options.dataDir, ec)) {
        return "--data: cannot create the folder '" + shown(options.dataDir) + "'";
    }
    if (!takesAFile(options.dataDir)) {
        return "--data: the folder '" + shown(options.dataDir) + "' is not writable";
    }
    return {};
}

// Overwrites dataDir without looking at it, so call it only when the user named none. The field is
// set last: after an error it still has its old value.
std::string useUserDataDir(Options& options, const std::string& applicationName) {
    const engine::UserDataDir own = engine::userDataDir(applicationName);
    if (!own.error.empty())
        return "no data folder: " + shown(own.error) + "; name one with --data DIR";
    if (!takesAFile(own.path)) {
        return "no data folder: '" + shown(own.path) +
               "' is not writable; name one with --data DIR";
    }
    options.dataDir = own.path;
    return {};
}

std::string checkPack(const std::string& assetsDir, const std::vector<std::string>& indexFiles) {
    for (const std::string& name : indexFiles) {
        const std::filesystem::path path = std::filesystem::path(assetsDir) / name;
        std::error_code ec;
        // Read, not only looked at: a file nobody may read, or a folder of its name, fails.
        std::ifstream in;
        if (std::filesystem::is_regular_file(path, ec)) in.open(path, std::ios::binary);
        // peek() has to fetch a byte, so an empty file fails here although it opened, and so does
        // one that opens but cannot be read. The first bad file ends the check.
        if (!in.is_open() || in.peek() == std::ifstream::traits_type::eof()) {
            return "the content pack '" + shown(assetsDir) + "' is incomplete: no readable " +
                   shown(name);
        }
    }
    return {};
}

// Written by hand, not derived from parseOptions: a new option has to be added in both places, and
// the defaults quoted here must follow those in Options.
std::string usageText() {
    return "usage: corvana [--assets DIR] [--data DIR] [--lang CODE] [--size WxH] [--headless]\n"
           "               [--seed N] [--script FILE|-] [--events FILE] [--photos DIR]\n"
           "               [--monkey N] [--demo] [--help] [--version]\n"
           "\n"
           "  --assets DIR     the content pack (default: assets/ beside the executable, else\n"
           "                   " +
           std::string(kInstalledAssetsDir) +
           " from it, where an install puts it)\n"
           "  --data DIR       the writable folder: settings, photo cache, screenshots\n"
           "  --lang CODE      the device language (zh..., en..., anything else)\n"
           "  --size WxH       the surface in pixels (default 800x480)\n"
           "  --headless       no window, no audio device; 1/60 s of game time per frame\n"
           "  --seed N         the launch seed, so draws repeat\n"
           "  --script FILE|-  automation commands from a file or standard input\n"
           "  --events FILE    write the events log (one JSON object a line)\n"
           "  --photos DIR     make the \"your photos\" package of the photos in DIR\n"
           "  --monkey N       N random device events; exit 0 if the game survives\n"
           "  --demo           the game plays a classic level by itself\n"
           "  --help, -h       this text\n"
           "  --version        the version\n";
}

}  // namespace corvana::host
