// Package files (read-only, a flat folder, and a second folder of files made on the device that
// are found first) and the writable directory.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace engine {

using Bytes = std::vector<std::uint8_t>;

class FileUtils {
  public:
    static FileUtils& instance();

    void setPackageDir(const std::string& dir);
    const std::string& packageDir() const { return m_packageDir; }
    /// A folder searched before the package folder (a package made on the device); empty: none.
    void setLocalPackageDir(const std::string& dir);
    const std::string& localPackageDir() const { return m_localPackageDir; }
    /// An absolute path answers itself; a name answers its path in the local package folder
    /// when it is there, else in the package folder.
    std::string fullPath(const std::string& nameOrPath) const;
    bool exists(const std::string& nameOrPath) const;
    /// The whole file; nothing when missing or unreadable.
    std::optional<Bytes> read(const std::string& nameOrPath) const;
    /// Whether a package file asked for is still on its way (in a browser, a download in the
    /// background); false once it is here, and for one that will not come.
    bool arriving(const std::string& name) const;

    /// Names the program for the default writable folder: the per-user folder (userDataDir),
    /// else a private folder of this run's in the temporary folder (logged once).
    void setApplicationName(const std::string& name);
    /// Created if missing; always ends with a separator.
    void setWritableDir(const std::string& dir);
    /// The folder set, else the default folder of the application's name.
    std::string writablePath() const;
    /// Writes the whole file (to a temporary name, then renamed into place).
    bool write(const std::string& path, const Bytes& bytes) const;
    bool remove(const std::string& path) const;

  private:
    std::string m_packageDir;
    std::string m_localPackageDir;
    std::string m_writableDir;
    std::string m_applicationName;
    mutable std::mutex m_defaultMutex;
    mutable std::optional<std::string> m_defaultWritableDir;
};

}  // namespace engine
