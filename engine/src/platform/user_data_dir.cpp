#include "engine/platform/user_data_dir.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace engine {

namespace {

bool isAbsolute(const char* path) {
    return path && path[0] == '/';
}

// HOME, else the user's entry in the password database (a service started without HOME).
std::string homeDir() {
    if (const char* home = std::getenv("HOME"); isAbsolute(home)) return home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        isAbsolute(found->pw_dir)) {
        return found->pw_dir;
    }
    return {};
}

// A relative XDG_DATA_HOME is ignored, as the XDG rule says.
std::string baseDir() {
    std::string base;
    if (const char* data = std::getenv("XDG_DATA_HOME"); isAbsolute(data)) {
        base = data;
    } else if (const std::string home = homeDir(); !home.empty()) {
        base = home + "/.local/share";
    }
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    return base;
}

std::string quoted(const std::string& path) {
    return "'" + path + "'";
}

std::string cannotCreate(const std::string& folder) {
    return "cannot create " + quoted(folder) + " (" + std::strerror(errno) + ")";
}

// Each missing folder of `path` made with mode 0700, as the XDG rule asks; answers the error.
std::string makeFolders(const std::string& path) {
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return cannotCreate(folder);
        if (slash == std::string::npos) return {};
    }
}

std::string checkOwnFolder(const std::string& folder) {
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0) {
        return "cannot use " + quoted(folder) + " (" + std::strerror(errno) + ")";
    }
    if (S_ISLNK(info.st_mode)) return quoted(folder) + " is a link, not a folder of its own";
    if (!S_ISDIR(info.st_mode)) return quoted(folder) + " is not a folder";
    if (info.st_uid != ::geteuid()) return quoted(folder) + " belongs to another user";
    return {};
}

}  // namespace

UserDataDir userDataDir(const std::string& applicationName) {
    if (applicationName.empty()) return {{}, "the host named no application"};
    const std::string base = baseDir();
    if (base.empty()) return {{}, "neither XDG_DATA_HOME nor HOME names a folder"};
    if (std::string error = makeFolders(base); !error.empty()) return {{}, error};
    // Each checked before the next is made in it: nothing is made through a link.
    std::string path = base;
    for (int depth = 0; depth < 2; ++depth) {
        path += "/" + applicationName;
        if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
            return {{}, cannotCreate(path)};
        }
        if (std::string error = checkOwnFolder(path); !error.empty()) return {{}, error};
    }
    return {path + "/", {}};
}

}  // namespace engine
