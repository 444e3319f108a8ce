// The line at the top of the screen that says progress cannot be kept: shown once a launch,
// when the settings store first fails (no store can be made, it cannot be written, or a save
// was refused), over whatever screen runs, for six seconds. The web page says the same about
// the browser's own storage.
#pragma once

#include <string>

class SaveNotice {
  public:
    /// Makes the settings store call show() at its first failure.
    static void listenToTheStore();
    /// Over the running screen now, or over the first one once there is one.
    static void show();

    static constexpr int kTag = 0x5A7E;
    static constexpr float kSeconds = 6.0f;
};
