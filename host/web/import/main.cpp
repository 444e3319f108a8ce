// The photo import's libraries, tried outside the game: decodes each photo named from memory,
// then runs the import's picture steps on the first one, which holds a disc (THING) of another
// colour than its ground. Built for WebAssembly (run with Node.js) and natively, so the two can
// be compared. Prints one JSON object a line: each decode and each step with its measures and
// its time in ms. With --out, also writes each result as a PPM (a mask as a PGM) there.
//
//   import_smoke --thing X,Y,R --clone-to X,Y [--out DIR] PHOTO.{jpg,png,webp,heic}...
#include <opencv2/imgproc.hpp>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "photo_decode.h"
#include "picture_steps.h"

namespace {

using namespace corvana::import_smoke;

// Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty vector, so
// the failure surfaces later as a decode error.
std::vector<std::uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Gives the name decodePhoto expects: "shots/a.jpg" becomes "jpeg", "b.webp" stays "webp". Without
// a dot, npos + 1 wraps to 0 and the whole path is returned.
std::string formatOf(const std::string& path) {
    const std::string extension = path.substr(path.find_last_of('.') + 1);
    if (extension == "jpg" || extension == "jpeg") return "jpeg";
    return extension;
}

// P6 for colour, P5 for a mask; rows from top to bottom, RGB order.
bool writePortable(const cv::Mat& picture, const std::string& path) {
    cv::Mat rows;
    if (picture.channels() == 3) {
        cv::cvtColor(picture, rows, cv::COLOR_BGR2RGB);
    } else {
        // A clone has its rows packed without gaps, which the single fwrite below relies on.
        rows = picture.clone();
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    std::fprintf(file, "P%c\n%d %d\n255\n", picture.channels() == 3 ? '6' : '5', rows.cols,
                 rows.rows);
    // fwrite counts pixels here, not bytes: elemSize is 3 for colour and 1 for an 8-bit mask.
    const bool written =
        std::fwrite(rows.data, rows.elemSize(), rows.total(), file) == rows.total();
    // fclose comes first so that the file is closed even after a short write; it also reports
    // buffered data that could not be written.
    return std::fclose(file) == 0 && written;
}

// The steady clock cannot jump when the system time is changed.
double millisecondsOf(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// Reads exactly count integers separated by commas. For "10,20,5" and 3, the rounds consume "10",
// ",20" and ",5", and %n tells how far to move on. %n does not add to sscanf's result, so 1 means
// a number was read.
bool parsePoint(const char* text, std::vector<int>& values, std::size_t count) {
    values.assign(count, 0);
    int used = 0;
    const char* at = text;
    for (std::size_t i = 0; i < count; ++i) {
        if (std::sscanf(at, i == 0 ? "%d%n" : ",%d%n", &values[i], &used) != 1) return false;
        at += used;
    }
    // Anything left over is refused, so "10,20,5x" fails.
    return *at == '\0';
}

// Each measure brings its own leading comma, so a result without measures still prints a valid
// object.
void printStep(const char* name, const StepResult& result, double ms) {
    std::printf("{\"step\":\"%s\",\"width\":%d,\"height\":%d,\"ms\":%.1f", name,
                result.picture.cols, result.picture.rows, ms);
    for (const auto& [key, value] : result.measures)
        std::printf(",\"%s\":%.4f", key.c_str(), value);
    std::printf("}\n");
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> thingValues, targetValues;
    std::string outDir;
    std::vector<std::string> photos;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // The value is parsed inside the condition: a malformed one makes the branch fail, and the
        // option then falls through to the last else.
        if (arg == "--thing" && i + 1 < argc && parsePoint(argv[i + 1], thingValues, 3)) {
            ++i;
        } else if (arg == "--clone-to" && i + 1 < argc &&
                   parsePoint(argv[i + 1], targetValues, 2)) {
            ++i;
        } else if (arg == "--out" && i + 1 < argc) {
            outDir = argv[++i];
        } else if (arg.rfind("--", 0) != 0) {
            photos.push_back(arg);
        } else {
            // An empty photo list is what triggers the usage message below.
            photos.clear();
            break;
        }
    }
    if (photos.empty() || thingValues.empty() || targetValues.empty()) {
        std::fprintf(stderr,
                     "usage: import_smoke --thing X,Y,R --clone-to X,Y [--out DIR] PHOTO...\n");
        // 2 stands for a wrong command line, 1 for a failed decode, step or write.
        return 2;
    }
    const Disc thing{{thingValues[0], thingValues[1]}, thingValues[2]};
    const cv::Point target(targetValues[0], targetValues[1]);
    const auto save = [&outDir](const cv::Mat& picture, const std::string& name) {
        const std::string path = outDir + "/" + name + (picture.channels() == 3 ? ".ppm" : ".pgm");
        // Without --out nothing is written and the save counts as a success.
        if (outDir.empty() || writePortable(picture, path)) return true;
        std::fprintf(stderr, "import_smoke: cannot write %s\n", path.c_str());
        return false;
    };

    bool ok = true;
    cv::Mat first;
    for (const std::string& path : photos) {
        const std::vector<std::uint8_t> bytes = readFile(path);
        const std::string format = formatOf(path);
        DecodedPhoto photo;
        const double ms = millisecondsOf([&] { photo = decodePhoto(format, bytes); });
        if (photo.bgr.empty()) {
            std::printf("{\"decode\":\"%s\",\"error\":\"%s\"}\n", format.c_str(),
                        photo.error.c_str());
            // One bad photo does not stop the others; it only makes the exit code 1.
            ok = false;
            continue;
        }
        // The mean follows the picture's channel order: blue, green, red.
        const cv::Scalar mean = cv::mean(photo.bgr);
        std::printf(
            "{\"decode\":\"%s\",\"bytes\":%zu,\"width\":%d,\"height\":%d,"
            "\"orientation\":%d,\"mean\":[%.3f,%.3f,%.3f],\"ms\":%.1f}\n",
            format.c_str(), bytes.size(), photo.bgr.cols, photo.bgr.rows, photo.orientation,
            mean[0], mean[1], mean[2], ms);
        // save stands before ok so that it still runs after an earlier failure.
        ok = save(photo.bgr, "decode-" + format) && ok;
        // Copying a cv::Mat shares its pixels, which stay alive after photo is gone.
        if (first.empty()) first = photo.bgr;
    }
    if (first.empty()) return 1;

    // The steps are stored as calls rather than results, so that each runs inside the timer.
    const std::pair<const char*, std::function<StepResult()>> steps[] = {
        {"inpaint", [&] { return inpaintThing(first, thing); }},
        {"grabcut", [&] { return cutOutThing(first, thing); }},
        {"seamless_clone", [&] { return cloneThing(first, thing, target); }},
        {"mean_shift", [&] { return flattenColours(first, thing); }},
        {"display_p3", [&] { return fromDisplayP3(first); }},
    };
    for (const auto& [name, run] : steps) {
        StepResult result;
        // run is a structured binding, which a lambda cannot portably capture by default before
        // C++20, hence the named reference.
        const double ms = millisecondsOf([&, &run = run] { result = run(); });
        printStep(name, result, ms);
        // An empty picture marks a failed step and is not passed to save.
        ok = !result.picture.empty() && save(result.picture, name) && ok;
    }
    std::fflush(stdout);
    return ok ? 0 : 1;
}
