// Content pack generation: one photo with its five differences, and the whole pack with two
// threads (wall time; the goal is at most 60 s on 2 cores) with the pack's size in bytes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "Pack.h"

namespace {

namespace fs = std::filesystem;
using namespace corvana::pack;

void BM_ScenePhoto(benchmark::State& state) {
    int image = 0;
    for (auto _ : state) {
        Photo photo;
        std::string error;
        const bool ok =
            makeScenePhoto(static_cast<int>(state.range(0)), 4, image++ % 3 + 1, 1, photo, error);
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_ScenePhoto)->Arg(1)->Arg(10)->Arg(15)->Unit(benchmark::kMillisecond);

void BM_WholePack(benchmark::State& state) {
    const fs::path out =
        fs::temp_directory_path() / ("corvana-bench-pack-" + std::to_string(getpid()));
    std::uintmax_t bytes = 0;
    std::size_t files = 0;
    for (auto _ : state) {
        fs::remove_all(out);
        std::vector<std::string> errors;
        if (!generatePack(out, 1, static_cast<int>(state.range(0)), errors)) {
            state.SkipWithError(errors.empty() ? "generate failed" : errors.front().c_str());
            break;
        }
        bytes = 0;
        files = 0;
        for (const fs::directory_entry& entry : fs::directory_iterator(out)) {
            bytes += entry.file_size();
            ++files;
        }
    }
    state.counters["pack_bytes"] = static_cast<double>(bytes);
    state.counters["pack_files"] = static_cast<double>(files);
    fs::remove_all(out);
}
BENCHMARK(BM_WholePack)->Arg(2)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
