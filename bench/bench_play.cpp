// The play screen's build, from the loading screen's frame to the play screen's first frame,
// with a cold photo cache (no plain copies, no textures: every picture unscrambled and
// decoded) and a warm one (plain copies on disk, textures dropped), beside a plain in-memory
// decode of the seven JPEGs it shows (the photo twice, five patches). Its frame time is in
// bench_screens. Needs the content pack (corvana::settings::kAssetsDir); skips without it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "LoadingScene.h"
#include "Scramble.h"
#include "bench_session.h"

namespace {

using bench::GameSession;
using bench::kFrame;

void forgetPlainCopies() {
    for (const std::string& name : GameSession::playPictures())
        std::filesystem::remove(getWriteablePath(name, false));
}

bool runningPlayScreen() {
    return bench::runningScreen() == "GameScene";
}

void buildPlayScreen(benchmark::State& state, bool warm) {
    GameSession session("play");
    if (!session.ready(state)) return;
    engine::Director& director = engine::Director::instance();
    for (auto _ : state) {
        state.PauseTiming();
        director.reset();
        engine::TextureCache::instance().removeAll();
        if (!warm) forgetPlainCopies();
        GameSession::setUpPhoto(GameModeClassic, false);
        director.replaceScene(LoadingScene::sceneWithTargetScene(TargetSceneGame));
        director.mainLoop(kFrame);  // the loading screen enters
        state.ResumeTiming();
        int frames = 0;
        while (!runningPlayScreen() && frames++ < 10) director.mainLoop(kFrame);
        if (!runningPlayScreen()) {
            state.SkipWithError("the loading screen did not reach the play screen");
            break;
        }
    }
}

void BM_PlayScreenBuildColdCache(benchmark::State& state) {
    buildPlayScreen(state, false);
}
BENCHMARK(BM_PlayScreenBuildColdCache)->Unit(benchmark::kMillisecond);

void BM_PlayScreenBuildWarmCache(benchmark::State& state) {
    buildPlayScreen(state, true);
}
BENCHMARK(BM_PlayScreenBuildWarmCache)->Unit(benchmark::kMillisecond);

void BM_DecodeSevenJpegs(benchmark::State& state) {
    GameSession session("play");
    if (!session.ready(state)) return;
    std::vector<engine::Bytes> plain;
    for (const std::string& name : GameSession::playPictures()) {
        engine::Bytes bytes = engine::FileUtils::instance().read(name).value_or(engine::Bytes());
        corvana::scrambleBytes(bytes.data(), bytes.size(), corvana::scrambleKeyFor(name));
        plain.push_back(std::move(bytes));
    }
    for (auto _ : state) {
        for (const engine::Bytes& bytes : plain) {
            engine::Image image = engine::Image::decode(bytes.data(), bytes.size(), "bench");
            benchmark::DoNotOptimize(image.rgba.data());
        }
    }
}
BENCHMARK(BM_DecodeSevenJpegs)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
