// The platform's own picker of the player's photos, where it has one, and the import it runs of
// them. In a browser the page's file input picks the photos, and a worker of the page's makes
// their package and puts it in place; the game opens the picker, follows the import and may
// stop it. The desktop has none: photos are dropped onto the window and the game imports them.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine::photo_picker {

struct Progress {
    int photo = 0;  // photos of the package made so far
    int photos = 0;
    double secondsLeft = 0;
};

struct Outcome {
    bool made = false;  // the package is in place, kept where the platform keeps files
    bool cancelled = false;
    bool failed = false;  // the platform's fault stopped it, not the photos (nothing changed)
    int photos = 0;       // files looked at
    int used = 0;         // photos the package shows
    int slotsFilled = 0;  // photo slots the photos filled, made or not
    std::vector<std::pair<std::string, std::string>> refused;  // file, reason
};

/// Whether this platform picks photos itself, and then makes their package itself.
bool available();
/// Where a package the platform makes goes (the game's folder for it).
void setPackageFolder(const std::string& folder);
/// Called on the main thread when the platform begins an import (photos were chosen).
void setStartListener(std::function<void()> listener);
/// Opens the picker; nothing where there is none.
void open();
/// Stops the running import; the package that was there stays.
void cancel();
bool running();
Progress progress();
/// True once an import ended, with what became of it; once an import.
bool takeOutcome(Outcome& outcome);

}  // namespace engine::photo_picker
