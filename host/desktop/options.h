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
    std::string dataDir;    // empty: the per-user folder (useUserDataDir)
    std::string iconFile;   // the window's icon; empty: none found (set by checkDirectories)
    std::string language;   // empty: the system's preferred locale
    int width = 800;        // surface pixels
    int height = 480;
    bool headless = false;
    std::optional<long> seed;
    std::string script;  // "-" reads standard input; empty: no script
    std::string eventsFile;
    std::string photosDir;  // made into the player's own package once the game runs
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

/// Where the content pack may be, in order: assets/ beside the executable, the installed
/// content pack, the pack this build generated.
std::vector<std::string> assetsCandidates(const std::string& executableDir);
/// The first of the candidates that exists; empty when none does.
std::string defaultAssetsDir(const std::string& executableDir);

/// The window's icon relative to the executable's folder: the build's copy, the installed one.
inline constexpr const char* kIconFiles[] = {CORVANA_BUILD_ICON, CORVANA_INSTALLED_ICON};

/// Resolves the default assets folder and the icon and checks both folders: the assets folder must
/// exist, the data folder is created when missing and must take a file. Answers the error, if any.
std::string checkDirectories(Options& options, const std::string& executableDir);
/// As above, the pack looked for in `assetsCandidates`, in order, when none was given.
std::string checkDirectories(Options& options, const std::string& executableDir,
                             const std::vector<std::string>& assetsCandidates);

/// Without --data: the per-user folder of `applicationName`, made private and checked to be the
/// user's own, which must take a file. Answers the error, if any.
std::string useUserDataDir(Options& options, const std::string& applicationName);

/// Whether the pack holds the files the game cannot start without, each readable and not empty.
/// Answers the error, if any.
std::string checkPack(const std::string& assetsDir, const std::vector<std::string>& indexFiles);

std::string usageText();

}  // namespace corvana::host
