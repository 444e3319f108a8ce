/*
 * Opens the shared settings store at once, or defers that when the caller allows it and nothing is
 * on disk yet.
 */
#include "engine/storage/store_opening.h"

#include <filesystem>

#include "engine/storage/settings_store.h"

namespace engine {

bool openSettingsStore(const std::string& folder, StoreOpening opening) {
    SettingsStore& store = SettingsStore::instance();
    const std::string path = folder + SettingsStore::kFileName;
    std::error_code error;
    // A lone -wal file also counts as an existing store.
    if (opening == StoreOpening::LaterIfNew && !std::filesystem::exists(path, error) &&
        !std::filesystem::exists(path + "-wal", error)) {
        store.openLater(path);
        return true;
    }
    return store.open(path);
}

}  // namespace engine
