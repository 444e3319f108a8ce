#include "SurfaceEntry.h"

#include <memory>

#include "GameApplication.h"
#include "engine/base/log.h"
#include "engine/base/notification_center.h"
#include "engine/director/director.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/window.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_cache.h"
#include "engine/storage/settings_store.h"
#include "engine/storage/store_opening.h"

namespace corvana {

namespace {

std::unique_ptr<GameApplication> g_application;
// Only when the host brought no renderer (the JVM test has no window). Never destroyed: at
// process exit the graphics drivers may already be gone, and tearing down would crash.
engine::Window* g_headlessWindow = nullptr;

void installHeadlessRendererIfNone(int widthPixels, int heightPixels) {
    engine::Director& director = engine::Director::instance();
    if (director.renderer()) return;
    engine::WindowOptions options;
    options.width = widthPixels;
    options.height = heightPixels;
    options.headless = true;
    g_headlessWindow = engine::Window::create(options).release();
    if (!g_headlessWindow) return;
    director.setRenderer(&g_headlessWindow->renderer());
    engine::setCurrentRenderer(&g_headlessWindow->renderer());
}

// The desktop host opens the store at --data; a bare JVM host relies on the writable dir.
void openSettingsIfClosed() {
    if (engine::SettingsStore::instance().isOpen()) return;
    engine::openSettingsStore(engine::FileUtils::instance().writablePath());
}

}  // namespace

void surfaceCreated(int widthPixels, int heightPixels) {
    if (widthPixels <= 0 || heightPixels <= 0) {
        engine::log("surface: ignoring a %d x %d surface", widthPixels, heightPixels);
        return;
    }
    engine::Director& director = engine::Director::instance();
    const engine::Size frameSize(static_cast<float>(widthPixels), static_cast<float>(heightPixels));
    if (!g_application) {
        installHeadlessRendererIfNone(widthPixels, heightPixels);
        director.setFrameSize(frameSize);
        director.setDesignSize(GameApplication::kDesignSize);
        openSettingsIfClosed();
        g_application = std::make_unique<GameApplication>();
        g_application->run();
        return;
    }
    // The surface was lost and re-created: pictures come back from their files.
    if (g_headlessWindow) g_headlessWindow->recreateSurface(widthPixels, heightPixels);
    engine::TextureCache::instance().reloadAll();
    engine::NotificationCenter::instance().post("event_come_to_foreground");
    director.setFrameSize(frameSize);
    director.setDesignSize(GameApplication::kDesignSize);
}

}  // namespace corvana
