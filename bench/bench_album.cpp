// The photo album's frames through the SDL renderer of a headless window. Thirty timed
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

#include "GameManager.h"
#include "Helper.h"
#include "ImageSlideShow.h"
#include "PSModalAlert.h"
#include "SlideShowScene.h"
#include "corvana/settings.h"
#include "engine/engine.h"
#include "engine/nodes/label.h"
#include "engine/platform/window.h"

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kAdvances = 30;

/// A temp writable dir and store over the real pack and a headless window as the renderer.
class AlbumSession {
  public:
    AlbumSession() {
        char pattern[] = "/tmp/corvana-bench-album-XXXXXX";
        if (!mkdtemp(pattern)) return;
        m_root = pattern;
        engine::setLogSink([](const std::string&) {});
        engine::FileUtils::instance().setPackageDir(corvana::settings::kAssetsDir);
        engine::FileUtils::instance().setWritableDir(m_root);
        engine::SettingsStore::instance().open(m_root + "/settings.sqlite");
        engine::Audio::instance().init(true);
        engine::WindowOptions options;
        options.headless = true;
        m_window = engine::Window::create(options);
        if (!m_window) return;
        engine::Director& director = engine::Director::instance();
        director.reset();
        director.setRenderer(&m_window->renderer());
        engine::setCurrentRenderer(&m_window->renderer());
        Helper::setThemeColorWithRGB(233, 152, 166);
        // Some stars, so the cover takes more than one opacity along the way.
        Helper::setStarForClassicModeWithWorldLevelStar(1, 2, 3);
        Helper::setStarForMMModeWithWorldLevelStar(1, 3, 2);
    }
    ~AlbumSession() {
        engine::Director::instance().reset();
        engine::TextureCache::instance().removeAll();
        engine::Director::instance().setRenderer(nullptr);
        engine::setCurrentRenderer(nullptr);
        m_window.reset();
        engine::SettingsStore::instance().close();
        engine::setLogSink(nullptr);
        if (!m_root.empty()) std::filesystem::remove_all(m_root);
    }
    AlbumSession(const AlbumSession&) = delete;
    AlbumSession& operator=(const AlbumSession&) = delete;

    bool ready(benchmark::State& state) const {
        if (m_root.empty() || !m_window) {
            state.SkipWithError("no temp dir or no headless window");
            return false;
        }
        if (!engine::FileUtils::instance().exists(Helper::photoFileName(1, 1, 1))) {
            state.SkipWithError("no content pack in CORVANA_ASSETS_DIR: build the pack first");
            return false;
        }
        return true;
    }

    /// Deletes the plain photo copies, so every photo is unscrambled from the pack again.
    void forgetPlainCopies() const {
        for (const auto& entry : std::filesystem::directory_iterator(m_root)) {
            if (entry.path().filename().string().rfind("pl", 0) == 0)
                std::filesystem::remove(entry.path());
        }
    }

  private:
    std::string m_root;
    std::unique_ptr<engine::Window> m_window;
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

/// A fresh album on photo 1-1-1 with its message closed and 2 s a photo.
SlideShowScene* openAlbum() {
    engine::Director& director = engine::Director::instance();
    director.reset();
    engine::TextureCache::instance().removeAll();
    GameManager* manager = GameManager::sharedManager();
    manager->setworld(1);
    manager->setlevel(1);
    manager->setimage(1);
    director.runWithScene(SlideShowScene::scene());
    director.mainLoop(kFrame);
    engine::Scene* scene = director.runningScene();
    auto* album = scene ? dynamic_cast<SlideShowScene*>(scene->children().front()) : nullptr;
    if (!album) return nullptr;
    for (int i = 0; i < 30; ++i) director.mainLoop(kFrame);  // the message has opened
    if (engine::Node* alert = album->getChildByTag(PSModalAlert::kAlertLayerTag)) {
        engine::Node* dialog = alert->getChildByTag(PSModalAlert::kDialogTag);
        for (engine::Node* child : dialog ? dialog->children() : std::vector<engine::Node*>()) {
            if (auto* menu = dynamic_cast<engine::Menu*>(child)) {
                const engine::Rect box = menu->children().front()->worldBoundingBox();
                director.queueTouch(engine::TouchPhase::Began, 0, {box.midX(), box.midY()});
                director.mainLoop(kFrame);
                director.queueTouch(engine::TouchPhase::Ended, 0, {box.midX(), box.midY()});
            }
        }
    }
    for (int i = 0; i < 30; ++i) director.mainLoop(kFrame);
    album->call_downItem();  // 2 s a photo, a full interval from now
    return album;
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
        SlideShowScene* album = openAlbum();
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
    SlideShowScene* album = openAlbum();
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
