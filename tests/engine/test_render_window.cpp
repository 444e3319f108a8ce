// The window's input: SDL events become device events (mouse as touch 0, fingers with their own
// ids in surface pixels, back keys, minimise and restore, resizes, close).
#include <SDL.h>

#include <cstring>

#include "render_support.h"

namespace render_test {
namespace {

using Kind = DeviceEvent::Kind;

class WindowEvents : public ::testing::Test {
  protected:
    // Runs before each test, and each gets a window of its own, so minimised state or finger ids
    // cannot carry over from one test to the next.
    void SetUp() override {
        // A window that is not headless, on the offscreen driver, so it reads SDL's queue.
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        m_window = Window::create(WindowOptions{800, 480, false, "events"});
        ASSERT_TRUE(m_window);
        std::vector<DeviceEvent> startup;
        // Takes out whatever opening the window queued; otherwise those events would mix with the
        // first delivered one and break the checks for exactly one event.
        m_window->pollEvents(startup);
    }
    // SDL copies the event into its queue, so the local one may go. The answer holds everything
    // the poll produced, which may be nothing or several events.
    std::vector<DeviceEvent> deliver(SDL_Event event) {
        SDL_PushEvent(&event);
        std::vector<DeviceEvent> out;
        m_window->pollEvents(out);
        return out;
    }
    // Zeroing the event first gives the fields a test does not name a defined value; the other
    // builders do the same.
    static SDL_Event mouseButton(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    // SDL gives finger positions as fractions of the window from 0 to 1, unlike the mouse, whose
    // positions are in whole units.
    static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    static SDL_Event key(SDL_Keycode code) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = code;
        return e;
    }
    static SDL_Event windowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        return e;
    }

    std::unique_ptr<Window> m_window;
};

// Events without a position are checked against the defaults, id 0 and a default Vec2. The size is
// asserted first because reading events[0] of an empty list is undefined; a failed assertion
// leaves this helper, not the calling test.
void expectOne(const std::vector<DeviceEvent>& events, Kind kind, int id = 0, Vec2 pixel = {}) {
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, kind);
    EXPECT_EQ(events[0].id, id);
    EXPECT_EQ(events[0].pixel, pixel);
}

TEST_F(WindowEvents, TheLeftMouseButtonIsTouchZero) {
    expectOne(deliver(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 20)), Kind::TouchDown, 0, Vec2(10, 20));
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    // For motion, state is the set of buttons held down. The same event with state 0 is mere
    // hovering.
    motion.motion.state = SDL_BUTTON_LMASK;
    motion.motion.x = 30;
    motion.motion.y = 40;
    expectOne(deliver(motion), Kind::TouchMove, 0, Vec2(30, 40));
    motion.motion.state = 0;
    EXPECT_TRUE(deliver(motion).empty()) << "hovering is no touch";
    expectOne(deliver(mouseButton(SDL_MOUSEBUTTONUP, 30, 40)), Kind::TouchUp, 0, Vec2(30, 40));
    SDL_Event right = mouseButton(SDL_MOUSEBUTTONDOWN, 1, 1);
    right.button.button = SDL_BUTTON_RIGHT;
    EXPECT_TRUE(deliver(right).empty());
}

TEST_F(WindowEvents, TheWheelTurnsAtThePointerAwayFromTheUserPositive) {
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    // Only the precise field is set and the whole-step y stays 0, so the 1.5 expected below can
    // only come from preciseY.
    wheel.wheel.preciseY = 1.5f;
    wheel.wheel.mouseX = 30;
    wheel.wheel.mouseY = 40;
    const auto away = deliver(wheel);
    expectOne(away, Kind::Wheel, 0, Vec2(30, 40));
    EXPECT_FLOAT_EQ(away.at(0).steps, 1.5f);
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;  // "natural" scrolling reports it reversed
    EXPECT_FLOAT_EQ(deliver(wheel).at(0).steps, -1.5f);
    wheel.wheel.preciseY = 0;
    wheel.wheel.preciseX = 2;
    EXPECT_TRUE(deliver(wheel).empty()) << "sideways scrolling zooms nothing";
}

TEST_F(WindowEvents, EachFingerIsItsOwnTouchInSurfacePixels) {
    const auto first = deliver(finger(SDL_FINGERDOWN, 9001, 0.25f, 0.5f));
    // A quarter of 800 is 200 and half of 480 is 240. The id is compared with itself here, since
    // the test does not fix its value; the move and the lift below must repeat it.
    expectOne(first, Kind::TouchDown, first.at(0).id, Vec2(200, 240));
    const auto second = deliver(finger(SDL_FINGERDOWN, 42, 0.75f, 0.5f));
    ASSERT_EQ(second.size(), 1u);
    EXPECT_NE(second[0].id, first[0].id);
    EXPECT_NE(second[0].id, 0) << "0 is the mouse";
    // The second finger is still down, so the first must be recognised by its SDL id and not by
    // being the latest. The new place is 0.5 * 800 = 400 and 0.25 * 480 = 120.
    expectOne(deliver(finger(SDL_FINGERMOTION, 9001, 0.5f, 0.25f)), Kind::TouchMove, first[0].id,
              Vec2(400, 120));
    expectOne(deliver(finger(SDL_FINGERUP, 9001, 0.5f, 0.25f)), Kind::TouchUp, first[0].id,
              Vec2(400, 120));
}

TEST_F(WindowEvents, KeysAndWindowChangesBecomeDeviceEvents) {
    for (SDL_Keycode back : {SDLK_ESCAPE, SDLK_BACKSPACE, SDLK_AC_BACK}) {
        expectOne(deliver(key(back)), Kind::Back);
    }
    EXPECT_TRUE(deliver(key(SDLK_a)).empty());
    expectOne(deliver(windowEvent(SDL_WINDOWEVENT_MINIMIZED)), Kind::Background);
    expectOne(deliver(windowEvent(SDL_WINDOWEVENT_RESTORED)), Kind::Foreground);
    // The restore before this one used up the minimising, so a second in a row must give nothing.
    // The order of these three lines is therefore part of the test.
    EXPECT_TRUE(deliver(windowEvent(SDL_WINDOWEVENT_RESTORED)).empty()) << "only after minimising";
    expectOne(deliver(windowEvent(SDL_WINDOWEVENT_EXPOSED)), Kind::Exposed);
    expectOne(deliver(windowEvent(SDL_WINDOWEVENT_CLOSE)), Kind::Quit);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    expectOne(deliver(quit), Kind::Quit);
}

TEST_F(WindowEvents, ADroppedFileOrFolderComesWithItsPath) {
    SDL_Event drop{};
    drop.type = SDL_DROPFILE;
    const char path[] = "/home/me/Pictures/holiday";
    // The receiver releases the name with SDL_free, so it has to come from SDL's allocator. An
    // array's sizeof includes the terminator, 26 bytes here, so the copy is a complete string.
    drop.drop.file = static_cast<char*>(SDL_malloc(sizeof path));
    std::memcpy(drop.drop.file, path, sizeof path);
    const std::vector<DeviceEvent> events = deliver(drop);  // frees the name, as SDL asks
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, Kind::Drop);
    EXPECT_EQ(events[0].path, path);
}

TEST_F(WindowEvents, F11RecreatesTheSurfaceAndSaysSo) {
    std::vector<DeviceEvent> events = deliver(key(SDLK_F11));
    ASSERT_FALSE(events.empty());
    // Recreating the surface may bring other events along, so only the last is checked. Its size
    // must match what the window reports afterwards.
    EXPECT_EQ(events.back().kind, Kind::SurfaceRecreated);
    EXPECT_EQ(Size(float(events.back().width), float(events.back().height)),
              m_window->surfaceSize());
}

}  // namespace
}  // namespace render_test
