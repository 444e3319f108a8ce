// Launch to the first drawn frame of the main menu with a cold photo cache, and one photo
// through spriteWithEncrptedFile (cold: unscrambled from the package; warm: the plain copy
// decoded again) beside a plain decode of the same JPEG from memory, and the photo's bytes
// unscrambled beside memcpy of them. Needs the content pack
// (corvana::settings::kAssetsDir); skips with a message without it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "GameApplication.h"
#include "Helper.h"
#include "Scramble.h"
#include "corvana/settings.h"
#include "engine/engine.h"
#include "engine/testing/harness.h"

namespace {

constexpr const char* kPhoto = "w1l1i1.jpg";

/// A temp writable dir and settings store over the real pack, removed again at the end.
class PackSession {
  public:
    PackSession() {
        char pattern[] = "/tmp/corvana-bench-XXXXXX";
        if (!mkdtemp(pattern)) return;
        m_root = pattern;
        engine::setLogSink([](const std::string&) {});
        engine::FileUtils::instance().setPackageDir(corvana::settings::kAssetsDir);
        engine::FileUtils::instance().setWritableDir(m_root);
        engine::SettingsStore::instance().open(m_root + "/settings.sqlite");
    }
    ~PackSession() {
        engine::SettingsStore::instance().close();
        engine::setLogSink(nullptr);
        if (!m_root.empty()) std::filesystem::remove_all(m_root);
    }
    PackSession(const PackSession&) = delete;
    PackSession& operator=(const PackSession&) = delete;

    bool ready(benchmark::State& state) const {
        if (m_root.empty()) {
            state.SkipWithError("no temp dir");
            return false;
        }
        if (!engine::FileUtils::instance().exists(kPhoto)) {
            state.SkipWithError("no content pack in CORVANA_ASSETS_DIR: build the pack first");
            return false;
        }
        return true;
    }

  private:
    std::string m_root;
};

void forgetPhoto(const std::string& name) {
    std::filesystem::remove(getWriteablePath(name, false));
    engine::TextureCache::instance().remove(getWriteablePath(name, false));
}

void BM_LaunchToFirstMainMenuFrame(benchmark::State& state) {
    PackSession session;
    if (!session.ready(state)) return;
    std::optional<engine::testing::Harness> harness;
    std::optional<GameApplication> application;
    for (auto _ : state) {
        state.PauseTiming();
        application.reset();
        harness.reset();
        harness.emplace(GameApplication::kDesignSize);
        state.ResumeTiming();
        application.emplace();
        application->didFinishLaunching();
        harness->frame();
        benchmark::DoNotOptimize(harness->runningScene());
    }
}
BENCHMARK(BM_LaunchToFirstMainMenuFrame)->Unit(benchmark::kMillisecond);

void BM_EncryptedPhotoCold(benchmark::State& state) {
    PackSession session;
    if (!session.ready(state)) return;
    engine::testing::Harness harness{GameApplication::kDesignSize};
    for (auto _ : state) {
        state.PauseTiming();
        forgetPhoto(kPhoto);
        state.ResumeTiming();
        benchmark::DoNotOptimize(Helper::spriteWithEncrptedFile(kPhoto));
    }
}
BENCHMARK(BM_EncryptedPhotoCold)->Unit(benchmark::kMicrosecond);

void BM_EncryptedPhotoWarm(benchmark::State& state) {
    PackSession session;
    if (!session.ready(state)) return;
    engine::testing::Harness harness{GameApplication::kDesignSize};
    Helper::spriteWithEncrptedFile(kPhoto);
    for (auto _ : state) {
        state.PauseTiming();
        // Warm means the plain copy is on disk; the picture is decoded from it again.
        engine::TextureCache::instance().remove(getWriteablePath(kPhoto, false));
        state.ResumeTiming();
        benchmark::DoNotOptimize(Helper::spriteWithEncrptedFile(kPhoto));
    }
}
BENCHMARK(BM_EncryptedPhotoWarm)->Unit(benchmark::kMicrosecond);

void BM_PlainDecodeFromMemory(benchmark::State& state) {
    PackSession session;
    if (!session.ready(state)) return;
    engine::Bytes bytes = *engine::FileUtils::instance().read(kPhoto);
    corvana::scrambleBytes(bytes.data(), bytes.size(), corvana::scrambleKeyFor(kPhoto));
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine::Image::decode(bytes.data(), bytes.size(), kPhoto));
    }
}
BENCHMARK(BM_PlainDecodeFromMemory)->Unit(benchmark::kMicrosecond);

// Unscrambling a photo's bytes in memory beside copying the same bytes (both read and write
// each byte once), in turn within each iteration, so a load that comes and goes falls on both
// alike. The benchmark's time is one unscrambling; memcpy_us is a counter.
void BM_UnscrambleBesideMemcpy(benchmark::State& state) {
    PackSession session;
    if (!session.ready(state)) return;
    engine::Bytes bytes = *engine::FileUtils::instance().read(kPhoto);
    engine::Bytes copy(bytes.size());
    const std::string key = corvana::scrambleKeyFor(kPhoto);
    using Clock = std::chrono::steady_clock;
    constexpr int kRounds = 64;  // a single pass is too short for the clock
    Clock::duration copying{};
    for (auto _ : state) {
        const auto start = Clock::now();
        for (int i = 0; i < kRounds; ++i) {
            corvana::scrambleBytes(bytes.data(), bytes.size(), key);
            benchmark::ClobberMemory();
        }
        const auto middle = Clock::now();
        for (int i = 0; i < kRounds; ++i) {
            std::memcpy(copy.data(), bytes.data(), bytes.size());
            benchmark::ClobberMemory();
        }
        copying += Clock::now() - middle;
        state.SetIterationTime(std::chrono::duration<double>(middle - start).count() / kRounds);
    }
    state.counters["memcpy_us"] = std::chrono::duration<double, std::micro>(copying).count() /
                                  double(state.iterations() * kRounds);
}
// Each iteration is 128 passes; a fixed count keeps the run short.
BENCHMARK(BM_UnscrambleBesideMemcpy)
    ->Iterations(2000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The three paths side by side in one run, as ratios to the plain decode.
void BM_EncryptedPhotoRatios(benchmark::State& state) {
    PackSession session;
    if (!session.ready(state)) return;
    engine::testing::Harness harness{GameApplication::kDesignSize};
    engine::Bytes bytes = *engine::FileUtils::instance().read(kPhoto);
    corvana::scrambleBytes(bytes.data(), bytes.size(), corvana::scrambleKeyFor(kPhoto));
    using Clock = std::chrono::steady_clock;
    double cold = 0;
    double warm = 0;
    double decode = 0;
    for (auto _ : state) {
        forgetPhoto(kPhoto);
        auto start = Clock::now();
        benchmark::DoNotOptimize(Helper::spriteWithEncrptedFile(kPhoto));
        cold += std::chrono::duration<double>(Clock::now() - start).count();

        engine::TextureCache::instance().remove(getWriteablePath(kPhoto, false));
        start = Clock::now();
        benchmark::DoNotOptimize(Helper::spriteWithEncrptedFile(kPhoto));
        warm += std::chrono::duration<double>(Clock::now() - start).count();

        start = Clock::now();
        benchmark::DoNotOptimize(engine::Image::decode(bytes.data(), bytes.size(), kPhoto));
        decode += std::chrono::duration<double>(Clock::now() - start).count();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["cold_us"] = cold / runs * 1e6;
    state.counters["warm_us"] = warm / runs * 1e6;
    state.counters["decode_us"] = decode / runs * 1e6;
    state.counters["cold_over_decode"] = cold / decode;
    state.counters["warm_over_decode"] = warm / decode;
}
BENCHMARK(BM_EncryptedPhotoRatios)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
