// What the device's file system does beyond plain files. On the desktop and a phone, nothing;
// in a browser, package files arrive over the network as they are first needed, and the
// writable folder is kept in the browser's storage.
#pragma once

#include <string>

namespace engine::platform {

/// Before a package file at `path` (the package folder's `name`) is opened: fetches it if the
/// package lists it and it is not here yet. Silent when the package has no such file.
void preparePackageFile(const std::string& name, const std::string& path);

/// Whether a package file asked for by preparePackageFile is still on its way: a large one
/// arrives in the background. False once it is here, and for a file that never will be.
bool packageFileArriving(const std::string& name);

/// After the writable folder changed (a settings flush): makes the change durable.
void persistWritableFiles();

}  // namespace engine::platform
