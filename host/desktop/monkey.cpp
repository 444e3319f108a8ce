#include "monkey.h"

#include <cstring>
#include <map>
#include <ostream>
#include <random>
#include <string>

#include "GameManager.h"
#include "driver.h"
#include "engine/director/director.h"
#include "engine/director/transition_scene.h"
#include "engine/nodes/layer.h"
#include "engine/nodes/menu_item.h"
#include "scene_query.h"
#include "session.h"
#include "stop_signal.h"

namespace corvana::host {

namespace {

constexpr std::size_t kMaxStackDepth = 2;
// A button callback clears the flag in the frame its alert goes; a transition may hide the
// alert of the outgoing screen for up to 0.5 s.
constexpr int kMaxFramesFlagWithoutAlert = 60;
constexpr int kDesignWidth = 800;
constexpr int kDesignHeight = 480;

struct SurfaceSize {
    int width;
    int height;
};
constexpr SurfaceSize kSurfaces[] = {{800, 480}, {1280, 720}, {1024, 768}, {960, 540}, {854, 480}};

class Monkey {
  public:
    Monkey(Session& session, unsigned seed, std::ostream& out)
        : m_session(session), m_driver(session), m_random(seed), m_out(out) {}

    bool run(long events) {
        for (long i = 0; i < events; ++i) {
            if (!oneEvent()) {
                if (stopSignal() != 0) {
                    m_out << "monkey: stopped after " << i << " events" << std::endl;
                    return false;
                }
                m_out << "monkey: failed after " << i << " events: " << m_failure << std::endl;
                return false;
            }
        }
        m_session.foreground();
        m_out << "monkey: survived " << events << " events; screens:";
        for (const auto& [name, count] : m_visits) m_out << ' ' << name << '=' << count;
        m_out << std::endl;
        return true;
    }

  private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }

    engine::Vec2 anywhere() {
        return {static_cast<float>(pick(0, kDesignWidth)),
                static_cast<float>(pick(0, kDesignHeight))};
    }

    // Half the time something the player could mean to tap, so menus lead somewhere.
    engine::Vec2 target() {
        engine::Layer* screen = runningScreen();
        if (!screen || pick(0, 1) == 0) return anywhere();
        auto tappable = findNodes(*screen, [](const engine::Node& n) {
            return dynamic_cast<const engine::MenuItem*>(&n) ||
                   std::strcmp(n.className(), "Spot") == 0 ||
                   std::strcmp(n.className(), "Frame") == 0;
        });
        if (tappable.empty()) return anywhere();
        return centreOf(*tappable[static_cast<std::size_t>(pick(0, int(tappable.size()) - 1))]);
    }

    // "yes" of the main menu's quit question ends the process; the monkey plays on instead. The
    // dialog may still be growing, so the whole left half of its final box is out of bounds; a
    // main menu sliding out still takes touches.
    bool endsTheGame(engine::Vec2 point) {
        for (engine::Layer* screen : screensOnStage()) {
            if (std::strcmp(screen->className(), "MainScene") != 0) continue;
            if (alertButtons(*screen).size() < 2) continue;
            engine::Node* dialog =
                findNode(*screen, [](const engine::Node& n) { return n.tag() == kAlertDialogTag; });
            engine::Vec2 centre = centreOf(*dialog);
            engine::Size size = dialog->contentSize();
            engine::Rect yesHalf(centre.x - size.width / 2, centre.y - size.height / 2,
                                 size.width / 2, size.height);
            if (yesHalf.containsPoint(point)) return true;
        }
        return false;
    }

    // The running screen, or every screen a transition shows (one transition may show another).
    static void collectScreens(engine::Scene* scene, std::vector<engine::Layer*>& out) {
        if (!scene) return;
        if (auto* transition = dynamic_cast<engine::TransitionScene*>(scene)) {
            collectScreens(transition->incomingScene(), out);
            collectScreens(transition->outgoingScene(), out);
        } else if (engine::Layer* layer = mainLayer(*scene)) {
            out.push_back(layer);
        }
    }

    std::vector<engine::Layer*> screensOnStage() const {
        std::vector<engine::Layer*> screens;
        collectScreens(engine::Director::instance().runningScene(), screens);
        return screens;
    }

    void command(Command c) {
        if (c.kind == Command::Kind::Tap || c.kind == Command::Kind::Drag ||
            c.kind == Command::Kind::Down) {
            if (endsTheGame(c.from) || endsTheGame(c.to)) return;
        }
        m_driver.execute(c);
    }

    bool oneEvent() {
        using Kind = Command::Kind;
        int roll = pick(0, 99);
        if (m_session.isInBackground()) {
            command(Command::of(Kind::Foreground));
        } else if (roll < 50) {
            command(Command::touch(Kind::Tap, 0, target()));
        } else if (roll < 62) {
            command(Command::drag(anywhere(), anywhere(), pick(1, 30) / 60.0));
        } else if (roll < 67) {
            twoFingers();
        } else if (roll < 77) {
            command(Command::of(Kind::Back));
        } else if (roll < 81) {
            command(Command::of(Kind::Background));
        } else if (roll < 84) {
            const SurfaceSize& s = kSurfaces[pick(0, std::size(kSurfaces) - 1)];
            command(Command::surface(s.width, s.height));
        } else {
            // Let screens build, transitions finish and timers run.
            command(Command::frames(pick(1, 40)));
        }
        return settle(pick(0, 2));
    }

    // Two fingers at once (versus mode has two players on one screen); now and then the system
    // takes both away.
    void twoFingers() {
        using Kind = Command::Kind;
        engine::Vec2 a = anywhere(), b = anywhere();
        if (endsTheGame(a) || endsTheGame(b)) return;
        command(Command::touch(Kind::Down, 0, a));
        command(Command::touch(Kind::Down, 1, b));
        settle(1);
        command(Command::touch(Kind::Move, 1, b + engine::Vec2(5, -5)));
        settle(0);
        bool cancelled = pick(0, 3) == 0;
        command(Command::touch(cancelled ? Kind::Cancel : Kind::Up, 1, b));
        command(Command::touch(cancelled ? Kind::Cancel : Kind::Up, 0, a));
    }

    // A few frames, checking the invariants after each.
    bool settle(int frames) {
        for (int i = 0; i <= frames; ++i) {
            m_session.frame();
            if (!invariantsHold()) return false;
        }
        return true;
    }

    bool alertOpen() const {
        for (engine::Layer* screen : screensOnStage()) {
            if (findNode(*screen,
                         [](const engine::Node& n) { return n.tag() == kAlertLayerTag; })) {
                return true;
            }
        }
        return false;
    }

    bool invariantsHold() {
        engine::Director& director = engine::Director::instance();
        if (director.hasEnded()) return fail("the game ended");
        if (director.sceneStackDepth() > kMaxStackDepth) {
            return fail("the scene stack is " + std::to_string(director.sceneStackDepth()) +
                        " deep");
        }
        if (!director.runningScene()) return fail("no scene is running");
        std::string screen = m_driver.sceneClass();
        if (screen != m_lastScreen && !screen.starts_with("Transition")) {
            ++m_visits[screen];
            m_lastScreen = screen;
        }
        bool stuck = GameManager::sharedManager()->getisUnderAlert() && !alertOpen();
        m_framesFlagWithoutAlert = stuck ? m_framesFlagWithoutAlert + 1 : 0;
        if (m_framesFlagWithoutAlert > kMaxFramesFlagWithoutAlert) {
            return fail("the alert flag is set with no alert open on " + screen);
        }
        return true;
    }

    bool fail(const std::string& why) {
        m_failure = why;
        return false;
    }

    Session& m_session;
    Driver m_driver;
    std::mt19937 m_random;
    std::ostream& m_out;
    std::map<std::string, int> m_visits;
    std::string m_lastScreen;
    std::string m_failure;
    int m_framesFlagWithoutAlert = 0;
};

}  // namespace

int runMonkey(Session& session, long events, unsigned seed, std::ostream& out) {
    // Every screen still draws, only not on every frame: the invariants are about the game.
    session.setDrawEvery(32);
    Monkey monkey(session, seed, out);
    const bool survived = monkey.run(events);
    session.setDrawEvery(1);
    return survived ? 0 : 1;
}

}  // namespace corvana::host
