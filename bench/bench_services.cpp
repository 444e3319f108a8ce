// The settings store's costs the game pays on every Helper setter (one changed key, then a
// durable flush) and on every menu that reads progress (getInt). The flush also stands beside
// the floor SQLite sets: the same upsert and commit on the same file, straight through sqlite3.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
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
        if (m_store.flush() != engine::FlushResult::Saved)
            state.SkipWithError("cannot fill the store");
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

// The store's flush of one changed key beside the same write through a second, plain sqlite3
// connection to the same file (the statement, journal and durability the store uses, one
// transaction), in turn within each iteration so a load that comes and goes falls on both.
// The benchmark's time is the store's; raw_us is a counter.
BENCHMARK_DEFINE_F(StoreFixture, FlushBesideRawSqlite)(benchmark::State& state) {
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    const bool opened =
        sqlite3_open(std::string(m_dir + "/settings.sqlite").c_str(), &db) == SQLITE_OK &&
        sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL", nullptr, nullptr,
                     nullptr) == SQLITE_OK &&
        sqlite3_prepare_v3(db,
                           "INSERT INTO settings(key, value) VALUES(?1, ?2) "
                           "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                           -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr) == SQLITE_OK;
    if (!opened) state.SkipWithError("cannot open the store's file with sqlite3");
    using Clock = std::chrono::steady_clock;
    Clock::duration raw{};
    int value = 0;
    for (auto _ : state) {
        if (!opened) break;
        const auto start = Clock::now();
        m_store.setInt("star_classic123", ++value);
        benchmark::DoNotOptimize(m_store.flush());
        const auto middle = Clock::now();
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_bind_text(upsert, 1, "star_classic124", -1, SQLITE_STATIC);
        sqlite3_bind_int(upsert, 2, value);
        sqlite3_step(upsert);
        sqlite3_reset(upsert);
        benchmark::DoNotOptimize(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr));
        raw += Clock::now() - middle;
        state.SetIterationTime(std::chrono::duration<double>(middle - start).count());
    }
    sqlite3_finalize(upsert);
    sqlite3_close(db);
    state.counters["raw_us"] = std::chrono::duration<double, std::micro>(raw).count() /
                               double(std::max<benchmark::IterationCount>(state.iterations(), 1));
}
BENCHMARK_REGISTER_F(StoreFixture, FlushBesideRawSqlite)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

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
