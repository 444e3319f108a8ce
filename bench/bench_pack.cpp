// Content pack generation: one photo with its five differences, and the whole pack with two
// threads (wall time; the goal is at most 60 s on 2 cores) with the pack's size in bytes. And
// a player's import: 24 twelve-megapixel JPEGs into a package on 2 cores (goal: at most 10 s),
// and the peak memory of an import of eight 100-megapixel PNGs on 8 jobs (goal: at most 1.5 GB
// whatever the job count).
#include <benchmark/benchmark.h>
#include <png.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <opencv2/core/utility.hpp>

#include "Image.h"
#include "Import.h"
#include "Pack.h"
#include "Rng.h"

namespace {

namespace fs = std::filesystem;
using namespace corvana::pack;

// Times one makeScenePhoto call per iteration, with Photo and the error string built fresh inside
// the timed loop. The third argument cycles through 1, 2 and 3: image 0 gives 1, image 2 gives 3
// and image 3 gives 1 again, so a long run averages over three pictures.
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

// The process id in the folder name keeps two runs at the same time out of each other's output.
// The folder is cleared before each generation, so the files counted afterwards come from that run
// alone.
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
        // Reset for each iteration so that the counters describe one pack, not a sum over
        // iterations. The walk does not descend into subfolders.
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
// Wall time is reported because the CPU time of the calling thread would leave out work done on
// other threads.
BENCHMARK(BM_WholePack)->Arg(2)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

// A 4000 × 3000 picture with things of many colours and sizes on a shaded ground, as a JPEG.
std::vector<std::uint8_t> twelveMegapixelJpeg(std::uint64_t seed) {
    constexpr int kWidth = 4000, kHeight = 3000;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    Rng rng({seed, 0x1b});
    cairo_pattern_t* ground = cairo_pattern_create_linear(0, 0, 0, kHeight);
    cairo_pattern_add_color_stop_rgb(ground, 0, rng.unit(), rng.unit(), rng.unit());
    cairo_pattern_add_color_stop_rgb(ground, 1, rng.unit(), rng.unit(), rng.unit());
    cairo_set_source(cr, ground);
    cairo_paint(cr);
    cairo_pattern_destroy(ground);
    for (int i = 0; i < 400; ++i) {
        cairo_set_source_rgb(cr, rng.unit(), rng.unit(), rng.unit());
        // The save and restore pair stops the translation and scale from piling up from one shape
        // to the next. The path is not part of the saved state, so the unit circle, already
        // stretched to an ellipse, is still there to fill after the restore.
        cairo_save(cr);
        cairo_translate(cr, rng.range(0, kWidth), rng.range(0, kHeight));
        cairo_scale(cr, rng.range(30, 160), rng.range(30, 160));
        // An end angle of 7 is just past a full turn (about 6.28 radians), so the outline goes all
        // the way round.
        cairo_arc(cr, 0, 0, 1, 0, 7);
        cairo_restore(cr);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    // The surface holds its own reference and outlives the context, but it must not be destroyed
    // until its pixels have been read here.
    const Image image = fromSurface(surface);
    cairo_surface_destroy(surface);
    return encodeJpeg(image, 90);
}

void BM_ImportPhotos(benchmark::State& state) {
    const fs::path work =
        fs::temp_directory_path() / ("corvana-bench-import-" + std::to_string(getpid()));
    fs::remove_all(work);
    fs::create_directories(work / "photos");
    // The photos are drawn and encoded before the timed loop, so only the import counts. The index
    // is the seed, which gives each file its own random sequence.
    for (int i = 0; i < 24; ++i) {
        writeFile(work / "photos" / ("photo" + std::to_string(i) + ".jpg"),
                  twelveMegapixelJpeg(static_cast<std::uint64_t>(i)));
    }
    ImportOptions options;
    options.package = 3;
    options.jobs = static_cast<int>(state.range(0));
    for (auto _ : state) {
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
// One fixed iteration also stops the library from calling the function again with a larger count,
// which would rebuild all the photos each time.
BENCHMARK(BM_ImportPhotos)->Arg(2)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

// A 10000 × 10000 PNG of soft gradients and blocks: 100 megapixels in a small file.
std::vector<std::uint8_t> hundredMegapixelPng(int shade) {
    constexpr int kSide = 10000;
    std::vector<std::uint8_t> bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng takes a plain function pointer, so the lambda cannot capture; the vector travels as
    // the io pointer and is fetched back inside.
    png_set_write_fn(
        png, &bytes,
        [](png_structp p, png_bytep data, png_size_t size) {
            auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(p));
            out->insert(out->end(), data, data + size);
        },
        nullptr);
    png_set_IHDR(png, info, kSide, kSide, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 1);
    png_write_info(png, info);
    // One row of 30,000 bytes is reused for the whole picture, which would take 300 MB
    // uncompressed.
    std::vector<std::uint8_t> row(kSide * 3);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            // The cast wraps modulo 256: at x = 9999 with shade 140, 249 + 140 = 389 is stored as
            // 133.
            row[x * 3] = static_cast<std::uint8_t>(x / 40 + shade);
            row[x * 3 + 1] = static_cast<std::uint8_t>(y / 40);
            // Squares of 500 pixels share one value: x = 1000, y = 500 gives (2 ^ 1) * 37 = 111.
            row[x * 3 + 2] = static_cast<std::uint8_t>(((x / 500) ^ (y / 500)) * 37);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

// The import runs in a child process, so its peak is its own and not the benchmark's.
void BM_ImportLargePhotosMemory(benchmark::State& state) {
    const fs::path work =
        fs::temp_directory_path() / ("corvana-bench-large-" + std::to_string(getpid()));
    fs::remove_all(work);
    fs::create_directories(work / "photos");
    for (int i = 0; i < 8; ++i) {
        writeFile(work / "photos" / ("large" + std::to_string(i) + ".png"),
                  hundredMegapixelPng(i * 20));
    }
    const int jobs = static_cast<int>(state.range(0));
    double peakMegabytes = 0;
    for (auto _ : state) {
        fs::remove_all(work / "pack");
        const pid_t child = fork();
        if (child == 0) {
            cv::setNumThreads(0);  // OpenCV's thread pool did not come through the fork
            ImportOptions options;
            options.package = 3;
            options.jobs = jobs;
            std::vector<std::string> messages;
            importPackage(work / "photos", work / "pack", options, messages);
            // Leaves without exit handlers or flushing stdio, since the child holds copies of the
            // parent's buffers and could print their contents a second time.
            _exit(0);
        }
        int status = 0;
        rusage usage{};
        // A failed fork is tested first, because waiting on -1 would mean any child. A child
        // killed by a signal, for instance when memory runs out, fails WIFEXITED and yields no
        // figure.
        if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status)) {
            state.SkipWithError("the import did not run to its end");
            break;
        }
        peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024;  // ru_maxrss is in KB
    }
    state.counters["peak_rss_mb"] = peakMegabytes;
    fs::remove_all(work);
}
BENCHMARK(BM_ImportLargePhotosMemory)
    ->Arg(8)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
