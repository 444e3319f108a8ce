#include "web_session.h"

#include <algorithm>

#include "GameApplication.h"
#include "engine/director/director.h"
#include "engine/render/renderer.h"
#include "page_marks.h"

namespace corvana::host {

namespace {

// A tab coming back, or a long stall, must not jump the game's clock ahead.
constexpr double kLongestFrame = 0.25;

}  // namespace

std::unique_ptr<WebSession> WebSession::open(int width, int height) {
    engine::WindowOptions options;
    options.width = width;
    options.height = height;
    options.highDensity = true;
    // SDL makes it the page's title.
    options.title = GameApplication::kWindowTitle;
    std::unique_ptr<engine::Window> window = engine::Window::create(options);
    if (!window) return nullptr;
    markPage("surface");
    return std::unique_ptr<WebSession>(new WebSession(std::move(window)));
}

void WebSession::launch() {
    // Read first: the director hands the renderer its own frame size, none before the launch.
    const engine::Size surface = surfaceSize();
    engine::Director::instance().setRenderer(&m_window->renderer());
    engine::setCurrentRenderer(&m_window->renderer());
    surfaceCreated(surface);
    markPage("menu");
}

void WebSession::animationFrame(double seconds) {
    step(std::clamp(seconds, 0.0, kLongestFrame));
}

void WebSession::frame() {
    step(kFrameSeconds);
}

void WebSession::step(double seconds) {
    m_events.clear();
    m_window->pollEvents(m_events);
    for (const engine::DeviceEvent& event : m_events) deliver(event);
    if (engine::Director::instance().mainLoop(static_cast<float>(seconds))) m_window->present();
}

}  // namespace corvana::host
