// corvana in the browser: the page (index.html with its loader) fetches the content pack and
// the fonts into the file system, mounts the saved folder (/data, the settings store and the
// player's own package) on IndexedDB, then calls main. The surface opens once the menu's photo
// is in, the launch once the saved folder is back.
// From then on the page's animation frames drive the game; the functions below are the page's
// doors into it (window.corvana wraps them).
#include <emscripten.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AssetNames.h"
#include "GameApplication.h"
#include "Helper.h"
#include "OwnPhotos.h"
#include "command.h"
#include "driver.h"
#include "engine/audio/audio.h"
#include "engine/base/log.h"
#include "engine/director/director.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/language.h"
#include "engine/storage/settings_store.h"
#include "engine/storage/store_opening.h"
#include "page_marks.h"
#include "web_backend.h"
#include "web_session.h"

namespace {

using corvana::host::WebSession;

// Mounted on IndexedDB by the page.
constexpr const char* kSavedFolder = "/data";

// Never destroyed: as on a phone, the game goes with the page.
WebSession* g_session = nullptr;
corvana::host::Driver* g_driver = nullptr;
double g_lastFrameAt = -1;

// clang-format off
EM_JS(int, pageWidth, (), { return Module.corvanaPage.width(); });
EM_JS(int, pageHeight, (), { return Module.corvanaPage.height(); });
EM_JS(int, pageAutomated, (), { return Module.corvanaPage.automated ? 1 : 0; });
EM_JS(void, fetchAhead, (const char* name), {
    Module.deviceFiles.fetchAhead(UTF8ToString(name));
});
EM_JS(void, openSurfaceWhenFetched, (), {
    Module.deviceFiles.whenFetchedAhead(() => Module._corvana_open_surface());
});
EM_JS(void, launchWhenReady, (), {
    Module.deviceFiles.whenLaunchable(() => Module._corvana_launch());
});
EM_JS(int, savedFolderIsBack, (), { return Module.deviceFiles.savedFolderIsBack() ? 1 : 0; });
EM_JS(void, pageLaunched, (), { Module.corvanaPage.launched(); });
EM_JS(void, pageBarColor, (int r, int g, int b), { Module.corvanaPage.barColor(r, g, b); });
EM_JS(char*, pageSetting, (const char* name), {
    const value = Module.corvanaPage.setting(UTF8ToString(name));
    return value === null ? 0 : allocateUTF8(value);
});
EM_JS(char*, pageMenuPhoto, (), {
    const name = Module.corvanaPage.menuPhoto();
    return name === null ? 0 : allocateUTF8(name);
});
// clang-format on

// The page's text, which it allocated for us.
std::string taken(char* value) {
    if (!value) return {};
    std::string text = value;
    free(value);
    return text;
}

std::string setting(const char* name) {
    return taken(pageSetting(name));
}

// Earlier builds kept the photos' plain copies in the saved folder, and IndexedDB with it.
void dropWorkingCopiesFromSavedFolder() {
    // Listed first: the browser's file system skips entries removed while it is read.
    std::vector<std::filesystem::path> copies;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(kSavedFolder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("pl") && name.ends_with(".jpg")) copies.push_back(entry.path());
    }
    for (const auto& copy : copies) std::filesystem::remove(copy, error);
}

void openStoreOnce() {
    static bool opened = false;
    if (opened) return;
    opened = true;
    dropWorkingCopiesFromSavedFolder();
    // A first visit has no store to read, and SQLite's first statements are a sixth of the
    // launch: the store opens once the first frame is out (or the page hides before that).
    engine::openSettingsStore(std::string(kSavedFolder) + "/", engine::StoreOpening::LaterIfNew);
    corvana::host::markPage("store");
}

void openDeferredStore(void*) {
    engine::SettingsStore::instance().openDeferred();
}

// The page around the canvas (under the screen's notches and rounded corners) in the bars'
// colour, so the theme fills the whole screen while the game keeps to its safe area.
void followBarColor() {
    static std::optional<engine::Color3B> shown;
    const engine::Color3B color = engine::Director::instance().barColor();
    if (shown == color) return;
    shown = color;
    pageBarColor(color.r, color.g, color.b);
}

void animationFrame() {
    const double now = emscripten_get_now() / 1000;
    const double elapsed = g_lastFrameAt < 0 ? WebSession::kFrameSeconds : now - g_lastFrameAt;
    g_lastFrameAt = now;
    // Automation runs the game's clock itself, command by command.
    const bool drawn = !pageAutomated() && !g_session->hasEnded();
    if (drawn) g_session->animationFrame(elapsed);
    followBarColor();
    static bool first = true;
    if (!first) return;
    first = false;
    if (drawn) corvana::host::markPage("first-frame");
    // After this frame is shown.
    emscripten_async_call(openDeferredStore, nullptr, 0);
}

}  // namespace

extern "C" {

/// The rest of the launch, once the saved folder is back from IndexedDB and the files fetched
/// ahead are in (or could not be had).
EMSCRIPTEN_KEEPALIVE void corvana_launch() {
    // Asked for first: the animation frame, due while the menu is built, comes as soon as it
    // is, not a frame's wait later.
    emscripten_set_main_loop(animationFrame, 0, false);
    openStoreOnce();
    g_session->launch();
    g_driver = new corvana::host::Driver(*g_session);
    pageLaunched();
}

/// Once the files fetched ahead are in. Opened earlier, the surface would be shown (a costly
/// commit of the page) while the launch still waits for them.
EMSCRIPTEN_KEEPALIVE void corvana_open_surface() {
    g_session = WebSession::open(pageWidth(), pageHeight()).release();
    if (!g_session) {
        engine::log("web: no drawing surface could be made");
        return;
    }
    // As CORVANA_DRAW_EVERY_FRAME=1 on the desktop: every frame drawn, changed or not.
    if (setting("draweveryframe") == "1") engine::Director::instance().setDrawEveryFrame(true);
    launchWhenReady();
}

/// One automation command line; answers its one answer line.
EMSCRIPTEN_KEEPALIVE const char* corvana_command(const char* line) {
    static std::string answer;
    if (!g_driver) return "error the game is not running";
    corvana::host::ParsedCommand parsed = corvana::host::parseCommand(line ? line : "");
    if (parsed.status == corvana::host::ParsedCommand::Status::Empty) {
        answer = "ok";
    } else if (parsed.status == corvana::host::ParsedCommand::Status::Error) {
        answer = "error " + parsed.error;
    } else {
        answer = g_driver->execute(parsed.command);
    }
    return answer.c_str();
}

EMSCRIPTEN_KEEPALIVE void corvana_back() {
    if (g_session) g_session->back();
}

/// A touch, key or click that lets the page sound: the device opens, and a track asked for
/// before starts. Again later: nothing.
EMSCRIPTEN_KEEPALIVE void corvana_sound_allowed() {
    engine::Audio::instance().init(false);
}

/// The page is going away or hidden: everything held is written now; answers the flush
/// ("saved", "pending" or "failed"). A tab opened in the background has had no frame yet, so
/// its deferred store opens here.
EMSCRIPTEN_KEEPALIVE const char* corvana_save() {
    engine::SettingsStore& store = engine::SettingsStore::instance();
    store.openDeferred();
    return engine::flushResultName(store.flush());
}

/// The density mark of the photos the play screen shows on this surface ("" or "-2x"): the
/// service worker keeps that set of the pack for offline play.
EMSCRIPTEN_KEEPALIVE const char* corvana_photo_density() {
    return corvana::format::densityMark(Helper::playPhotoDensity());
}

/// The tab was hidden (0) or shown (1).
EMSCRIPTEN_KEEPALIVE void corvana_visible(int visible) {
    if (!visible) engine::SettingsStore::instance().openDeferred();
    if (!g_session) return;
    if (visible) {
        g_session->foreground();
    } else {
        g_session->background();
    }
}

}  // extern "C"

int main() {
    corvana::host::markPage("main");
    engine::FileUtils& files = engine::FileUtils::instance();
    files.setApplicationName(GameApplication::kApplicationName);
    files.setPackageDir("/pack");
    // The game's own files (the photos' plain copies) stay in memory; only the settings store
    // and the player's own package live in the saved folder, which every flush copies to
    // IndexedDB.
    files.setWritableDir("/run");
    // The player's own package is kept with the progress, where the page puts it.
    OwnPhotos::keepIn(kSavedFolder);
    if (std::string language = setting("lang"); !language.empty()) {
        engine::setLanguageCode(language);
    }
    if (std::string seed = setting("seed"); !seed.empty()) {
        GameApplication::setSeedOverride(std::strtol(seed.c_str(), nullptr, 10));
    }
    // The page has picked the main menu's photo, and fetches it, unless the seed picks it. It
    // comes over the network while the store opens: now if the saved folder is back (on a first
    // visit there is none to wait for), else once it is.
    const std::string photo = taken(pageMenuPhoto());
    if (!photo.empty() && !GameApplication::setMenuPhoto(photo)) {
        engine::log("web: the page picked no photo of the game's: %s", photo.c_str());
    }
    fetchAhead(GameApplication::pickMenuPhoto().c_str());
    if (savedFolderIsBack()) openStoreOnce();
    // Nothing opened until the first touch: a browser plays sound only after one, and the
    // first screen pays nothing for it.
    engine::Audio::instance().waitForPermission();
    corvana::host::installWebBackend();
    openSurfaceWhenFetched();
    return 0;
}
