// How every host opens the settings store: settings.sqlite in the writable directory, by the
// store's own rules (a damaged file is moved aside, a sound one that cannot be written is read
// in place, and when none can be made the game plays on, told through the store's failure
// listener that progress is not kept). Nothing stands in for a store that cannot be made.
#pragma once

#include <string>

namespace engine {

enum class StoreOpening {
    Now,
    /// A store that does not exist yet has nothing to read: it opens at
    /// SettingsStore::openDeferred() (the browser's first visit, after the first frame).
    LaterIfNew,
};

/// Opens the settings store in `folder` (with a trailing separator). False when progress
/// cannot be kept this session (already logged).
bool openSettingsStore(const std::string& folder, StoreOpening opening = StoreOpening::Now);

}  // namespace engine
