#include "monkey.h"

#include <array>
#include <bitset>
#include <cstdlib>
#include <cstring>
#include <map>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "GameManager.h"
#include "GameScene.h"
#include "Spot.h"
#include "driver.h"
#include "engine/director/director.h"
#include "engine/director/transition_scene.h"
#include "engine/nodes/layer.h"
#include "engine/nodes/menu_item_sprite.h"
#include "engine/nodes/scene.h"
#include "engine/nodes/sprite.h"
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
// Events a stretch of wandering or an errand lasts: an errand can play a level through, and a
// run holds many of each.
constexpr int kShortestStretch = 100;
constexpr int kLongestStretch = 400;
// Buttons an errand leaves alone: they lead back, or start the level over.
constexpr std::array<std::string_view, 4> kStepsBack = {"home.png", "back.png", "level.png",
                                                        "refresh.png"};

struct SurfaceSize {
    int width;
    int height;
};
constexpr SurfaceSize kSurfaces[] = {{800, 480}, {1280, 720}, {1024, 768}, {960, 540}, {854, 480}};

enum ScreenKind { kPlay, kClear, kResult, kGameOver, kAlbum, kVersus, kScreenKinds };
constexpr std::array<const char*, kScreenKinds> kScreenKindNames = {"play",      "clear", "result",
                                                                    "game-over", "album", "versus"};

// The invariant each fault breaks; the name is what CORVANA_MONKEY_FAULT takes.
enum class Fault { None, Ended, NoScene, DeepStack, StuckAlert };
constexpr std::pair<std::string_view, Fault> kFaultNames[] = {{"ended", Fault::Ended},
                                                              {"no-scene", Fault::NoScene},
                                                              {"deep-stack", Fault::DeepStack},
                                                              {"stuck-alert", Fault::StuckAlert}};
constexpr long kFaultFromEvent = 100;
constexpr const char* kFaultVariable = "CORVANA_MONKEY_FAULT";

bool stepsBack(const engine::Node& node) {
    const auto* item = dynamic_cast<const engine::MenuItemSprite*>(&node);
    const auto* picture = item ? dynamic_cast<const engine::Sprite*>(item->normalImage()) : nullptr;
    if (!picture) return false;
    for (std::string_view name : kStepsBack) {
        if (picture->imageName().ends_with(name)) return true;
    }
    return false;
}

bool tappable(const engine::Node& n) {
    return dynamic_cast<const engine::MenuItem*>(&n) || std::strcmp(n.className(), "Spot") == 0 ||
           std::strcmp(n.className(), "Frame") == 0;
}

class Monkey {
  public:
    Monkey(Session& session, unsigned seed, Fault fault, std::ostream& out)
        : m_session(session), m_driver(session), m_random(seed), m_fault(fault), m_out(out) {}

    bool run(long events) {
        for (m_event = 0; m_event < events; ++m_event) {
            if (!oneEvent()) {
                if (stopSignal() != 0) {
                    m_out << "monkey: stopped after " << m_event << " events" << std::endl;
                    return false;
                }
                m_out << "monkey: failed after " << m_event << " events: " << m_failure
                      << std::endl;
                return false;
            }
        }
        m_session.foreground();
        m_out << "monkey: survived " << events << " events; reached:";
        for (int kind = 0; kind < kScreenKinds; ++kind) {
            if (m_reached[std::size_t(kind)]) m_out << ' ' << kScreenKindNames[std::size_t(kind)];
        }
        m_out << "; screens:";
        for (const auto& [name, count] : m_visits) m_out << ' ' << name << '=' << count;
        m_out << std::endl;
        return true;
    }

  private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }

    template <typename T>
    const T& oneOf(const std::vector<T>& choices) {
        return choices[static_cast<std::size_t>(pick(0, int(choices.size()) - 1))];
    }

    engine::Vec2 anywhere() {
        return {static_cast<float>(pick(0, kDesignWidth)),
                static_cast<float>(pick(0, kDesignHeight))};
    }

    // Half the time something the player could mean to tap, so menus lead somewhere.
    engine::Vec2 target() {
        engine::Layer* screen = runningScreen();
        if (!screen || pick(0, 1) == 0) return anywhere();
        auto candidates = findNodes(*screen, tappable);
        if (candidates.empty()) return anywhere();
        return centreOf(*oneOf(candidates));
    }

    // What a player on the way to somewhere taps: an open alert's button, on the play screen a
    // difference (or, for a player who cannot see them, any point of the photo), elsewhere a
    // button that leads on.
    engine::Vec2 errandTarget() {
        engine::Layer* screen = runningScreen();
        if (!screen) return anywhere();
        const std::vector<engine::Node*> buttons = alertButtons(*screen);
        if (!buttons.empty()) return centreOf(*oneOf(buttons));
        if (auto* play = dynamic_cast<GameScene*>(screen)) return playTarget(*play);
        auto onward =
            findNodes(*screen, [](const engine::Node& n) { return tappable(n) && !stepsBack(n); });
        if (onward.empty()) return target();
        return centreOf(*oneOf(onward));
    }

    engine::Vec2 playTarget(const GameScene& play) {
        const engine::Vec2 photo = GameScene::kLeftPhotoOrigin;
        const int side = int(GameScene::kPhotoSize);
        if (!m_skilled) {
            return photo + engine::Vec2(float(pick(0, side)), float(pick(0, side)));
        }
        // On the left photo, where neither the mirror nor the veil is in the way.
        std::vector<engine::Vec2> unfound;
        for (int patch = 1; patch <= 5; ++patch) {
            const Spot* spot = play.spot(patch);
            if (!spot || spot->getshown()) continue;
            const engine::Rect& rect = spot->rect();
            unfound.push_back(photo +
                              engine::Vec2(rect.midX(), GameScene::kPhotoSize - rect.midY()));
        }
        // Now and then the pause or the hint button.
        if (unfound.empty() || pick(0, 9) == 0) return target();
        return oneOf(unfound);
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
        if (--m_stretchLeft <= 0) {
            m_onErrand = !m_onErrand;
            m_stretchLeft = pick(kShortestStretch, kLongestStretch);
        }
        using Kind = Command::Kind;
        if (m_session.isInBackground()) {
            command(Command::of(Kind::Foreground));
        } else if (m_onErrand) {
            errandEvent();
        } else {
            wanderEvent();
        }
        return settle(pick(0, 2));
    }

    void wanderEvent() {
        using Kind = Command::Kind;
        const int roll = pick(0, 99);
        if (roll < 50) {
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
            resizeSurface();
        } else {
            // Let screens build, transitions finish and timers run.
            command(Command::frames(pick(1, 40)));
        }
    }

    // No back key on an errand, and fewer detours.
    void errandEvent() {
        using Kind = Command::Kind;
        const int roll = pick(0, 99);
        if (roll < 70) {
            command(Command::touch(Kind::Tap, 0, errandTarget()));
        } else if (roll < 75) {
            command(Command::drag(anywhere(), anywhere(), pick(1, 30) / 60.0));
        } else if (roll < 78) {
            twoFingers();
        } else if (roll < 80) {
            command(Command::of(Kind::Background));
        } else if (roll < 82) {
            resizeSurface();
        } else {
            command(Command::frames(pick(1, 40)));
        }
    }

    void resizeSurface() {
        const SurfaceSize& s = kSurfaces[pick(0, std::size(kSurfaces) - 1)];
        command(Command::surface(s.width, s.height));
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
            if (m_event >= kFaultFromEvent) injectFault();
            m_session.frame();
            if (!invariantsHold()) return false;
        }
        return true;
    }

    void injectFault() {
        engine::Director& director = engine::Director::instance();
        switch (m_fault) {
            case Fault::None:
                break;
            case Fault::Ended:
                director.end();
                break;
            case Fault::NoScene:
                director.reset();
                break;
            case Fault::DeepStack:
                director.pushScene(engine::Scene::create());
                break;
            case Fault::StuckAlert:
                GameManager::sharedManager()->setisUnderAlert(true);
                break;
        }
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

    void noteScreen(const std::string& screen) {
        ++m_visits[screen];
        if (screen == "GameScene") {
            m_reached.set(kPlay);
            if (GameManager::gameMode() == GameModeVS) m_reached.set(kVersus);
            // Each visit to a photo a player who finds the differences, or (one in four) one
            // who cannot, so that the clock runs out too.
            m_skilled = pick(0, 3) != 0;
        } else if (screen == "ClearScene") {
            m_reached.set(kClear);
        } else if (screen.ends_with("ResultScene")) {
            m_reached.set(kResult);
        } else if (screen == "LoseScene") {
            m_reached.set(kGameOver);
        } else if (screen == "SlideShowScene") {
            m_reached.set(kAlbum);
        }
    }

    bool invariantsHold() {
        engine::Director& director = engine::Director::instance();
        if (director.hasEnded()) return fail("the game ended");
        if (!director.runningScene()) return fail("no scene is running");
        if (director.sceneStackDepth() > kMaxStackDepth) {
            return fail("the scene stack is " + std::to_string(director.sceneStackDepth()) +
                        " deep");
        }
        std::string screen = m_driver.sceneClass();
        if (screen != m_lastScreen && !screen.starts_with("Transition")) {
            noteScreen(screen);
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
    const Fault m_fault;
    std::ostream& m_out;
    long m_event = 0;
    bool m_onErrand = false;  // flips at the first event: a run starts on an errand
    int m_stretchLeft = 0;
    bool m_skilled = true;
    std::map<std::string, int> m_visits;
    std::bitset<kScreenKinds> m_reached;
    std::string m_lastScreen;
    std::string m_failure;
    int m_framesFlagWithoutAlert = 0;
};

// The fault CORVANA_MONKEY_FAULT names; false for a name it does not know.
bool faultFromEnvironment(Fault& fault) {
    const char* name = std::getenv(kFaultVariable);
    fault = Fault::None;
    if (!name || !*name) return true;
    for (const auto& [known, value] : kFaultNames) {
        if (known == name) {
            fault = value;
            return true;
        }
    }
    return false;
}

}  // namespace

int runMonkey(Session& session, long events, unsigned seed, std::ostream& out) {
    Fault fault;
    if (!faultFromEnvironment(fault)) {
        out << "monkey: " << kFaultVariable << " names no fault: " << std::getenv(kFaultVariable)
            << std::endl;
        return 2;
    }
    // Every screen still draws, only not on every frame: the invariants are about the game.
    session.setDrawEvery(32);
    Monkey monkey(session, seed, fault, out);
    const bool survived = monkey.run(events);
    session.setDrawEvery(1);
    return survived ? 0 : 1;
}

}  // namespace corvana::host
