#include "session.h"

#include <chrono>
#include <cmath>
#include <cstdlib>

#include "GameApplication.h"
#include "desktop_backend.h"
#include "engine/audio/audio.h"
#include "engine/base/log.h"
#include "engine/director/director.h"
#include "engine/platform/event_log.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/language.h"
#include "engine/render/renderer.h"
#include "engine/storage/settings_store.h"
#include "engine/storage/store_opening.h"
#include "options.h"
#include "stop_signal.h"

namespace corvana::host {

namespace {

double steadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

std::unique_ptr<Session> Session::start(const Options& options) {
    engine::FileUtils& files = engine::FileUtils::instance();
    files.setApplicationName(GameApplication::kApplicationName);
    files.setPackageDir(options.assetsDir);
    if (!options.dataDir.empty()) files.setWritableDir(options.dataDir);
    if (!options.language.empty()) engine::setLanguageCode(options.language);
    if (!options.eventsFile.empty() && !engine::EventLog::instance().open(options.eventsFile)) {
        engine::log("host: cannot write the events log [%s]", options.eventsFile.c_str());
    }
    engine::openSettingsStore(files.writablePath());
    engine::Audio::instance().init(options.headless);
    installDesktopBackend(!options.headless && !options.monkeyEvents);

    engine::WindowOptions windowOptions;
    windowOptions.width = options.width;
    windowOptions.height = options.height;
    windowOptions.headless = options.headless;
    windowOptions.title = GameApplication::kWindowTitle;
    windowOptions.iconFile = options.iconFile;
    std::unique_ptr<engine::Window> window = engine::Window::create(windowOptions);
    if (!window) return nullptr;

    // Read before the director adopts the renderer: it hands the renderer its own frame size,
    // which the surface entry sets only afterwards.
    const engine::Size surface = window->surfaceSize();
    engine::Director& director = engine::Director::instance();
    director.setRenderer(&window->renderer());
    // Debugging and the tests that compare: every frame drawn, changed or not.
    if (const char* every = std::getenv("CORVANA_DRAW_EVERY_FRAME"); every && *every == '1') {
        director.setDrawEveryFrame(true);
    }
    engine::setCurrentRenderer(&window->renderer());
    if (options.seed) GameApplication::setSeedOverride(*options.seed);

    std::unique_ptr<Session> session(new Session(std::move(window)));
    surfaceCreated(surface);
    if (!options.photosDir.empty()) {
        engine::DeviceEvent photos{};
        photos.kind = engine::DeviceEvent::Kind::Drop;
        photos.path = options.photosDir;
        session->deliver(photos);
    }
    return session;
}

Session::Session(std::unique_ptr<engine::Window> window) : HostSession(std::move(window)) {}

void Session::end() {
    engine::SettingsStore::instance().close();
    engine::EventLog::instance().close();
    // Its mixing thread would still run while the process exits, and the leak sanitizer's
    // thread-stopping tracer has crashed on such a thread at exit.
    engine::Audio::instance().shutdown();
}

void Session::frame() {
    if (stopSignal() != 0) {
        engine::Director::instance().end();
        return;
    }
    if (!m_window->isHeadless()) {
        m_events.clear();
        m_window->pollEvents(m_events);
        for (const engine::DeviceEvent& event : m_events) deliver(event);
    }
    engine::Director& director = engine::Director::instance();
    // Sparse drawing still draws each new screen and each new surface once.
    const bool draw = m_frameIndex++ % m_drawEvery == 0 || m_drawNext ||
                      director.runningScene() != m_lastDrawnScene;
    director.setDrawingEnabled(draw);
    const bool drew = director.mainLoop(static_cast<float>(kFrameSeconds));
    if (draw) {
        m_drawNext = false;
        m_lastDrawnScene = director.runningScene();
    }
    if (m_window->isHeadless()) return;
    if (drew) m_window->present();
    pace();
}

void Session::runUntilEnded() {
    while (!hasEnded()) frame();
}

void Session::pace() {
    double now = steadySeconds();
    if (m_nextFrameAt == 0 || now - m_nextFrameAt > 0.25) m_nextFrameAt = now;  // after a stall
    m_nextFrameAt += kFrameSeconds;
    // Asleep until the next frame is due; input that comes meanwhile is queued for it.
    while (!hasEnded()) {
        const int milliseconds = static_cast<int>(std::ceil((m_nextFrameAt - now) * 1000));
        if (milliseconds <= 0) break;
        m_events.clear();
        m_window->waitEvents(m_events, milliseconds);
        for (const engine::DeviceEvent& event : m_events) deliver(event);
        now = steadySeconds();
    }
}

}  // namespace corvana::host
