// The photo import in the browser's Web Worker (import_worker.js runs it): makes the "your
// photos" package of the photos the page handed over into a folder of the worker's memory, on
// the worker's one thread, and tells the worker script each photo made and each photo refused.
// The worker script hands the package's files to the page, which keeps them.
#include <emscripten.h>

#include <cstdint>
#include <string>
#include <vector>

#include "AssetNames.h"
#include "Import.h"

namespace {

// clang-format off
EM_JS(void, reportProgress, (int photo, int photos, double secondsLeft), {
    Module.importReports.progress(photo, photos, secondsLeft);
});
EM_JS(void, reportRefused, (const char* file, const char* why), {
    Module.importReports.refused(UTF8ToString(file), UTF8ToString(why));
});
EM_JS(void, reportMessage, (const char* line), {
    Module.importReports.message(UTF8ToString(line));
});
// clang-format on

}  // namespace

extern "C" {

/// Makes the package of the photos in `photos` into `out`; answers the outcome's name
/// ("written", "no usable photo", "cancelled", "failed") and leaves four counts in `counts`:
/// the files looked at, the photos used, the levels made and the photo slots filled.
EMSCRIPTEN_KEEPALIVE const char* corvana_import_run(const char* photos, const char* out,
                                                    std::uint32_t seed, int* counts) {
    namespace pack = corvana::pack;
    pack::ImportOptions options;
    options.package = corvana::format::kOwnPhotosPackage;
    options.seed = seed;
    // No thread: the page stops the worker itself to cancel.
    options.jobs = 1;
    options.progress = [](const pack::ImportProgress& progress) {
        reportProgress(progress.photo, progress.photos, progress.secondsLeft);
    };
    std::vector<std::string> messages;
    pack::ImportSummary summary;
    const pack::ImportOutcome outcome =
        pack::importPackage(photos, out, options, messages, &summary);
    for (const std::string& line : messages) reportMessage(line.c_str());
    for (const auto& [file, why] : summary.refused) reportRefused(file.c_str(), why.c_str());
    counts[0] = summary.photos;
    counts[1] = summary.used;
    counts[2] = outcome == pack::ImportOutcome::Written ? corvana::format::kLevels : 0;
    counts[3] = summary.slotsFilled;
    switch (outcome) {
        case pack::ImportOutcome::Written:
            return "written";
        case pack::ImportOutcome::NoUsablePhoto:
            return "no usable photo";
        case pack::ImportOutcome::Cancelled:
            return "cancelled";
        case pack::ImportOutcome::Failed:
            break;
    }
    return "failed";
}

}  // extern "C"
