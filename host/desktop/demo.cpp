/*
 * Plays the game from the main menu to a level result with the taps a player would make. play() is
 * the script: reach() runs frames until a screen is up, then the next tap is sent through the
 * driver, at a fixed point on the menus and at a node's centre where the layout has to be read. A
 * step that fails ends the script with a line on the output in most cases, and runDemo turns the
 * outcome into the exit code.
 */
#include "demo.h"

#include <cstdio>
#include <ostream>
#include <set>
#include <string>

#include "GameScene.h"
#include "driver.h"
#include "engine/base/log.h"
#include "engine/nodes/layer.h"
#include "engine/nodes/menu_item.h"
#include "engine/platform/file_utils.h"
#include "scene_query.h"
#include "session.h"

namespace corvana::host {

namespace {

constexpr double kScreenTimeout = 20;  // game seconds a screen may take to appear
constexpr int kPhotosPerLevel = 3;

class Demo {
  public:
    Demo(Session& session, std::ostream& out) : m_session(session), m_driver(session), m_out(out) {}

    bool play() {
        if (!reach("MainScene")) return false;
        tapAt({490, 380});  // "play", left-aligned at x 468
        if (!reach("GameSelectionScene")) return false;
        tapAt({490, 380});  // "classic"
        if (!reach("WorldSelectionScene")) return false;
        closeAlerts();      // a first visit shows a message
        tapAt({400, 240});  // the icon of the package in the middle
        if (!reach("LevelSelectionScene")) return false;
        closeAlerts();
        if (!tapLevelOne()) return false;
        for (int photo = 1; photo <= kPhotosPerLevel; ++photo) {
            if (!reach("GameScene")) return false;
            // Only the first photo is played with the hint; the other two are cleared by tapping
            // alone.
            if (!clearPhoto(photo == 1)) return false;
            if (!reach("ClearScene")) return false;
            wait(2.5);         // the hint bonus counts up before the buttons wake
            tapAt({760, 70});  // "next"
        }
        if (!reach("ClassicOrMMModeResultScene")) return false;
        wait(3);  // the stars, one by one
        shoot("ClassicOrMMModeResultScene-stars");
        m_out << "demo: reached the level result" << std::endl;
        return true;
    }

  private:
    void wait(double seconds) { run(Command::wait(seconds)); }
    void tapAt(engine::Vec2 point) { run(Command::touch(Command::Kind::Tap, 0, point)); }
    void run(const Command& command) {
        std::string answer = m_driver.execute(command);
        // A refused command is logged and the demo goes on; if it mattered, a later reach() times
        // out.
        if (answer != "ok") engine::log("demo: %s", answer.c_str());
    }

    // Frames until the screen's main layer is `name`; its screenshot on first arrival.
    bool reach(const std::string& name) {
        // Counts game time, not wall time: 20 s is about 1200 frames. The screen is checked before
        // a frame is run, so one that is already up costs no waiting.
        for (double t = 0; t < kScreenTimeout && !m_session.hasEnded();
             t += Session::kFrameSeconds) {
            if (m_driver.sceneClass() == name) {
                // 1.5 s is 90 frames, past the 78 that the fly-in takes; a tap sent earlier could
                // miss a button still moving.
                wait(1.5);  // menus fly in from the left for 1.3 s
                shoot(name);
                return true;
            }
            m_session.frame();
        }
        m_out << "demo: " << name << " did not appear (the screen is " << m_driver.sceneClass()
              << ")" << std::endl;
        return false;
    }

    void shoot(const std::string& name) {
        if (!m_session.isHeadless()) return;
        char file[256];
        // The counter gives each file its own name when a screen comes up again, as GameScene does
        // for each photo, and keeps them in playing order: the first is 01-MainScene.png.
        std::snprintf(file, sizeof file, "%02d-%s.png", ++m_shots, name.c_str());
        std::string path = engine::FileUtils::instance().writablePath() + "screenshots/" + file;
        std::string answer = m_driver.execute(Command::screenshot(path));
        if (answer == "ok") m_out << "screenshot " << path << std::endl;
    }

    // A one-button message (first visits) gets its "ok".
    void closeAlerts() {
        // Handles up to three messages in a row. Layer and buttons are looked up afresh each
        // round, since the last tap may have removed them.
        for (int attempt = 0; attempt < 3; ++attempt) {
            engine::Node* layer = runningScreen();
            if (!layer) return;
            auto buttons = alertButtons(*layer);
            if (buttons.empty()) return;
            wait(0.3);  // the dialog grows in
            // The centre is measured after the wait, when the dialog has grown, not when the
            // button was found.
            tapAt(centreOf(*buttons.front()));
            wait(0.5);
        }
    }

    bool tapLevelOne() {
        engine::Node* layer = runningScreen();
        // The tiles come in child order, which says nothing of their place on screen, so the loop
        // below picks by position.
        auto tiles = layer ? findNodes(*layer,
                                       [](const engine::Node& n) {
                                           return std::string(n.className()) == "Frame";
                                       })
                           : std::vector<engine::Node*>();
        if (tiles.empty()) {
            m_out << "demo: the level grid has no tiles" << std::endl;
            return false;
        }
        // Level 1 is the top-left tile.
        engine::Node* first = tiles.front();
        for (engine::Node* tile : tiles) {
            engine::Rect box = tile->worldBoundingBox(), best = first->worldBoundingBox();
            // Y grows upwards, so a larger maxY is higher. Tops within 1 unit count as one row,
            // where the smaller minX wins: with the best at top 400 and left 300, a tile at top
            // 399.5 and left 100 replaces it.
            if (box.maxY() > best.maxY() + 1 ||
                (box.maxY() > best.maxY() - 1 && box.minX() < best.minX())) {
                first = tile;
            }
        }
        tapAt(centreOf(*first));
        return true;
    }

    bool clearPhoto(bool useHint) {
        bool hinted = false;
        // One difference is tapped per round and success is seen at the start of the next, so five
        // differences take six rounds without the hint. The other four allow for taps that did not
        // register.
        for (int guard = 0; guard < 10; ++guard) {
            engine::Node* layer = runningScreen();
            if (!layer || m_driver.sceneClass() != "GameScene") return false;
            auto left = differencesToFind(*layer);
            if (left.empty()) return true;
            tapAt(left.front());
            wait(0.3);
            // Asks for more than one difference left, so that the hint is not spent on the last
            // one.
            if (useHint && !hinted && differencesToFind(*layer).size() > 1) {
                if (engine::Node* hint = layer->getChildByTag(GameScene::kTagHintMenu)) {
                    auto items = findNodes(*hint, [](const engine::Node& n) {
                        return dynamic_cast<const engine::MenuItem*>(&n) != nullptr;
                    });
                    if (!items.empty()) tapAt(centreOf(*items.front()));
                    wait(0.3);
                }
                // Set even when no hint menu or item was found, so the hint is tried at most once
                // per photo.
                hinted = true;
            }
        }
        m_out << "demo: the differences of this photo could not all be found" << std::endl;
        return false;
    }

    Session& m_session;
    Driver m_driver;
    std::ostream& m_out;
    int m_shots = 0;
};

}  // namespace

int runDemo(Session& session, std::ostream& out) {
    Demo demo(session, out);
    bool done = demo.play();
    // Two seconds are 120 frames, fewer if the window is closed meanwhile. A headless run has
    // nobody watching and skips them.
    if (done && !session.isHeadless()) session.advance(2);  // a moment to see the result
    // Closing the window ends a demo as it ends the game.
    return done || session.hasEnded() ? 0 : 1;
}

}  // namespace corvana::host
