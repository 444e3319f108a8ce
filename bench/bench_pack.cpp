// Content pack generation: one photo with its five differences, and the whole pack with two
// threads (wall time; the goal is at most 60 s on 2 cores) with the pack's size in bytes. And
// a player's import: 24 twelve-megapixel JPEGs into a package on 2 cores (goal: at most 10 s).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "Image.h"
#include "Import.h"
#include "Pack.h"
#include "Rng.h"

namespace {

namespace fs = std::filesystem;
using namespace corvana::pack;

void BM_ScenePhoto(benchmark::State& state) {
    int image = 0;
    for (auto _ : state) {
        Photo photo;
        std::string error;
        // The image number goes 1, 2, 3 and back to 1, so the reported time is a mix of the three
        // pictures at the level given by the argument.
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
        // Both totals are reset with the folder, so the counters describe a single pack however
        // many iterations are registered.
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
// The work is spread over threads, so the wall clock is measured: the main thread's CPU time would
// miss what the workers do.
BENCHMARK(BM_WholePack)->Arg(2)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

// A 4000 × 3000 picture with things of many colours and sizes on a shaded ground, as a JPEG.
std::vector<std::uint8_t> twelveMegapixelJpeg(std::uint64_t seed) {
    constexpr int kWidth = 4000, kHeight = 3000;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    // The seed fixes every colour, place and size, so a given photo index draws the same picture
    // in each run while the 24 photos differ.
    Rng rng({seed, 0x1b});
    cairo_pattern_t* ground = cairo_pattern_create_linear(0, 0, 0, kHeight);
    cairo_pattern_add_color_stop_rgb(ground, 0, rng.unit(), rng.unit(), rng.unit());
    cairo_pattern_add_color_stop_rgb(ground, 1, rng.unit(), rng.unit(), rng.unit());
    cairo_set_source(cr, ground);
    cairo_paint(cr);
    cairo_pattern_destroy(ground);
    for (int i = 0; i < 400; ++i) {
        cairo_set_source_rgb(cr, rng.unit(), rng.unit(), rng.unit());
        cairo_save(cr);
        // Translate comes before scale, so the centre is placed in picture pixels and only the
        // radii are stretched, to between 30 and 160.
        cairo_translate(cr, rng.range(0, kWidth), rng.range(0, kHeight));
        cairo_scale(cr, rng.range(30, 160), rng.range(30, 160));
        // Seven radians is more than a full turn (about 6.28), so the outline closes.
        cairo_arc(cr, 0, 0, 1, 0, 7);
        // The path was already transformed when it was added, so restoring first does not change
        // the ellipse; it only keeps the scale from reaching the next one.
        cairo_restore(cr);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    const Image image = fromSurface(surface);
    cairo_surface_destroy(surface);
    return encodeJpeg(image, 90);
}

void BM_ImportPhotos(benchmark::State& state) {
    const fs::path work =
        fs::temp_directory_path() / ("corvana-bench-import-" + std::to_string(getpid()));
    fs::remove_all(work);
    fs::create_directories(work / "photos");
    // The photos are drawn and encoded before the loop and are not part of the measured time.
    for (int i = 0; i < 24; ++i) {
        writeFile(work / "photos" / ("photo" + std::to_string(i) + ".jpg"),
                  twelveMegapixelJpeg(static_cast<std::uint64_t>(i)));
    }
    ImportOptions options;
    options.package = 3;
    options.jobs = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // Only the package is removed between iterations; the photos beside it are the input and
        // must stay.
        fs::remove_all(work / "pack");
        std::vector<std::string> messages;
        if (importPackage(work / "photos", work / "pack", options, messages) !=
            ImportOutcome::Written) {
            state.SkipWithError(messages.empty() ? "import failed" : messages.back().c_str());
            break;
        }
    }
    fs::remove_all(work);
}
BENCHMARK(BM_ImportPhotos)->Arg(2)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
