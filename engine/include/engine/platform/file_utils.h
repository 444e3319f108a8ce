// Package files (read-only, a flat folder) and the writable directory.
#pragma once

#include <cstdint>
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
    /// An absolute path answers itself; a name answers its path in the package folder.
    std::string fullPath(const std::string& nameOrPath) const;
    bool exists(const std::string& nameOrPath) const;
    /// The whole file; nothing when missing or unreadable.
    std::optional<Bytes> read(const std::string& nameOrPath) const;
    /// Whether a package file asked for is still on its way (in a browser, a download in the
    /// background); false once it is here, and for one that will not come.
    bool arriving(const std::string& name) const;

    /// Names the program for the default writable folder: SDL's per-user preference path
    /// for (name, name), else a folder of that name in the system's temporary folder. The
    /// host sets it before the first use of writablePath().
    void setApplicationName(const std::string& name) { m_applicationName = name; }
    /// Created if missing; always ends with a separator.
    void setWritableDir(const std::string& dir);
    /// The folder set, else the default folder of the application's name.
    std::string writablePath() const;
    /// Writes the whole file (to a temporary name, then renamed into place).
    bool write(const std::string& path, const Bytes& bytes) const;
    bool remove(const std::string& path) const;

  private:
    std::string m_packageDir;
    std::string m_writableDir;
    std::string m_applicationName;
};

}  // namespace engine
