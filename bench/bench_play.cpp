// The play screen's build, from the loading screen shown to the play screen's first frame
// handed to the renderer, with a cold photo cache (no plain copies, no textures: every picture
// unscrambled and decoded) and a warm one (the photo played before in this run: its plain
// copies on disk and the screen's other pictures in the texture cache; only the photo's own
// textures dropped, so they are decoded from the plain copies again), beside a
// plain in-memory decode of the seven JPEGs it shows (the photo twice, five patches) by
// TurboJPEG straight to RGBA. The driver's work to show that first frame (present, finish) is
// the counter first_present_ms; the frame time is in bench_screens. Needs the content pack.
#include <benchmark/benchmark.h>

#include <turbojpeg.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "LoadingScene.h"
#include "Scramble.h"
#include "bench_frame.h"
#include "bench_session.h"

namespace {

using bench::GameSession;
using bench::kFrame;

void forgetPlainCopies() {
    for (const std::string& name : GameSession::playPictures())
        std::filesystem::remove(getWriteablePath(name, false));
}

void forgetPhotoTextures() {
    for (const std::string& name : GameSession::playPictures())
        engine::TextureCache::instance().remove(getWriteablePath(name, false));
}

bool runningPlayScreen() {
    return bench::runningScreen() == "GameScene";
}

void buildPlayScreen(benchmark::State& state, bool warm) {
    GameSession session("play");
    if (!session.ready(state)) return;
    engine::render::SdlRenderer* sdl = bench::sdlRendererOf(session.renderer().inner());
    if (!sdl) {
        state.SkipWithError("the window has no SDL renderer");
        return;
    }
    const bench::Finisher finish(sdl->sdlRenderer());
    engine::Director& director = engine::Director::instance();
    std::chrono::steady_clock::duration presenting{};
    for (auto _ : state) {
        state.PauseTiming();
        director.reset();
        if (warm) {
            forgetPhotoTextures();
        } else {
            engine::TextureCache::instance().removeAll();
            forgetPlainCopies();
        }
        GameSession::setUpPhoto(GameModeClassic, false);
        director.replaceScene(LoadingScene::sceneWithTargetScene(TargetSceneGame));
        director.mainLoop(kFrame);  // the loading screen enters and is drawn
        sdl->present();
        finish();
        state.ResumeTiming();
        int frames = 0;
        while (!runningPlayScreen() && frames++ < 10) director.mainLoop(kFrame);
        state.PauseTiming();
        const auto shown = std::chrono::steady_clock::now();
        sdl->present();
        finish();
        presenting += std::chrono::steady_clock::now() - shown;
        state.ResumeTiming();
        if (!runningPlayScreen()) {
            state.SkipWithError("the loading screen did not reach the play screen");
            break;
        }
    }
    state.counters["first_present_ms"] =
        std::chrono::duration<double, std::milli>(presenting).count() / double(state.iterations());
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
    tjhandle decoder = tjInitDecompress();
    std::vector<unsigned char> pixels;
    for (auto _ : state) {
        for (const engine::Bytes& bytes : plain) {
            int width = 0;
            int height = 0;
            int subsampling = 0;
            int colorspace = 0;
            if (tjDecompressHeader3(decoder, bytes.data(), static_cast<unsigned long>(bytes.size()),
                                    &width, &height, &subsampling, &colorspace) != 0) {
                state.SkipWithError("TurboJPEG cannot read a picture of the play screen");
                break;
            }
            // A fresh buffer each time, as a decoded picture gets.
            pixels = std::vector<unsigned char>(std::size_t(width) * std::size_t(height) * 4);
            tjDecompress2(decoder, bytes.data(), static_cast<unsigned long>(bytes.size()),
                          pixels.data(), width, 0, height, TJPF_RGBA, 0);
            benchmark::DoNotOptimize(pixels.data());
        }
    }
    tjDestroy(decoder);
}
BENCHMARK(BM_DecodeSevenJpegs)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
