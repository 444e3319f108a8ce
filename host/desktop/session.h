// The host's half of the game: the window (or offscreen surface), the surface entry, the
// device events and the frame clock. In a window frames are paced at 60 per second, asleep
// between them until the next is due or input comes, and a frame that changed nothing is
// neither drawn nor presented; headless they run as fast as the machine allows. Either way one
// frame is 1/60 s of game time, so a script or a demo plays the same in both.
// CORVANA_DRAW_EVERY_FRAME=1 in the environment draws every frame (to compare pictures with).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/input/touch_dispatcher.h"
#include "engine/nodes/scene.h"
#include "engine/platform/window.h"
#include "host_session.h"

namespace corvana::host {

struct Options;

class Session : public HostSession {
  public:
    /// Sets up the services from the options, opens the window and calls the surface entry,
    /// which launches the game. Answers nullptr (with one log line) when no surface can be made.
    static std::unique_ptr<Session> start(const Options& options);
    /// One frame: the window's events (in a window), the director's frame, then (in a window)
    /// the wait for the next.
    void frame() override;
    /// Draws only one frame in `count` (1: every frame), and the first frame of each new screen
    /// and surface. Long headless runs that check the game's logic spend most of their time
    /// drawing on a software rasteriser otherwise.
    void setDrawEvery(int count) { m_drawEvery = count < 1 ? 1 : count; }
    /// Until the game ends (window closed, the quit question answered "yes").
    void runUntilEnded();
    /// Makes the progress durable, closes the events log and the audio device. Nothing else
    /// is torn down: as on a phone, the game and its surface go with the process.
    void end();

  private:
    explicit Session(std::unique_ptr<engine::Window> window);
    void pace();

    std::vector<engine::DeviceEvent> m_events;
    int m_drawEvery = 1;
    const engine::Scene* m_lastDrawnScene = nullptr;
    long m_frameIndex = 0;
    double m_nextFrameAt = 0;  // seconds on the steady clock
};

}  // namespace corvana::host
