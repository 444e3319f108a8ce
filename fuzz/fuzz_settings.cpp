// The settings store opened on a file holding arbitrary bytes, then read, written and flushed.
#include <filesystem>

#include "engine/storage/settings_store.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::setUpEngine();
    const std::string dir = fuzz::scratchDir() + "store/";
    std::error_code error;
    std::filesystem::remove_all(dir, error);
    std::filesystem::create_directories(dir, error);
    const std::string path = fuzz::writeFile(dir, "settings.sqlite", data, size);

    engine::SettingsStore& store = engine::SettingsStore::instance();
    if (!store.open(path)) fuzz::fail("no store could be made in a writable folder");
    store.getInt("star_classic11");
    store.hasKey("sound");
    store.setInt("score_classic11", 77);
    store.setBool("sound", true);
    if (store.flush() != engine::FlushResult::Saved)
        fuzz::fail("a fresh or sound store did not flush");
    store.close();

    // What was flushed is there after a re-open, whatever the file held before.
    if (!store.open(path) || store.getInt("score_classic11") != 77 || !store.getBool("sound")) {
        fuzz::fail("a flushed value was lost");
    }
    store.close();
    return 0;
}
