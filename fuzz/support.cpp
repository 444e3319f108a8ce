/*
 * Gives the fuzz targets one scratch folder and one engine per process, both made on first use and
 * kept in function-local statics. Setting up the engine also makes the folder, since it becomes
 * the writable directory. A normal exit removes the folder again, while a failure aborts.
 */
#include "support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "GameApplication.h"
#include "engine/engine.h"
#include "engine/testing/harness.h"

namespace fuzz {

namespace {

std::string makeScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "corvana-fuzz-XXXXXX").string();
    // mkdtemp replaces the X's in place, so `pattern` holds the real folder name afterwards.
    if (!mkdtemp(pattern.data())) fail("no scratch folder");
    return pattern + "/";
}

void removeScratchDir() {
    std::error_code error;
    std::filesystem::remove_all(scratchDir(), error);
}

}  // namespace

const std::string& scratchDir() {
    static const std::string dir = makeScratchDir();
    return dir;
}

void setUpEngine() {
    static engine::testing::Harness* harness = [] {
        engine::setLogSink([](const std::string&) {});
        engine::FileUtils::instance().setPackageDir(CORVANA_ASSETS);
        engine::FileUtils::instance().setWritableDir(scratchDir());
        // Registered after scratchDir() has built its static string: exit runs in reverse order,
        // so the handler still finds that string alive.
        std::atexit(removeScratchDir);
        // Lives as long as the process: the fuzzer never returns from its loop.
        auto* made = new engine::testing::Harness(GameApplication::kDesignSize);
        engine::Director::instance().runWithScene(engine::Scene::create());
        made->frame();
        return made;
    }();
    (void)harness;
}

std::string writeFile(const std::string& dir, const std::string& name, const std::uint8_t* data,
                      std::size_t size) {
    const std::string path = dir + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) fail("cannot write a scratch file");
    return path;
}

void endInput() {
    engine::Director::instance().mainLoop(1.0f / 60);
    engine::TextureCache::instance().removeAll();
}

void fail(const char* what) {
    std::fprintf(stderr, "fuzz: %s\n", what);
    // abort() runs no atexit handlers, so the scratch folder outlives a failed run.
    std::abort();
}

}  // namespace fuzz
