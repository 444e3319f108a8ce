/*
 * Passes input, surface changes and app state from a host on to the director, the application and
 * the surface entry. Window events come in through deliver, which shares back, background,
 * foreground and surfaceCreated with the driver's direct calls, so both routes behave alike.
 * Touches and the back key are queued on the director, while background and foreground notices
 * reach the application at once. A new surface or a return to the foreground also sets m_drawNext
 * for the host's next frame.
 */
#include "host_session.h"

#include "SurfaceEntry.h"
#include "engine/director/director.h"
#include "engine/platform/application.h"

namespace corvana::host {

// The namespace is needed in the call: a plain surfaceCreated would find this member, which takes
// a Size and not two ints.
void HostSession::surfaceCreated(engine::Size pixels) {
    corvana::surfaceCreated(static_cast<int>(pixels.width), static_cast<int>(pixels.height));
}

bool HostSession::recreateSurface(int width, int height) {
    // On failure nothing further happens: the surface entry is not called and no draw is forced.
    if (!m_window->recreateSurface(width, height)) return false;
    // Reports the size the window says it has, not the one asked for, as the two may differ.
    surfaceCreated(m_window->surfaceSize());
    m_drawNext = true;
    return true;
}

bool HostSession::screenshot(const std::string& path) {
    // A window's frame was presented and cannot be read back; headless, the last frame drawn
    // is the current picture unless frames since then drew nothing that changed.
    engine::Director& director = engine::Director::instance();
    // A window therefore always draws again, a headless session only when the director has
    // something new to show.
    const bool redraw = !m_window->isHeadless() || director.needsRedraw();
    if (redraw) director.drawNow();
    const bool saved = m_window->saveScreenshot(path);
    // Presenting has to follow the save, because a presented frame can no longer be read back.
    if (redraw && !m_window->isHeadless()) m_window->present();
    return saved;
}

bool HostSession::hasEnded() const {
    return engine::Director::instance().hasEnded();
}

// Takes design points, unlike the touches in deliver, which arrive as surface pixels and go
// through queueTouchAtSurface.
void HostSession::touch(engine::TouchPhase phase, int id, engine::Vec2 designPoint) {
    engine::Director::instance().queueTouch(phase, id, designPoint);
}

void HostSession::deliver(const engine::DeviceEvent& event) {
    using Kind = engine::DeviceEvent::Kind;
    engine::Director& director = engine::Director::instance();
    auto surfaceTouch = [&](engine::TouchPhase phase) {
        director.queueTouchAtSurface(phase, event.id, event.pixel);
    };
    switch (event.kind) {
        case Kind::TouchDown:
            surfaceTouch(engine::TouchPhase::Began);
            break;
        case Kind::TouchMove:
            surfaceTouch(engine::TouchPhase::Moved);
            break;
        case Kind::TouchUp:
            surfaceTouch(engine::TouchPhase::Ended);
            break;
        case Kind::TouchCancel:
            surfaceTouch(engine::TouchPhase::Cancelled);
            break;
        case Kind::Wheel:
            director.queueWheelAtSurface(event.pixel, event.steps);
            break;
        case Kind::Back:
            back();
            break;
        case Kind::Background:
            background();
            break;
        case Kind::Foreground:
            foreground();
            break;
        // Does what recreateSurface does once its window has succeeded, but with the size carried
        // by the event.
        case Kind::SurfaceRecreated:
            surfaceCreated(
                engine::Size(static_cast<float>(event.width), static_cast<float>(event.height)));
            m_drawNext = true;
            break;
        case Kind::Exposed:
            director.setNeedsRedraw();
            break;
        case Kind::Drop:
            // With no application instance the dropped path is ignored.
            if (engine::Application* application = engine::Application::instance()) {
                application->didReceivePath(event.path);
            }
            break;
        case Kind::Quit:
            // Ends the game through the director, the same object hasEnded asks, so the frame loop
            // in frames can stop.
            director.end();
            break;
    }
}

void HostSession::back() {
    engine::Director::instance().queueBackKey();
}

void HostSession::background() {
    if (m_inBackground) return;
    // Set before the application is told, so a nested call from its handler would return at the
    // check above. The flag changes even when there is no application.
    m_inBackground = true;
    if (engine::Application* application = engine::Application::instance()) {
        application->didEnterBackground();
    }
}

void HostSession::foreground() {
    // Makes a call without an earlier background harmless; the monkey relies on this when it calls
    // foreground at the end of a run whatever the state.
    if (!m_inBackground) return;
    m_inBackground = false;
    m_drawNext = true;
    // A window back from the background may have lost its picture.
    engine::Director::instance().setNeedsRedraw();
    if (engine::Application* application = engine::Application::instance()) {
        application->willEnterForeground();
    }
}

}  // namespace corvana::host
