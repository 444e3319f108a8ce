// The play screen's build, from the loading screen shown to the play screen's first frame
// handed to the renderer, with a cold photo cache (no plain copies, no textures: every picture
// unscrambled and decoded) and a warm one (the photo played before in this run: its plain
// copies on disk and the screen's other pictures in the texture cache; only the photo's own
// textures dropped, so they are decoded from the plain copies again), beside a
// plain in-memory decode of the seven JPEGs it shows (the photo twice, five patches) by
// TurboJPEG straight to RGBA, in the same iterations. The driver's work to show that first
// frame (present, finish) is the counter first_present_ms; the frame time is in bench_screens.
// Needs the content pack.
#include <benchmark/benchmark.h>

#include <turbojpeg.h>

#include <algorithm>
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
using Clock = std::chrono::steady_clock;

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

/// The seven JPEGs of the play screen, unscrambled in memory, decoded by TurboJPEG.
class PlainDecode {
  public:
    PlainDecode() : m_decoder(tjInitDecompress()) {
        for (const std::string& name : GameSession::playPictures()) {
            engine::Bytes bytes =
                engine::FileUtils::instance().read(name).value_or(engine::Bytes());
            corvana::scrambleBytes(bytes.data(), bytes.size(), corvana::scrambleKeyFor(name));
            m_plain.push_back(std::move(bytes));
        }
    }
    ~PlainDecode() { tjDestroy(m_decoder); }
    PlainDecode(const PlainDecode&) = delete;
    PlainDecode& operator=(const PlainDecode&) = delete;

    /// False when one of them does not decode.
    bool run() {
        for (const engine::Bytes& bytes : m_plain) {
            const auto size = static_cast<unsigned long>(bytes.size());
            int width = 0;
            int height = 0;
            int subsampling = 0;
            int colorspace = 0;
            if (tjDecompressHeader3(m_decoder, bytes.data(), size, &width, &height, &subsampling,
                                    &colorspace) != 0) {
                return false;
            }
            // A fresh buffer each time, as a decoded picture gets.
            std::vector<unsigned char> pixels(std::size_t(width) * std::size_t(height) * 4);
            if (tjDecompress2(m_decoder, bytes.data(), size, pixels.data(), width, 0, height,
                              TJPF_RGBA, 0) != 0) {
                return false;
            }
            benchmark::DoNotOptimize(pixels.data());
        }
        return true;
    }

  private:
    tjhandle m_decoder;
    std::vector<engine::Bytes> m_plain;
};

double milliseconds(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

/// Each iteration builds the play screen, then decodes the seven JPEGs, both timed, so a load
/// that comes and goes falls on both alike. The benchmark's time is the build; decode_ms and
/// first_present_ms are counters.
void buildPlayScreen(benchmark::State& state, bool warm) {
    GameSession session("play");
    if (!session.ready(state)) return;
    engine::render::SdlRenderer* sdl = bench::sdlRendererOf(session.renderer().inner());
    if (!sdl) {
        state.SkipWithError("the window has no SDL renderer");
        return;
    }
    const bench::Finisher finish(sdl->sdlRenderer());
    PlainDecode decode;
    engine::Director& director = engine::Director::instance();
    Clock::duration decoding{};
    Clock::duration presenting{};
    for (auto _ : state) {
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

        const auto start = Clock::now();
        int frames = 0;
        while (!runningPlayScreen() && frames++ < 10) director.mainLoop(kFrame);
        const auto built = Clock::now();
        sdl->present();
        finish();
        const auto shown = Clock::now();
        const bool decoded = decode.run();
        decoding += Clock::now() - shown;
        presenting += shown - built;
        state.SetIterationTime(std::chrono::duration<double>(built - start).count());
        if (!runningPlayScreen() || !decoded) {
            state.SkipWithError(decoded ? "the loading screen did not reach the play screen"
                                        : "TurboJPEG cannot decode a picture of the play screen");
            break;
        }
    }
    const double runs = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["decode_ms"] = milliseconds(decoding) / runs;
    state.counters["first_present_ms"] = milliseconds(presenting) / runs;
}

void BM_PlayScreenBuildColdCache(benchmark::State& state) {
    buildPlayScreen(state, false);
}
BENCHMARK(BM_PlayScreenBuildColdCache)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PlayScreenBuildWarmCache(benchmark::State& state) {
    buildPlayScreen(state, true);
}
BENCHMARK(BM_PlayScreenBuildWarmCache)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
