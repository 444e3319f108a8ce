// Plain files: everything is on the disk already, and a write is durable once written.
#include "platform/device_files.h"

namespace engine::platform {

void preparePackageFile(const std::string& /*name*/, const std::string& /*path*/) {}

bool packageFileArriving(const std::string& /*name*/) {
    return false;
}

void persistWritableFiles() {}

}  // namespace engine::platform
