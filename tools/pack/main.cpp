// corvana-pack: makes, imports, checks, previews and (un)scrambles the content pack.
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "Import.h"
#include "Pack.h"

namespace {

using namespace corvana::pack;

// Exit status for bad input from the caller; work that fails for other reasons exits with 1.
constexpr int kUsageError = 2;

constexpr const char* kUsage =
    "usage:\n"
    "  corvana-pack generate OUT [--seed N] [--jobs N]       the default content pack\n"
    "  corvana-pack import PHOTOS OUT --package N [--seed N] [--jobs N]\n"
    "                                                         one package from a folder of\n"
    "                                                         JPEG, PNG, WebP or HEIC photos\n"
    "  corvana-pack check DIR                                 validate a pack\n"
    "  corvana-pack preview DIR --package N --level L OUT.png  a level's photos and patches\n"
    "  corvana-pack scramble IN OUT --name NAME               the XOR rule on one file\n"
    "  corvana-pack --help\n";

// Options are keyed by their full name, dashes included, and hold unparsed text. A repeated option
// keeps its last value.
struct Arguments {
    std::vector<std::string> positional;
    std::map<std::string, std::string> options;
};

// Returns the exit status, so a command can print the message and leave in one statement.
int usageError(const std::string& message) {
    std::fprintf(stderr, "corvana-pack: %s\n%s", message.c_str(), kUsage);
    return kUsageError;
}

// Options all take one value; anything else starting with "--" is an error.
std::optional<Arguments> parse(int argc, char** argv, std::string& error) {
    // Every option known to any command is accepted here, so a command that wants none has to test
    // for that itself, as check does.
    static const char* const kValued[] = {"--seed", "--jobs", "--package", "--level", "--name"};
    Arguments args;
    // Starts at 2 because argv[0] is the program and argv[1] the command, which run has already
    // taken.
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        // True unless `arg` begins with "--", so a single dash, as in "-5", makes a positional
        // argument.
        if (arg.rfind("--", 0) != 0) {
            args.positional.push_back(arg);
            continue;
        }
        bool known = false;
        for (const char* name : kValued) known = known || arg == name;
        if (!known) {
            error = "unknown option " + arg;
            return std::nullopt;
        }
        if (i + 1 >= argc) {
            error = arg + " needs a value";
            return std::nullopt;
        }
        // The next argument is taken as it stands, even if it starts with "--": "--name --seed"
        // stores "--seed" as the name. The increment keeps the loop from reading the value again.
        args.options[arg] = argv[++i];
    }
    return args;
}

// A whole decimal number within [lo, hi]; `fallback` when the option is absent.
std::optional<long long> number(const Arguments& args, const std::string& name, long long lo,
                                long long hi, std::optional<long long> fallback,
                                std::string& error) {
    const auto found = args.options.find(name);
    if (found == args.options.end()) {
        // An empty `fallback` marks the option as required: the result is then empty and `error`
        // says why. A given fallback is returned without the range check.
        if (!fallback) error = name + " is required";
        return fallback;
    }
    long long value = 0;
    const std::string& text = found->second;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that is not part of the number, so "12x" parses as
    // 12 but leaves `end` short of the text's end. Empty text and values too large for long long
    // are caught through `ec`.
    if (ec != std::errc() || end != text.data() + text.size() || value < lo || value > hi) {
        error = name + " must be a number from " + std::to_string(lo) + " to " + std::to_string(hi);
        return std::nullopt;
    }
    return value;
}

// Success needs both `ok` and an empty list: a single line makes the exit status 1 even when the
// work itself succeeded.
int report(const std::vector<std::string>& lines, bool ok) {
    for (const std::string& line : lines) std::fprintf(stderr, "%s\n", line.c_str());
    return ok && lines.empty() ? 0 : 1;
}

int defaultJobs() {
    // hardware_concurrency may return 0 when the count is unknown; at least one job is needed.
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

// The steady clock never goes backwards, so a change of the system time cannot distort the result.
double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int generate(const Arguments& args) {
    std::string error;
    const auto seed = number(args, "--seed", 0, 0xFFFFFFFFll, 1, error);
    const auto jobs = number(args, "--jobs", 1, 256, defaultJobs(), error);
    // Both options are parsed before either is tested, so if both are bad the message is about the
    // later one, --jobs.
    if (!seed || !jobs) return usageError(error);
    if (args.positional.size() != 1) return usageError("generate takes one directory");
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::string> errors;
    const bool ok = generatePack(args.positional[0], static_cast<std::uint32_t>(*seed),
                                 static_cast<int>(*jobs), errors);
    if (ok)
        std::printf("corvana-pack: pack written to %s in %.1f s\n", args.positional[0].c_str(),
                    secondsSince(start));
    return report(errors, ok);
}

// One line a photo: rewritten in place on a terminal, plain lines into a file or a pipe.
void showProgress(const ImportProgress& p, bool terminal) {
    // Rounded to the nearest whole second: 12.6 shows as 13.
    const int left = static_cast<int>(std::lround(p.secondsLeft));
    if (terminal) {
        // The carriage return goes back to the start of the line and the escape sequence clears
        // it, so a shorter text leaves nothing of a longer one behind.
        std::fprintf(stderr, "\r\x1b[Kphoto %d of %d, %d edits kept, about %d s left", p.photo,
                     p.photos, p.editsKept, left);
        // Ends the rewritten line after the last photo, so whatever is printed next starts on a
        // line of its own.
        if (p.photo == p.photos) std::fprintf(stderr, "\n");
    } else {
        std::fprintf(stderr, "corvana-pack: photo %d of %d, %d edits kept, about %d s left\n",
                     p.photo, p.photos, p.editsKept, left);
    }
}

int importPhotos(const Arguments& args) {
    std::string error;
    const auto seed = number(args, "--seed", 0, 0xFFFFFFFFll, 1, error);
    // No fallback, so leaving out --package is a usage error instead of a silent choice of which
    // package to write.
    const auto package = number(args, "--package", 1, kPackages, std::nullopt, error);
    const auto jobs = number(args, "--jobs", 1, 256, defaultJobs(), error);
    if (!seed || !package || !jobs) return usageError(error);
    if (args.positional.size() != 2) return usageError("import takes a photo folder and a pack");
    // Tests stderr, the stream showProgress writes to; stdout may be redirected separately.
    const bool terminal = isatty(STDERR_FILENO) == 1;
    ImportOptions options;
    options.package = static_cast<int>(*package);
    options.seed = static_cast<std::uint32_t>(*seed);
    options.jobs = static_cast<int>(*jobs);
    // `terminal` is captured by value, so the callback holds no reference to this function's
    // locals.
    options.progress = [terminal](const ImportProgress& p) { showProgress(p, terminal); };
    std::vector<std::string> messages;
    const auto start = std::chrono::steady_clock::now();
    const ImportOutcome outcome =
        importPackage(args.positional[0], args.positional[1], options, messages);
    // Skipped files are warnings; the import still succeeds with the photos that remain.
    for (const std::string& line : messages)
        std::fprintf(stderr, "corvana-pack: %s\n", line.c_str());
    // The outcome alone decides success here, unlike in generate, where report turns any line into
    // exit status 1.
    if (outcome == ImportOutcome::Written) {
        std::printf("corvana-pack: package %lld written to %s in %.1f s\n", *package,
                    args.positional[1].c_str(), secondsSince(start));
    }
    // A folder without a usable photo is the player's input at fault, like bad usage.
    return outcome == ImportOutcome::Written         ? 0
           : outcome == ImportOutcome::NoUsablePhoto ? kUsageError
                                                     : 1;
}

int check(const Arguments& args) {
    if (args.positional.size() != 1 || !args.options.empty()) {
        return usageError("check takes one directory");
    }
    std::vector<std::string> errors, figures;
    // The figures are printed whether or not errors were found, and go to stdout while the errors
    // go to stderr.
    checkPack(args.positional[0], errors, &figures);
    for (const std::string& line : figures) std::printf("corvana-pack: %s\n", line.c_str());
    if (errors.empty())
        std::printf("corvana-pack: %s is a complete pack\n", args.positional[0].c_str());
    // Passing true leaves the verdict to the list: 0 when `errors` is empty, 1 otherwise.
    return report(errors, true);
}

int preview(const Arguments& args) {
    std::string error;
    const auto package = number(args, "--package", 1, kPackages, std::nullopt, error);
    const auto level = number(args, "--level", 1, kLevels, std::nullopt, error);
    if (!package || !level) return usageError(error);
    if (args.positional.size() != 2) return usageError("preview takes a pack and an output PNG");
    // `error` is still empty at this point, since both numbers parsed, so the text printed below
    // comes from previewLevel.
    if (!previewLevel(args.positional[0], static_cast<int>(*package), static_cast<int>(*level),
                      args.positional[1], error)) {
        std::fprintf(stderr, "corvana-pack: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

int scramble(const Arguments& args) {
    const auto name = args.options.find("--name");
    // The name goes into the key, so it has to be given explicitly and is not taken from IN. An
    // empty one is refused too, because parse accepts an empty value.
    if (args.positional.size() != 2 || name == args.options.end() || name->second.empty()) {
        return usageError("scramble takes IN OUT --name NAME");
    }
    std::string error;
    if (!scrambleFile(args.positional[0], args.positional[1], name->second, error)) {
        std::fprintf(stderr, "corvana-pack: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

// Control passes from the command name through parse to one command function, whose result becomes
// the exit status: 0 for success, 1 for failed work, 2 for bad usage.
int run(int argc, char** argv) {
    // Must come before argv[1] is read, which is a null pointer when no command is given.
    if (argc < 2) return usageError("no command");
    const std::string command = argv[1];
    // Handled before parse, so help is printed with status 0 whatever follows it, even an unknown
    // option.
    if (command == "--help" || command == "-h" || command == "help") {
        std::printf("%s", kUsage);
        return 0;
    }
    std::string error;
    const std::optional<Arguments> args = parse(argc, argv, error);
    if (!args) return usageError(error);
    if (command == "generate") return generate(*args);
    if (command == "import") return importPhotos(*args);
    if (command == "check") return check(*args);
    if (command == "preview") return preview(*args);
    if (command == "scramble") return scramble(*args);
    // Reached only once the options have parsed, so with both a wrong command and a wrong option
    // the message is about the option.
    return usageError("unknown command " + command);
}

}  // namespace

// An exception that reaches this point gives status 1, like other failed work, and leaves 2 to
// mean bad input.
int main(int argc, char** argv) {
    // The last guard: whatever a library throws ends in one line, not an abort.
    try {
        return run(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "corvana-pack: %s\n", error.what());
        return 1;
    }
}
