// The command line of `corvana`. Parsing is pure (no files touched); checkDirectories then
// verifies the folders. Any error is one line for standard error and exit code 2.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace corvana::host {

inline constexpr int kUsageError = 2;

struct Options {
    std::string assetsDir;  // empty: defaultAssetsDir
    std::string dataDir;    // empty: the per-user folder
    std::string iconFile;   // the window's icon; empty: none found (set by checkDirectories)
    std::string language;   // empty: the system's preferred locale
    int width = 800;        // surface pixels
    int height = 480;
    bool headless = false;
    std::optional<long> seed;
    std::string script;  // "-" reads standard input; empty: no script
    std::string eventsFile;
    std::optional<long> monkeyEvents;
    bool demo = false;
    bool help = false;
    bool version = false;
};

struct ParsedOptions {
    Options options;
    std::string error;  // non-empty: the one-line complaint
};

/// `arguments` without the program name.
ParsedOptions parseOptions(const std::vector<std::string>& arguments);

/// The installed content pack's folder relative to the executable's (set by the build).
inline constexpr const char* kInstalledAssetsDir = CORVANA_INSTALLED_ASSETS;

/// The first folder that exists of: assets/ beside the executable, the installed content pack,
/// the pack this build generated (the last one whether it exists or not).
std::string defaultAssetsDir(const std::string& executableDir);

/// The window's icon relative to the executable's folder: the build's copy, the installed one.
inline constexpr const char* kIconFiles[] = {CORVANA_BUILD_ICON, CORVANA_INSTALLED_ICON};

/// Resolves the default assets folder and the icon and checks both folders: the assets folder must
/// exist, the data folder is created when missing and must take a file. Answers the error, if any.
std::string checkDirectories(Options& options, const std::string& executableDir);

std::string usageText();

}  // namespace corvana::host
