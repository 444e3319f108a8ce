// The desktop window (or, headless, an offscreen surface) with its renderer, and the input the
// window receives, translated into device events. Hides SDL from the host program.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/geometry.h"

namespace engine {

class Renderer;

/// What the host asks for: the surface in pixels and the window's title.
struct WindowOptions {
    int width = 0;
    int height = 0;
    bool headless = false;
    std::string title;
    std::string iconFile{};  // PNG; empty or undecodable: the desktop's default icon
    /// The surface has the screen's own pixels where they are denser than its points (a
    /// browser's device pixel ratio); width and height stay in points.
    bool highDensity = false;
};

struct DeviceEvent {
    enum class Kind {
        TouchDown,
        TouchMove,
        TouchUp,
        TouchCancel,
        Wheel,  // the mouse wheel at `pixel`: `steps` > 0 away from the user
        Back,
        Background,
        Foreground,
        SurfaceRecreated,  // fullscreen toggle or resize: width, height
        Exposed,           // the window's picture was lost (uncovered): draw it again
        Drop,              // a file or folder dropped on the window: path
        Quit
    };
    Kind kind;
    int id = 0;
    Vec2 pixel;  // surface pixels, origin top left
    int width = 0;
    int height = 0;
    float steps = 0;
    std::string path{};
};

class Window {
  public:
    /// Answers nullptr (and one log line) when no window or offscreen surface can be made.
    static std::unique_ptr<Window> create(const WindowOptions& options);
    virtual ~Window() = default;

    virtual Renderer& renderer() = 0;
    virtual Size surfaceSize() const = 0;
    /// Collects what happened since the last call (never blocks).
    virtual void pollEvents(std::vector<DeviceEvent>& out) = 0;
    /// Sleeps until an event arrives or `milliseconds` pass, then collects like pollEvents.
    /// Headless there are no events: it only sleeps.
    virtual void waitEvents(std::vector<DeviceEvent>& out, int milliseconds) = 0;
    /// Shows the frame drawn last (a window); after it the frame can no longer be read back.
    virtual void present() = 0;
    virtual void toggleFullscreen() = 0;
    /// Re-creates the surface at a size (headless: a new offscreen surface).
    virtual bool recreateSurface(int width, int height) = 0;
    virtual bool isHeadless() const = 0;
    /// The last drawn frame as PNG at surface size; it must not have been presented yet.
    virtual bool saveScreenshot(const std::string& path) = 0;
};

/// Opens a link in the user's browser.
bool openUrl(const std::string& url);

}  // namespace engine
