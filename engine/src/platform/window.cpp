// The SDL window and its renderer; headless, the "offscreen" video driver or, failing that, a
// software renderer drawing into a plain SDL surface.
#include "engine/platform/window.h"

#include <SDL.h>

#include <algorithm>
#include <map>

#include "engine/base/log.h"
#include "engine/platform/host_bridge.h"
#include "engine/render/image.h"
#include "render/sdl_renderer.h"

namespace engine {

namespace {

// Window that message boxes are attached to. It is set only by a non-headless open() and cleared
// when that window is destroyed, so it doesn't dangle.
SDL_Window* gMessageBoxWindow = nullptr;

DeviceEvent makeEvent(DeviceEvent::Kind kind, int id = 0, Vec2 pixel = Vec2()) {
    DeviceEvent event{kind, id, pixel, 0, 0};
    return event;
}

// Does nothing without a registered window. The handler receives text first and title second,
// while SDL takes the title first, so the two swap places in the call. SDL blocks here until the
// box is dismissed.
void showSdlMessageBox(const std::string& text, const std::string& title) {
    if (!gMessageBoxWindow) return;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(),
                             gMessageBoxWindow);
}

/// Video and the GL library stay loaded once started: the GL drivers leak memory every time
/// they are unloaded, which a re-created surface would otherwise do each time.
bool startVideo() {
    // The static initialiser runs once per process, so a failure is remembered as well: later
    // calls answer false without trying again.
    static const bool started = [] {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            log("window: no video (%s)", SDL_GetError());
            return false;
        }
        // A missing GL library is logged but isn't fatal, since SDL may still find a renderer that
        // doesn't need it.
        if (SDL_GL_LoadLibrary(nullptr) != 0) log("window: no GL library (%s)", SDL_GetError());
        return true;
    }();
    return started;
}

// Owns the SDL window or surface, the SDL renderer on it, and the engine renderer that draws
// through that. The engine renderer is made once in open() and survives each surface change by
// detach() and attach(), so references from renderer() stay valid while the SDL objects are
// replaced. It is dereferenced unchecked in most methods, hence only a window whose open()
// succeeded may be used.
class SdlWindow : public Window {
  public:
    ~SdlWindow() override;

    bool open(const WindowOptions& options);

    Renderer& renderer() override { return *m_renderer; }
    Size surfaceSize() const override { return m_renderer->surfaceSize(); }
    void pollEvents(std::vector<DeviceEvent>& out) override;
    void waitEvents(std::vector<DeviceEvent>& out, int milliseconds) override;
    void present() override { m_renderer->present(); }
    void toggleFullscreen() override;
    bool recreateSurface(int width, int height) override;
    bool isHeadless() const override { return m_headless; }
    bool saveScreenshot(const std::string& path) override;

  private:
    bool openWindow(int width, int height);
    bool openSoftwareSurface(int width, int height);
    SDL_Renderer* makeSdlRenderer();
    void setIcon();
    void closeSurface();
    Size outputSize() const;
    Vec2 windowToPixels(int x, int y) const;
    int touchIdFor(SDL_FingerID finger);
    void translate(const SDL_Event& event, std::vector<DeviceEvent>& out);
    void reportSurface(std::vector<DeviceEvent>& out);

    bool m_headless = false;
    bool m_highDensity = false;
    // Kept from open() so that a headless recreateSurface() knows whether a window is worth trying
    // before the software surface.
    bool m_videoStarted = false;
    // Pairs the window events: Background is sent only on the change to minimised, Foreground only
    // on the change back, so a repeated or unmatched SDL event reports nothing.
    bool m_minimised = false;
    std::string m_title;
    std::string m_iconFile;
    // Null while the software surface is in use; code that needs a window checks for that.
    SDL_Window* m_window = nullptr;
    SDL_Surface* m_surface = nullptr;  // the software fallback draws here
    SDL_Renderer* m_sdlRenderer = nullptr;
    std::unique_ptr<render::SdlRenderer> m_renderer;
    // Fingers now on the screen, each with its small touch id; an entry goes when its finger
    // lifts.
    std::map<SDL_FingerID, int> m_fingers;
    // Pixel size last told to the game, compared with the current one to drop size events that
    // change nothing.
    Size m_reportedSize;
};

// The global pointers to this window and its renderer are withdrawn first, so nothing can reach
// them through a global once they are destroyed.
SdlWindow::~SdlWindow() {
    if (currentRenderer() == m_renderer.get()) setCurrentRenderer(nullptr);
    if (gMessageBoxWindow == m_window) {
        gMessageBoxWindow = nullptr;
        setMessageBoxHandler(nullptr);
    }
    closeSurface();
    m_renderer.reset();
}

bool SdlWindow::open(const WindowOptions& options) {
    m_headless = options.headless;
    m_highDensity = options.highDensity;
    m_title = options.title;
    m_iconFile = options.iconFile;
    // SDL reads this hint when video starts, so it must be set before startVideo().
    if (m_headless) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    m_videoStarted = startVideo();

    // The software surface is a fallback for headless use only; a visible window that can't be
    // opened makes open() fail.
    const bool opened = (m_videoStarted && openWindow(options.width, options.height)) ||
                        (m_headless && openSoftwareSurface(options.width, options.height));
    if (!opened) {
        log("window: cannot open a %d x %d surface (%s)", options.width, options.height,
            SDL_GetError());
        return false;
    }
    // Needs m_sdlRenderer in place, as outputSize() asks it for the real pixel size, which can
    // exceed the requested size on a high-density screen.
    m_renderer = std::make_unique<render::SdlRenderer>(m_sdlRenderer, outputSize());
    m_reportedSize = outputSize();
    setCurrentRenderer(m_renderer.get());
    if (!m_headless) {
        gMessageBoxWindow = m_window;
        setMessageBoxHandler(showSdlMessageBox);
    }
    return true;
}

// Expects m_sdlRenderer to be null on entry, because success is judged by that pointer alone. On
// failure the window is destroyed and m_window nulled, leaving a clean start for
// openSoftwareSurface().
bool SdlWindow::openWindow(int width, int height) {
    const Uint32 flags = SDL_WINDOW_RESIZABLE |
                         (m_headless ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN) |
                         (m_highDensity ? SDL_WINDOW_ALLOW_HIGHDPI : 0);
    m_window = SDL_CreateWindow(m_title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                width, height, flags);
    if (m_window) m_sdlRenderer = makeSdlRenderer();
    if (m_sdlRenderer) {
        setIcon();
        return true;
    }
    log("window: no renderer for the window (%s)", SDL_GetError());
    if (m_window) SDL_DestroyWindow(m_window);
    m_window = nullptr;
    return false;
}

bool SdlWindow::openSoftwareSurface(int width, int height) {
    m_surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (m_surface) m_sdlRenderer = SDL_CreateSoftwareRenderer(m_surface);
    if (m_sdlRenderer) return true;
    if (m_surface) SDL_FreeSurface(m_surface);
    m_surface = nullptr;
    return false;
}

SDL_Renderer* SdlWindow::makeSdlRenderer() {
    // No flags: the best driver SDL has, or the one SDL_HINT_RENDER_DRIVER names.
    SDL_Renderer* renderer = SDL_CreateRenderer(m_window, -1, 0);
    if (renderer) {
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(renderer, &info) == 0) log("window: renderer %s", info.name);
    }
    return renderer;
}

void SdlWindow::setIcon() {
    if (m_iconFile.empty()) return;
    // The surface made below borrows these pixels instead of copying them, so the image must
    // outlive it. A missing or undecodable icon just leaves the window without one.
    Image icon = Image::load(m_iconFile);
    if (icon.empty()) return;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        icon.rgba.data(), icon.width, icon.height, 32, icon.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return;
    // SDL keeps its own copy of the icon, which is why the surface can be freed straight away.
    SDL_SetWindowIcon(m_window, surface);
    SDL_FreeSurface(surface);
}

// Goes from user to used: the engine renderer lets go of the SDL renderer, which is destroyed
// before the surface or window it draws on. Each pointer is checked and then nulled, so this also
// works after a failed open(), when m_renderer was never made.
void SdlWindow::closeSurface() {
    if (m_renderer) m_renderer->detach();
    if (m_sdlRenderer) SDL_DestroyRenderer(m_sdlRenderer);
    m_sdlRenderer = nullptr;
    if (m_surface) SDL_FreeSurface(m_surface);
    m_surface = nullptr;
    if (m_window) SDL_DestroyWindow(m_window);
    m_window = nullptr;
}

// Size in pixels, not window coordinates; 0 x 0 when there is no SDL renderer.
Size SdlWindow::outputSize() const {
    int width = 0;
    int height = 0;
    if (m_sdlRenderer) SDL_GetRendererOutputSize(m_sdlRenderer, &width, &height);
    return Size(float(width), float(height));
}

void SdlWindow::toggleFullscreen() {
    if (!m_window) return;
    const bool fullscreen = SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(m_window, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    int width = 0;
    int height = 0;
    // Read after the switch, so that the surface is re-created at the size the window has now.
    SDL_GetWindowSize(m_window, &width, &height);
    recreateSurface(width, height);
}

bool SdlWindow::recreateSurface(int width, int height) {
    // Refused before anything is torn down, so the present surface stays usable.
    if (width <= 0 || height <= 0) return false;
    // A new SDL renderer, as a phone gives a new surface: every texture must be reloaded.
    m_renderer->detach();
    SDL_DestroyRenderer(m_sdlRenderer);
    m_sdlRenderer = nullptr;
    bool made = false;
    if (m_headless) {
        // Offscreen surfaces keep the size they were made with: make new ones.
        if (m_surface) SDL_FreeSurface(m_surface);
        m_surface = nullptr;
        if (m_window) SDL_DestroyWindow(m_window);
        m_window = nullptr;
        made = (m_videoStarted && openWindow(width, height)) || openSoftwareSurface(width, height);
    } else {
        // A fullscreen window takes its size from the desktop, so the requested size applies only
        // to a normal one.
        if (!(SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP)) {
            SDL_SetWindowSize(m_window, width, height);
        }
        m_sdlRenderer = makeSdlRenderer();
        made = m_sdlRenderer != nullptr;
    }
    if (!made) {
        log("window: cannot re-create a %d x %d surface (%s)", width, height, SDL_GetError());
        return false;
    }
    // The size is measured again, not taken from the arguments: the window may not have got
    // exactly what was asked, and high density multiplies it.
    m_renderer->attach(m_sdlRenderer, outputSize());
    return true;
}

bool SdlWindow::saveScreenshot(const std::string& path) {
    Image frame;
    return m_renderer->readPixels(frame) && frame.savePng(path);
}

Vec2 SdlWindow::windowToPixels(int x, int y) const {
    // Window coordinates differ from pixels on high-density screens.
    int windowWidth = 0;
    int windowHeight = 0;
    if (m_window) SDL_GetWindowSize(m_window, &windowWidth, &windowHeight);
    const Size pixels = surfaceSize();
    // Without a window, as with the software surface, coordinates pass unchanged. Otherwise they
    // are scaled: in an 800 x 600 window with a 1600 x 1200 surface, (100, 50) becomes (200, 100).
    if (windowWidth <= 0 || windowHeight <= 0) return Vec2(float(x), float(y));
    return Vec2(float(x) * pixels.width / float(windowWidth),
                float(y) * pixels.height / float(windowHeight));
}

// A known finger keeps its id for the whole touch. With ids 1 and 2 down, lifting the first frees
// 1, and the next finger gets 1 again, not 3.
int SdlWindow::touchIdFor(SDL_FingerID finger) {
    const auto found = m_fingers.find(finger);
    if (found != m_fingers.end()) return found->second;
    // Id 0 is the mouse; fingers take the smallest free id above it.
    int id = 1;
    while (std::any_of(m_fingers.begin(), m_fingers.end(),
                       [id](const auto& entry) { return entry.second == id; })) {
        ++id;
    }
    m_fingers[finger] = id;
    return id;
}

// The renderer learns the new size before the event is queued, so whoever handles the event
// already draws at that size. Storing it in m_reportedSize keeps a later SDL size event for the
// same size from reporting twice.
void SdlWindow::reportSurface(std::vector<DeviceEvent>& out) {
    const Size size = outputSize();
    m_renderer->setSurfaceSize(size);
    m_reportedSize = size;
    DeviceEvent event = makeEvent(DeviceEvent::Kind::SurfaceRecreated);
    event.width = int(size.width);
    event.height = int(size.height);
    out.push_back(event);
}

void SdlWindow::translate(const SDL_Event& event, std::vector<DeviceEvent>& out) {
    using Kind = DeviceEvent::Kind;
    switch (event.type) {
        case SDL_QUIT:
            out.push_back(makeEvent(Kind::Quit));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touch screens also send mouse events; the finger events carry those.
            if (event.button.button != SDL_BUTTON_LEFT || event.button.which == SDL_TOUCH_MOUSEID) {
                break;
            }
            out.push_back(
                makeEvent(event.type == SDL_MOUSEBUTTONDOWN ? Kind::TouchDown : Kind::TouchUp, 0,
                          windowToPixels(event.button.x, event.button.y)));
            break;
        case SDL_MOUSEMOTION:
            // Movement counts only while the left button is held, so hovering produces no
            // TouchMove.
            if (!(event.motion.state & SDL_BUTTON_LMASK) ||
                event.motion.which == SDL_TOUCH_MOUSEID) {
                break;
            }
            out.push_back(
                makeEvent(Kind::TouchMove, 0, windowToPixels(event.motion.x, event.motion.y)));
            break;
        case SDL_MOUSEWHEEL: {
            if (event.wheel.which == SDL_TOUCH_MOUSEID) break;
            DeviceEvent wheel =
                makeEvent(Kind::Wheel, 0, windowToPixels(event.wheel.mouseX, event.wheel.mouseY));
            const float steps = event.wheel.preciseY;
            // A flipped wheel reports the opposite sign, so it is turned back: preciseY of 1.5
            // becomes -1.5 steps. Purely sideways scrolling leaves 0 and is dropped.
            wheel.steps = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -steps : steps;
            if (wheel.steps != 0) out.push_back(wheel);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const Size pixels = surfaceSize();
            // SDL gives finger positions as fractions of the window, so they scale directly to
            // pixels: x of 0.5 on a 1600 pixel surface is 800.
            const Vec2 at(event.tfinger.x * pixels.width, event.tfinger.y * pixels.height);
            const int id = touchIdFor(event.tfinger.fingerId);
            const Kind kind = event.type == SDL_FINGERDOWN ? Kind::TouchDown
                              : event.type == SDL_FINGERUP ? Kind::TouchUp
                                                           : Kind::TouchMove;
            // Erased only after the id was looked up, so the TouchUp still carries the id of its
            // TouchDown.
            if (event.type == SDL_FINGERUP) m_fingers.erase(event.tfinger.fingerId);
            out.push_back(makeEvent(kind, id, at));
            break;
        }
        case SDL_KEYDOWN:
            // A key held down repeats; without this, holding Escape would send a stream of Back
            // events and F11 would keep flipping the mode.
            if (event.key.repeat) break;
            if (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_BACKSPACE ||
                event.key.keysym.sym == SDLK_AC_BACK) {
                out.push_back(makeEvent(Kind::Back));
            } else if (event.key.keysym.sym == SDLK_F11) {
                toggleFullscreen();
                reportSurface(out);
            }
            break;
        case SDL_DROPFILE:
            if (event.drop.file) {
                DeviceEvent drop = makeEvent(Kind::Drop);
                drop.path = event.drop.file;
                // SDL hands the dropped file's name over to the receiver, which must free it, once
                // the path has been taken.
                SDL_free(event.drop.file);
                out.push_back(std::move(drop));
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            out.push_back(makeEvent(Kind::Background));
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            out.push_back(makeEvent(Kind::Foreground));
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_MINIMIZED && !m_minimised) {
                m_minimised = true;
                out.push_back(makeEvent(Kind::Background));
            } else if (event.window.event == SDL_WINDOWEVENT_RESTORED && m_minimised) {
                m_minimised = false;
                out.push_back(makeEvent(Kind::Foreground));
            } else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED &&
                       !(outputSize() == m_reportedSize)) {
                reportSurface(out);
            } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED) {
                out.push_back(makeEvent(Kind::Exposed));
            } else if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                out.push_back(makeEvent(Kind::Quit));
            }
            break;
        default:
            break;
    }
}

void SdlWindow::pollEvents(std::vector<DeviceEvent>& out) {
    // Headless, every event comes from the script.
    if (m_headless) return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) translate(event, out);
}

void SdlWindow::waitEvents(std::vector<DeviceEvent>& out, int milliseconds) {
    // Zero or less means don't wait. It must be caught here, since SDL takes a timeout of -1 as
    // waiting for ever.
    if (milliseconds <= 0) return pollEvents(out);
    if (m_headless) {
        // No events are read headless, so the wait is a plain sleep of the full time.
        SDL_Delay(Uint32(milliseconds));
        return;
    }
    SDL_Event event;
    // Sleeps until the first event or the timeout, then drains whatever else is queued, so a burst
    // is delivered in one call.
    if (SDL_WaitEventTimeout(&event, milliseconds)) {
        translate(event, out);
        pollEvents(out);
    }
}

}  // namespace

std::unique_ptr<Window> Window::create(const WindowOptions& options) {
    if (options.width <= 0 || options.height <= 0) {
        log("window: no surface of %d x %d pixels", options.width, options.height);
        return nullptr;
    }
    auto window = std::make_unique<SdlWindow>();
    // A window that failed to open is destroyed here, so callers get either a usable window or
    // null.
    if (!window->open(options)) return nullptr;
    return window;
}

// True means only that the system accepted the request, not that the page was shown.
bool openUrl(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    log("window: cannot open the link (%s) [%s]", SDL_GetError(), url.c_str());
    return false;
}

}  // namespace engine
