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

std::unique_ptr<WebSession> WebSession::start(int width, int height) {
    engine::WindowOptions options;
    options.width = width;
    options.height = height;
    options.highDensity = true;
    // SDL makes it the page's title.
    options.title = GameApplication::kWindowTitle;
    std::unique_ptr<engine::Window> window = engine::Window::create(options);
    if (!window) return nullptr;
    markPage("surface");
    const engine::Size surface = window->surfaceSize();
    engine::Director& director = engine::Director::instance();
    director.setRenderer(&window->renderer());
    engine::setCurrentRenderer(&window->renderer());
    std::unique_ptr<WebSession> session(new WebSession(std::move(window)));
    surfaceCreated(surface);
    markPage("menu");
    return session;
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
