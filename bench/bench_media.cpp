// The pack's media: every picture, sound, track and particle file on two threads (wall time and
// bytes), and the two halves of a background track, synthesis and MP3 encoding.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "media/media.h"
#include "media/mp3.h"
#include "media/sounds.h"

namespace {

namespace fs = std::filesystem;
using namespace corvana::pack;

// The process id in the folder name keeps two runs at the same time from deleting each other's
// output.
void BM_AllMedia(benchmark::State& state) {
    const fs::path out =
        fs::temp_directory_path() / ("corvana-bench-media-" + std::to_string(getpid()));
    std::uintmax_t bytes = 0;
    for (auto _ : state) {
        // Each iteration starts without the folder, so no run can find files of an earlier one.
        // The removal is inside the timed loop.
        fs::remove_all(out);
        std::vector<std::string> errors;
        if (!generateMedia(out, 1, static_cast<int>(state.range(0)), errors)) {
            state.SkipWithError(errors.empty() ? "generate failed" : errors.front().c_str());
            break;
        }
        // Starts again at zero so the counter holds the size of one generated set, not the sum
        // over both iterations.
        bytes = 0;
        for (const fs::directory_entry& entry : fs::directory_iterator(out)) {
            bytes += entry.file_size();
        }
    }
    state.counters["media_bytes"] = static_cast<double>(bytes);
    fs::remove_all(out);
}
BENCHMARK(BM_AllMedia)->Arg(2)->Iterations(2)->UseRealTime()->Unit(benchmark::kSecond);

void BM_ComposeTrack(benchmark::State& state) {
    int track = 0;
    for (auto _ : state) {
        // Cycles through track numbers from 1 to kMusicTracks: the counter's 0 gives track 1, and
        // after the last track it comes back to 1.
        benchmark::DoNotOptimize(media::composeTrack(1, track++ % media::kMusicTracks + 1));
    }
}
BENCHMARK(BM_ComposeTrack)->Unit(benchmark::kMillisecond);

void BM_EncodeTrack(benchmark::State& state) {
    // Composed before the loop, so only the encoding is timed.
    const synth::Samples samples = media::composeTrack(1, 1);
    for (auto _ : state) benchmark::DoNotOptimize(media::encodeMp3(samples, 64));
    state.counters["audio_seconds"] = static_cast<double>(samples.size()) / synth::kSampleRate;
}
BENCHMARK(BM_EncodeTrack)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
