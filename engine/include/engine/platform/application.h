// The application object the platform notifies at launch, in the background and back in the
// foreground, and of photos given to it. Exactly one exists; the host creates it and calls run().
#pragma once

#include <string>

namespace engine {

class Application {
  public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application* instance();

    /// Calls didFinishLaunching.
    void run();
    virtual void didFinishLaunching() = 0;
    virtual void didEnterBackground() = 0;
    virtual void willEnterForeground() = 0;
    /// A file or folder dropped on the window (or named by the host) for the game to take in.
    virtual void didReceivePath(const std::string& path);
};

}  // namespace engine
