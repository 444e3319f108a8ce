// The application object: the launch, background and foreground sequences. The surface
// entry makes the one instance and runs it.
#pragma once

#include "engine/platform/application.h"

class GameApplication : public engine::Application {
  public:
    void didFinishLaunching() override;
    void didEnterBackground() override;
    void willEnterForeground() override;

    /// Replaces the launch seed (the time in whole seconds) so draws repeat; call before run().
    static void setSeedOverride(long seed);
    static void clearSeedOverride();
};
