// In the browser the page's loader (host/web) owns the network and the storage: it installs
// Module.deviceFiles with fetchSync(name, path), which writes a listed package file into the
// file system (a large one later, in the background), arriving(name), true while such a file is
// on its way, and persist(), which copies the writable folder to IndexedDB.
#include <emscripten.h>

#include <filesystem>

#include "platform/device_files.h"

namespace engine::platform {

namespace {

// clang-format off
EM_JS(void, jsFetchPackageFile, (const char* name, const char* path), {
    if (Module.deviceFiles) Module.deviceFiles.fetchSync(UTF8ToString(name), UTF8ToString(path));
});

EM_JS(int, jsPackageFileArriving, (const char* name), {
    return Module.deviceFiles && Module.deviceFiles.arriving(UTF8ToString(name)) ? 1 : 0;
});

EM_JS(void, jsPersistWritableFiles, (), {
    if (Module.deviceFiles) Module.deviceFiles.persist();
});
// clang-format on

}  // namespace

void preparePackageFile(const std::string& name, const std::string& path) {
    std::error_code error;
    if (!std::filesystem::exists(path, error)) jsFetchPackageFile(name.c_str(), path.c_str());
}

bool packageFileArriving(const std::string& name) {
    return jsPackageFileArriving(name.c_str()) != 0;
}

void persistWritableFiles() {
    jsPersistWritableFiles();
}

}  // namespace engine::platform
