#include "engine/platform/file_utils.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <set>

#include "engine/base/log.h"
#include "engine/platform/user_data_dir.h"
#include "platform/device_files.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

bool isAbsolute(const std::string& path) {
    return !path.empty() && path.front() == '/';
}

// The package folder is flat: a separator or a parent step would reach outside it.
bool escapesPackage(const std::string& name) {
    return name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
           name == "." || name == "..";
}

// Each refused name is reported once, however often it is asked for.
void logRefusedOnce(const std::string& name) {
    static std::mutex mutex;
    static std::set<std::string> reported;
    std::lock_guard<std::mutex> lock(mutex);
    if (reported.insert(name).second) {
        log("files: refused a name outside the package folder [%s]", name.c_str());
    }
}

std::string withSeparator(std::string dir) {
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

// The per-user folder, else (a host that names neither, a HOME that cannot hold one) a private
// folder of this run's own: never a fixed name in the shared temporary folder, which another
// user could make first.
std::string defaultWritableDir(const std::string& applicationName) {
    UserDataDir own = userDataDir(applicationName);
    if (own.error.empty()) return own.path;
    std::error_code error;
    std::string pattern =
        (fs::temp_directory_path(error) / (applicationName.empty() ? "engine" : applicationName))
            .string() +
        "-XXXXXX";
    if (::mkdtemp(pattern.data())) {
        log("files: no per-user folder (%s); this run writes to [%s]", own.error.c_str(),
            pattern.c_str());
        return withSeparator(pattern);
    }
    log("files: no per-user folder (%s) and no private temporary one; nothing is written",
        own.error.c_str());
    // Below a device every file fails to open, for root too; an empty path would instead
    // write into the current folder.
    return "/dev/null/";
}

}  // namespace

FileUtils& FileUtils::instance() {
    static FileUtils files;
    return files;
}

void FileUtils::setPackageDir(const std::string& dir) {
    // Absolute, so the full path of a package file can be handed around (texture cache,
    // reload after a surface change) and stays the same file.
    std::error_code error;
    fs::path path = dir.empty() ? fs::path() : fs::absolute(dir, error);
    m_packageDir = error ? dir : path.string();
    while (m_packageDir.size() > 1 && m_packageDir.back() == '/') m_packageDir.pop_back();
}

void FileUtils::setLocalPackageDir(const std::string& dir) {
    m_localPackageDir = dir;
    while (m_localPackageDir.size() > 1 && m_localPackageDir.back() == '/') {
        m_localPackageDir.pop_back();
    }
}

std::string FileUtils::fullPath(const std::string& nameOrPath) const {
    if (isAbsolute(nameOrPath)) return nameOrPath;
    if (nameOrPath.empty()) return {};
    if (escapesPackage(nameOrPath)) {
        logRefusedOnce(nameOrPath);
        // The empty path names no file, so every open of it fails.
        return {};
    }
    if (!m_localPackageDir.empty()) {
        std::string local = m_localPackageDir + "/" + nameOrPath;
        std::error_code error;
        if (fs::is_regular_file(local, error)) return local;
    }
    if (m_packageDir.empty()) return nameOrPath;
    std::string path = m_packageDir + "/" + nameOrPath;
    platform::preparePackageFile(nameOrPath, path);
    return path;
}

bool FileUtils::exists(const std::string& nameOrPath) const {
    const std::string path = fullPath(nameOrPath);
    std::error_code error;
    return !path.empty() && fs::is_regular_file(path, error);
}

std::optional<Bytes> FileUtils::read(const std::string& nameOrPath) const {
    if (!exists(nameOrPath)) return std::nullopt;
    std::FILE* file = std::fopen(fullPath(nameOrPath).c_str(), "rb");
    if (!file) return std::nullopt;
    Bytes bytes;
    std::uint8_t buffer[65536];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        bytes.insert(bytes.end(), buffer, buffer + count);
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) return std::nullopt;
    return bytes;
}

bool FileUtils::arriving(const std::string& name) const {
    return platform::packageFileArriving(name);
}

void FileUtils::setWritableDir(const std::string& dir) {
    if (dir.empty()) {
        m_writableDir.clear();
        return;
    }
    std::error_code error;
    fs::path path = fs::absolute(dir, error);
    if (error) path = dir;
    fs::create_directories(path, error);
    if (error) log("files: cannot create the writable folder [%s]", path.c_str());
    m_writableDir = withSeparator(path.string());
}

void FileUtils::setApplicationName(const std::string& name) {
    std::lock_guard<std::mutex> lock(m_defaultMutex);
    m_applicationName = name;
    m_defaultWritableDir.reset();
}

std::string FileUtils::writablePath() const {
    if (!m_writableDir.empty()) return m_writableDir;
    // Once: the folders are made and checked, and a refusal logged, on the first use only.
    std::lock_guard<std::mutex> lock(m_defaultMutex);
    if (!m_defaultWritableDir) m_defaultWritableDir = defaultWritableDir(m_applicationName);
    return *m_defaultWritableDir;
}

bool FileUtils::write(const std::string& path, const Bytes& bytes) const {
    // A name unique to this process, beside the target so the rename stays on one file system.
    const std::string temporary = path + ".tmp-" + std::to_string(::getpid());
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) {
        log("files: cannot write [%s]", path.c_str());
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        log("files: cannot write [%s]", path.c_str());
        return false;
    }
    return true;
}

bool FileUtils::remove(const std::string& path) const {
    std::error_code error;
    return fs::remove(path, error);
}

}  // namespace engine
