// The settings store's costs the game pays on every Helper setter (one changed key, then a
// durable flush) and on every menu that reads progress (getInt).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/base/log.h"
#include "engine/storage/settings_store.h"

namespace {

class StoreFixture : public benchmark::Fixture {
  public:
    void SetUp(benchmark::State& state) override {
        char pattern[] = "/tmp/corvana-bench-XXXXXX";
        m_dir = mkdtemp(pattern);
        m_store.open(m_dir + "/settings.sqlite");
        // A store about as full as a finished game: every per-level key of the main prefixes.
        for (const char* prefix : {"star_classic", "score_classic", "played_classic_w_l",
                                   "unlocked_classic", "score_vs_left", "score_vs_right"}) {
            for (int world = 1; world <= 15; ++world) {
                for (int level = 1; level <= 8; ++level) {
                    m_store.setInt(prefix + std::to_string(world) + std::to_string(level),
                                   world + level);
                }
            }
        }
        if (!m_store.flush()) state.SkipWithError("cannot fill the store");
    }
    void TearDown(benchmark::State&) override {
        m_store.close();
        std::filesystem::remove_all(m_dir);
    }

  protected:
    std::string m_dir;
    engine::SettingsStore m_store;
};

BENCHMARK_DEFINE_F(StoreFixture, FlushOneChangedKey)(benchmark::State& state) {
    int value = 0;
    for (auto _ : state) {
        m_store.setInt("star_classic123", ++value);
        benchmark::DoNotOptimize(m_store.flush());
    }
}
BENCHMARK_REGISTER_F(StoreFixture, FlushOneChangedKey)->Unit(benchmark::kMicrosecond);

BENCHMARK_DEFINE_F(StoreFixture, GetInt)(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(m_store.getInt("score_vs_left158"));
}
BENCHMARK_REGISTER_F(StoreFixture, GetInt);

BENCHMARK_DEFINE_F(StoreFixture, GetIntWithPendingWrite)(benchmark::State& state) {
    m_store.setInt("pending", 1);
    for (auto _ : state) benchmark::DoNotOptimize(m_store.getInt("score_vs_left158"));
}
BENCHMARK_REGISTER_F(StoreFixture, GetIntWithPendingWrite);

BENCHMARK_DEFINE_F(StoreFixture, GetIntMissingKey)(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(m_store.getInt("never written", 7));
}
BENCHMARK_REGISTER_F(StoreFixture, GetIntMissingKey);

}  // namespace

BENCHMARK_MAIN();
