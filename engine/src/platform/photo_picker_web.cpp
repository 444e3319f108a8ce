// In the browser the page (host/web) picks the photos and runs their import: it installs
// Module.photoImport with choose(), cancel() and destination (where the package goes), and
// reports the import through the functions below: started, a photo made, a photo refused, ended.
#include <emscripten.h>

#include "engine/platform/photo_picker.h"

namespace engine::photo_picker {

namespace {

struct State {
    std::function<void()> onStart;
    bool running = false;
    bool ended = false;
    Progress progress;
    Outcome outcome;
};

State& state() {
    static State shared;
    return shared;
}

// clang-format off
EM_JS(void, jsSetDestination, (const char* folder), {
    if (Module.photoImport) Module.photoImport.destination = UTF8ToString(folder);
});
EM_JS(void, jsChoose, (), {
    if (Module.photoImport) Module.photoImport.choose();
});
EM_JS(void, jsCancel, (), {
    if (Module.photoImport) Module.photoImport.cancel();
});
// clang-format on

}  // namespace

bool available() {
    return true;
}

void setPackageFolder(const std::string& folder) {
    jsSetDestination(folder.c_str());
}

void setStartListener(std::function<void()> listener) {
    state().onStart = std::move(listener);
}

void open() {
    jsChoose();
}

void cancel() {
    jsCancel();
}

bool running() {
    return state().running;
}

Progress progress() {
    return state().progress;
}

bool takeOutcome(Outcome& outcome) {
    State& s = state();
    if (!s.ended) return false;
    s.ended = false;
    outcome = std::move(s.outcome);
    return true;
}

}  // namespace engine::photo_picker

extern "C" {

EMSCRIPTEN_KEEPALIVE void corvana_photos_started() {
    auto& s = engine::photo_picker::state();
    s.running = true;
    s.ended = false;
    s.progress = {};
    s.outcome = {};
    if (s.onStart) s.onStart();
}

EMSCRIPTEN_KEEPALIVE void corvana_photos_progress(int photo, int photos, double secondsLeft) {
    engine::photo_picker::state().progress = {photo, photos, secondsLeft};
}

EMSCRIPTEN_KEEPALIVE void corvana_photos_refused(const char* file, const char* why) {
    engine::photo_picker::state().outcome.refused.emplace_back(file ? file : "", why ? why : "");
}

/// `made`: the package is in place and kept; `failed`: a fault stopped it; `photos`: the files
/// looked at, `used`: the photos the package shows, `slots`: its photo slots filled.
EMSCRIPTEN_KEEPALIVE void corvana_photos_ended(int made, int cancelled, int failed, int photos,
                                               int used, int slots) {
    auto& s = engine::photo_picker::state();
    if (!s.running) return;
    s.running = false;
    s.ended = true;
    s.outcome.made = made != 0;
    s.outcome.cancelled = cancelled != 0;
    s.outcome.failed = failed != 0;
    s.outcome.photos = photos;
    s.outcome.used = used;
    s.outcome.slotsFilled = slots;
}

}  // extern "C"
