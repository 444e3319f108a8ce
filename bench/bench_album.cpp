// The photo album's frames through the SDL renderer of the session's window. Thirty timed
// advances at 2 s a photo, every frame timed on its own: the median, 99th percentile and worst
// frame, the frames that start an advance, and those that end its cross-fade (the next photo
// is unscrambled and decoded there, so the advance itself never waits). Once with a cold
// photo cache (no plain copies on disk) and once warm (plain copies there, pictures decoded
// again). Then the frame of a tap on the photo, which loads the tapped photo and the one
// after it. Each frame is timed by hand, so the time per iteration is the frames' sum.
// On a software GL (Mesa's llvmpipe) queued drawing is rasterised in whichever frame flushes
// it, and on a loaded machine that frame waits for the raster threads: the wall-clock worst
// frame is then the renderer's and the machine's. The _cpu figures hold the main thread's
// own work. Needs the content pack (corvana::settings::kAssetsDir); skips without it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ImageSlideShow.h"
#include "SlideShowScene.h"
#include "bench_session.h"
#include "engine/nodes/label.h"

namespace {

using bench::kFrame;
constexpr int kAdvances = 30;

/// The shared session with some stars, so the cover takes more than one opacity on the way.
class AlbumSession : public bench::GameSession {
  public:
    AlbumSession() : GameSession("album") {
        Helper::setStarForClassicModeWithWorldLevelStar(1, 2, 3);
        Helper::setStarForMMModeWithWorldLevelStar(1, 3, 2);
    }

    /// Deletes the plain photo copies, so every photo is unscrambled from the pack again.
    void forgetPlainCopies() const {
        for (const auto& entry : std::filesystem::directory_iterator(root())) {
            if (entry.path().filename().string().rfind("pl", 0) == 0)
                std::filesystem::remove(entry.path());
        }
    }
};

double threadCpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000 + double(now.tv_nsec) / 1e6;
}

/// One frame's wall time and the main thread's CPU time: on a busy machine the wall time of
/// a frame also holds the waits for the CPU, the CPU time only the work.
struct FrameTime {
    double wall = 0;
    double cpu = 0;
};

FrameTime timeOneFrame() {
    const double cpuStart = threadCpuMilliseconds();
    const auto start = std::chrono::steady_clock::now();
    engine::Director::instance().mainLoop(kFrame);
    const auto end = std::chrono::steady_clock::now();
    return {std::chrono::duration<double, std::milli>(end - start).count(),
            threadCpuMilliseconds() - cpuStart};
}

double percentile(const std::vector<FrameTime>& frames, double fraction, double FrameTime::*part) {
    if (frames.empty()) return 0;
    std::vector<double> values;
    for (const FrameTime& frame : frames) values.push_back(frame.*part);
    const auto at = values.begin() + std::ptrdiff_t(fraction * double(values.size() - 1));
    std::nth_element(values.begin(), at, values.end());
    return *at;
}

void albumAdvances(benchmark::State& state, bool warm) {
    AlbumSession session;
    if (!session.ready(state)) return;
    std::vector<FrameTime> frames;
    std::vector<FrameTime> startFrames;
    std::vector<FrameTime> loadFrames;
    std::size_t textures = 0;
    for (auto _ : state) {
        if (!warm) session.forgetPlainCopies();
        SlideShowScene* album = bench::openAlbum();
        if (!album) {
            state.SkipWithError("the album did not open");
            return;
        }
        ImageSlideShow* show = album->imageSlideShow();
        int advances = 0;
        double total = 0;
        while (advances < kAdvances) {
            const engine::Sprite* before = show->currentPhoto();
            const std::string caption = show->caption()->string();
            const FrameTime frame = timeOneFrame();
            total += frame.wall;
            frames.push_back(frame);
            if (show->caption()->string() != caption) startFrames.push_back(frame);
            if (show->currentPhoto() != before) {
                ++advances;
                loadFrames.push_back(frame);
            }
        }
        state.SetIterationTime(total / 1000);
        textures = engine::TextureCache::instance().size();
    }
    // Every figure as wall time, then as the main thread's CPU time (suffix _cpu).
    for (const auto& [suffix, part] :
         {std::pair{"", &FrameTime::wall}, std::pair{"_cpu", &FrameTime::cpu}}) {
        const std::string tail = std::string("_ms") + suffix;
        const double median = percentile(frames, 0.5, part);
        const double worst = percentile(frames, 1.0, part);
        state.counters["median" + tail] = median;
        state.counters["p99" + tail] = percentile(frames, 0.99, part);
        state.counters["worst" + tail] = worst;
        state.counters[std::string("worst_per_median") + suffix] = worst / median;
        state.counters["start_median" + tail] = percentile(startFrames, 0.5, part);
        state.counters["fade_end_median" + tail] = percentile(loadFrames, 0.5, part);
        state.counters["fade_end_worst" + tail] = percentile(loadFrames, 1.0, part);
    }
    state.counters["frames"] = double(frames.size());
    state.counters["textures_cached"] = double(textures);
}

void BM_AlbumThirtyAdvancesColdCache(benchmark::State& state) {
    albumAdvances(state, false);
}
BENCHMARK(BM_AlbumThirtyAdvancesColdCache)
    ->Iterations(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_AlbumThirtyAdvancesWarmCache(benchmark::State& state) {
    albumAdvances(state, true);
}
BENCHMARK(BM_AlbumThirtyAdvancesWarmCache)
    ->Iterations(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_AlbumTapStepFrame(benchmark::State& state) {
    AlbumSession session;
    if (!session.ready(state)) return;
    SlideShowScene* album = bench::openAlbum();
    if (!album) {
        state.SkipWithError("the album did not open");
        return;
    }
    album->call_prItem();  // paused, so only taps change the photo
    engine::Director& director = engine::Director::instance();
    for (auto _ : state) {
        director.queueTouch(engine::TouchPhase::Began, 0, {400, 240});
        state.SetIterationTime(timeOneFrame().wall / 1000);
        director.queueTouch(engine::TouchPhase::Ended, 0, {400, 240});
        director.mainLoop(kFrame);
    }
}
BENCHMARK(BM_AlbumTapStepFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
