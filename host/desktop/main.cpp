// corvana: the desktop host. It plays the phone's part for the game: a window (or an offscreen
// surface), touches from the mouse and touch screens, the back key, background and
// foreground, and the automation, demo and monkey modes.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "GameApplication.h"
#include "demo.h"
#include "engine/base/log.h"
#include "monkey.h"
#include "options.h"
#include "script_runner.h"
#include "session.h"
#include "stop_signal.h"

namespace {

std::string executableDir(const char* argv0) {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) self = std::filesystem::absolute(argv0, ec);
    return self.parent_path().string();
}

// Mesa's software rasteriser (llvmpipe) draws on helper threads unless told not to, and with
// them it has corrupted its own heap in the present: one of its helper threads still unlocks
// a fence the driver has freed (tests/llvmpipe drives SDL and GL the same way without the game).
// Every call of ours is made on the one engine thread, so the only cure is to keep the helpers off,
// for every run, windowed or not, before SDL loads GL. Other drivers ignore the variable; a user
// who sets it keeps their value.
void keepLlvmpipeOnOneThread() {
    ::setenv("LP_NUM_THREADS", "0", 0);
}

// Never destroyed: unloading the GL driver at exit would leave its allocations unaccounted,
// and the game expects to go with the process.
corvana::host::Session* g_session = nullptr;

int play(corvana::host::Session& session, const corvana::host::Options& options,
         std::ifstream& scriptFile) {
    using namespace corvana::host;
    if (options.script == "-") return runScript(session, std::cin, std::cout, false);
    if (scriptFile.is_open()) return runScript(session, scriptFile, std::cout, true);
    if (options.demo) return runDemo(session, std::cout);
    if (options.monkeyEvents) {
        auto seed = static_cast<unsigned>(options.seed.value_or(1));
        return runMonkey(session, *options.monkeyEvents, seed, std::cout);
    }
    session.runUntilEnded();
    return 0;
}

int run(corvana::host::Options& options) {
    using namespace corvana::host;
    std::ifstream scriptFile;
    if (!options.script.empty() && options.script != "-") {
        // A folder opens like a file and then reads as empty.
        std::error_code ec;
        if (!std::filesystem::is_directory(options.script, ec)) scriptFile.open(options.script);
        if (!scriptFile.is_open()) {
            std::cerr << "corvana: --script: cannot read '" << options.script << "' as a file"
                      << std::endl;
            return kUsageError;
        }
    }
    installStopSignals();
    g_session = Session::start(options).release();
    if (!g_session) {
        std::cerr << "corvana: no window or offscreen surface could be made" << std::endl;
        return 1;
    }
    int code = play(*g_session, options, scriptFile);
    g_session->end();
    if (const int signal = stopSignal(); signal != 0) {
        std::cerr << "corvana: stopped by signal " << signal << std::endl;
        code = 128 + signal;
    }
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace corvana::host;
    keepLlvmpipeOnOneThread();
    ParsedOptions parsed = parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) {
        std::cerr << "corvana: " << parsed.error << std::endl;
        return kUsageError;
    }
    Options& options = parsed.options;
    if (options.help) {
        std::cout << usageText();
        return 0;
    }
    if (options.version) {
        std::cout << "corvana " << CORVANA_VERSION << std::endl;
        return 0;
    }
    bool assetsGiven = !options.assetsDir.empty();
    std::string error = checkDirectories(options, executableDir(argv[0]));
    if (error.empty()) error = checkPack(options.assetsDir, GameApplication::packIndexFiles());
    if (error.empty() && options.dataDir.empty()) {
        error = useUserDataDir(options, GameApplication::kApplicationName);
    }
    if (!error.empty()) {
        std::cerr << "corvana: " << error << std::endl;
        return kUsageError;
    }
    // Which of the default places was taken: an installed copy may not be the one expected.
    if (!assetsGiven) engine::log("content: %s", options.assetsDir.c_str());
    return run(options);
}
