// The application object the platform notifies at launch, in the background and back in the
// foreground. Exactly one exists; the host creates it and calls run().
#pragma once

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
};

}  // namespace engine
