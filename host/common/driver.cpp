/*
 * Maps each command kind to calls on the session, or to a read of the director's running scene or
 * the settings store, and builds the answer from the outcome. Wait, Frames, Tap and Drag run
 * frames before they answer. Down, Move, Up and Cancel only queue a touch, so a later command has
 * to run the frame that carries it to the game. The quit flag is the one thing the driver itself
 * remembers between commands.
 */
#include "driver.h"

#include <filesystem>
#include <istream>
#include <ostream>

#include "dump.h"
#include "engine/director/director.h"
#include "engine/nodes/scene.h"
#include "engine/platform/event_log.h"
#include "engine/storage/settings_store.h"
#include "host_session.h"

namespace corvana::host {

// The text "null" is itself valid JSON, so the Dump answer can be parsed with or without a scene.
std::string Driver::dump() const {
    engine::Scene* scene = engine::Director::instance().runningScene();
    return scene ? dumpNode(*scene) : "null";
}

std::string Driver::sceneClass() const {
    engine::Scene* scene = engine::Director::instance().runningScene();
    return scene ? mainLayerClass(*scene) : std::string();
}

std::string Driver::execute(const Command& c) {
    using Kind = Command::Kind;
    using engine::TouchPhase;
    // Quit must still get through here, as it is what sets the flag behind quitRequested.
    if (m_session.hasEnded() && c.kind != Kind::Quit) return "error the game has ended";
    switch (c.kind) {
        case Kind::Wait:
            // Rounds to the nearest frame: 0.01 s gives 0.6 + 0.5, cut to 1 frame, while 0.005 s
            // gives 0.3 + 0.5, cut to none.
            m_session.advance(c.seconds);
            break;
        case Kind::Frames:
            m_session.frames(c.count);
            break;
        case Kind::Tap:
            m_session.touch(TouchPhase::Began, 0, c.from);
            // Press and release each get a frame of their own, so the game sees the finger down
            // before it lifts.
            m_session.frame();
            m_session.touch(TouchPhase::Ended, 0, c.from);
            m_session.frame();
            break;
        case Kind::Down:
            m_session.touch(TouchPhase::Began, c.id, c.from);
            break;
        case Kind::Move:
            m_session.touch(TouchPhase::Moved, c.id, c.from);
            break;
        case Kind::Up:
            m_session.touch(TouchPhase::Ended, c.id, c.from);
            break;
        case Kind::Cancel:
            m_session.touch(TouchPhase::Cancelled, c.id, {});
            break;
        case Kind::Drag: {
            // A drag of 0.5 s gives 30 + 0.5, cut to 30 moves; with the press and release frames
            // it lasts 32. A drag of 0 s still makes one move, which also keeps the division below
            // from having a zero divisor.
            int steps = std::max(1, static_cast<int>(c.seconds / HostSession::kFrameSeconds + 0.5));
            m_session.touch(TouchPhase::Began, 0, c.from);
            m_session.frame();
            for (int i = 1; i <= steps; ++i) {
                // Counting from 1 makes t end at 1, so the last move is already at the end point
                // before the finger lifts there.
                float t = static_cast<float>(i) / static_cast<float>(steps);
                m_session.touch(TouchPhase::Moved, 0, c.from + (c.to - c.from) * t);
                m_session.frame();
            }
            m_session.touch(TouchPhase::Ended, 0, c.to);
            m_session.frame();
            break;
        }
        case Kind::Back:
            m_session.back();
            break;
        case Kind::Background:
            m_session.background();
            break;
        case Kind::Foreground:
            m_session.foreground();
            break;
        case Kind::Surface:
            if (!m_session.recreateSurface(c.width, c.height)) {
                return "error the surface could not be re-created";
            }
            break;
        case Kind::Screenshot: {
            std::error_code ec;
            std::filesystem::path parent = std::filesystem::path(c.text).parent_path();
            // A bare file name such as "a.png" has no parent and skips this. Passing ec keeps a
            // failed creation from throwing; the answer depends on the screenshot call alone.
            if (!parent.empty()) std::filesystem::create_directories(parent, ec);
            if (!m_session.screenshot(c.text)) return "error cannot write " + c.text;
            break;
        }
        case Kind::Dump:
            return "ok " + dump();
        case Kind::Scene: {
            std::string name = sceneClass();
            // Without a scene the answer is a bare null, which a reader can tell from a quoted
            // class name.
            return name.empty() ? "ok null" : "ok " + engine::EventLog::quote(name);
        }
        case Kind::Store:
            return "ok " + std::to_string(engine::SettingsStore::instance().getInt(c.text, 0));
        case Kind::Drop: {
            // Takes the same path through deliver as an event reported by a window; the fields a
            // drop does not use stay zeroed.
            engine::DeviceEvent drop{};
            drop.kind = engine::DeviceEvent::Kind::Drop;
            drop.path = c.text;
            m_session.deliver(drop);
            break;
        }
        case Kind::Quit:
            m_quit = true;
            break;
    }
    // Reached by the commands that have nothing to report; those with data or a failure have
    // returned above.
    return "ok";
}

}  // namespace corvana::host
