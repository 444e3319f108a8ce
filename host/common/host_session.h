// What the automation driver plays on: a host's game session (the desktop's window or
// offscreen surface, the browser's canvas). One frame is 1/60 s of game time in every host, so
// a script plays the same everywhere.
#pragma once

#include <memory>
#include <string>

#include "engine/base/geometry.h"
#include "engine/input/touch_dispatcher.h"
#include "engine/platform/window.h"

namespace corvana::host {

class HostSession {
  public:
    static constexpr double kFrameSeconds = 1.0 / 60;

    explicit HostSession(std::unique_ptr<engine::Window> window) : m_window(std::move(window)) {}
    virtual ~HostSession() = default;
    HostSession(const HostSession&) = delete;
    HostSession& operator=(const HostSession&) = delete;

    /// One frame: the host's pending events, then the director's frame.
    virtual void frame() = 0;
    void frames(int count) {
        for (int i = 0; i < count && !hasEnded(); ++i) frame();
    }
    /// Whole frames until `seconds` of game time have passed.
    void advance(double seconds) {
        // Rounded to whole frames, so "wait 0.5" is 30 frames exactly.
        frames(static_cast<int>(seconds / kFrameSeconds + 0.5));
    }
    /// The game has ended (a window closed, the quit question answered "yes").
    bool hasEnded() const;

    /// A finger at a design point; it reaches the game at the next frame.
    void touch(engine::TouchPhase phase, int id, engine::Vec2 designPoint);
    /// A device event as the window reports it.
    void deliver(const engine::DeviceEvent& event);
    void back();
    /// The app leaves or regains the screen; repeated notices are dropped, as a phone sends
    /// them only on a change.
    void background();
    void foreground();
    bool isInBackground() const { return m_inBackground; }
    /// A new drawing surface of that many pixels; the surface entry reloads the pictures.
    bool recreateSurface(int width, int height);
    /// The current picture as PNG at surface size, drawn again when the last frame shown may
    /// not be it.
    bool screenshot(const std::string& path);
    bool isHeadless() const { return m_window->isHeadless(); }
    engine::Size surfaceSize() const { return m_window->surfaceSize(); }

  protected:
    std::unique_ptr<engine::Window> m_window;

    /// The surface entry, for a surface of that many pixels: the first call starts the game.
    static void surfaceCreated(engine::Size pixels);

    // The next frame is drawn whatever else decides (back in the foreground, a new surface).
    bool m_drawNext = false;

  private:
    bool m_inBackground = false;
};

}  // namespace corvana::host
