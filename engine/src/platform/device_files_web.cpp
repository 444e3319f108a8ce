// In the browser the page's loader (host/web) owns the network and the storage: it installs
// Module.deviceFiles with fetchSync(name, path), which writes a listed package file into the
// file system, and persist(), which copies the writable folder to IndexedDB.
#include <emscripten.h>

#include <filesystem>

#include "platform/device_files.h"

namespace engine::platform {

namespace {

// clang-format off
EM_JS(void, jsFetchPackageFile, (const char* name, const char* path), {
    if (Module.deviceFiles) Module.deviceFiles.fetchSync(UTF8ToString(name), UTF8ToString(path));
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

void persistWritableFiles() {
    jsPersistWritableFiles();
}

}  // namespace engine::platform
