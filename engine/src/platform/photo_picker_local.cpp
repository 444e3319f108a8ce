// No picker of the platform's: photos are dropped onto the window, and the game imports them.
#include "engine/platform/photo_picker.h"

namespace engine::photo_picker {

bool available() {
    return false;
}

void setPackageFolder(const std::string& /*folder*/) {}

void setStartListener(std::function<void()> /*listener*/) {}

void open() {}

void cancel() {}

bool running() {
    return false;
}

Progress progress() {
    return {};
}

bool takeOutcome(Outcome& /*outcome*/) {
    return false;
}

}  // namespace engine::photo_picker
