// The browser's half of the game: the canvas and its renderer, the surface entry and the frame
// clock. The page's animation frames drive it with the real time between them; automation
// commands drive it frame by frame on the virtual clock of 1/60 s, as the desktop host does
// headless, while the page's own frames hold still. A frame that changed nothing draws nothing,
// and the canvas keeps showing the last picture.
#pragma once

#include <memory>
#include <vector>

#include "engine/platform/window.h"
#include "host_session.h"

namespace corvana::host {

class WebSession : public HostSession {
  public:
    /// Opens the canvas at that size in CSS points (the surface has the screen's pixels).
    /// Answers nullptr (with one log line) when no drawing surface can be made. A resize or
    /// rotation reaches the game from the window's events, as on the desktop.
    static std::unique_ptr<WebSession> open(int width, int height);

    /// Calls the surface entry, which launches the game.
    void launch();

    /// An animation frame of the page, `seconds` after the last one.
    void animationFrame(double seconds);
    void frame() override;

  private:
    explicit WebSession(std::unique_ptr<engine::Window> window) : HostSession(std::move(window)) {}
    void step(double seconds);

    std::vector<engine::DeviceEvent> m_events;
};

}  // namespace corvana::host
