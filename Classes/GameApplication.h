// The application object: the launch, background and foreground sequences. The surface
// entry makes the one instance and runs it.
#pragma once

#include <string>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/platform/application.h"

class GameApplication : public engine::Application {
  public:
    /// What the hosts tell the engine about the game: the name of its per-user folder, the
    /// window's title and the design space the screens lay out in (points).
    static constexpr const char* kApplicationName = "corvana";
    static constexpr const char* kWindowTitle = "Corvana";
    static constexpr engine::Size kDesignSize{800, 480};
    /// The least touch area of a button or swatch, in points: 44 CSS px, what a thumb needs, on a
    /// 844 × 390 phone, where the design shows at 390 / 480 = 0.8125 CSS px a point.
    static constexpr engine::Size kLeastTouchArea{55, 55};

    void didFinishLaunching() override;
    void didEnterBackground() override;
    void willEnterForeground() override;
    /// Photos for the player's own package: the import screen takes them.
    void didReceivePath(const std::string& path) override;

    /// Replaces the launch seed (the time in whole seconds) so draws repeat; call before run().
    static void setSeedOverride(long seed);
    static void clearSeedOverride();

    /// Seeds the launch's draws and picks the main menu's photo, answering its file name. The
    /// launch does this itself; a host that fetches pack files over a network may call it
    /// sooner, to have the photo on its way while the store and the surface open.
    static std::string pickMenuPhoto();
    /// The main menu's photo of the next launch, picked by the host (a built-in photo's file
    /// name at the standard density); false, and the launch picks its own, for any other name.
    static bool setMenuPhoto(const std::string& name);

    /// The pack's files the game cannot start without: every package's description of its
    /// levels. A host checks them before the launch.
    static std::vector<std::string> packIndexFiles();
};
