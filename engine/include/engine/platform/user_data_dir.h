// The per-user folder for an application's writable files, by the XDG rule: $XDG_DATA_HOME
// when it is an absolute path, else ~/.local/share; the application's folders inside it.
#pragma once

#include <string>

namespace engine {

struct UserDataDir {
    std::string path;   // NAME/NAME/ in the base folder, with a separator; empty when refused
    std::string error;  // why there is none, one line
};

/// Creates the missing folders private (0700) and accepts the application's own two only as
/// real folders of this user: a link or another user's folder there would choose where the
/// game writes.
UserDataDir userDataDir(const std::string& applicationName);

}  // namespace engine
