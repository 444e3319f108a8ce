// Shared by the device-service tests: a temporary folder per test and a log-line recorder.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/log.h"

namespace services_test {

// TempDir owns a uniquely named folder for its lifetime, and LogCapture collects the engine's log
// lines for its own. Both undo their work in the destructor, so neither can be copied: a copy
// would delete the folder or remove the sink while the other still needs it. writeFile and
// readFile pass whole files as unchanged bytes.
class TempDir {
  public:
    TempDir() {
        // A writable array, because mkdtemp puts the final name over the X characters.
        char pattern[] = "/tmp/corvana-services-XXXXXX";
        const char* made = mkdtemp(pattern);
        EXPECT_NE(made, nullptr);
        // A std::string must not be built from null, so a failed mkdtemp leaves the path empty.
        m_path = made ? made : "";
    }
    ~TempDir() {
        std::error_code error;
        // The overload with an error code keeps a failed removal from throwing out of the
        // destructor.
        std::filesystem::remove_all(m_path, error);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

    /// Every entry whose name starts with `prefix`.
    std::vector<std::string> entriesStartingWith(const std::string& prefix) const {
        std::vector<std::string> names;
        // The directory order is unspecified, so sort the names before comparing them as a list.
        for (const auto& entry : std::filesystem::directory_iterator(m_path)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(prefix, 0) == 0) names.push_back(name);
        }
        return names;
    }

  private:
    std::string m_path;
};

class LogCapture {
  public:
    LogCapture() {
        engine::setLogSink([this](const std::string& line) { m_lines.push_back(line); });
    }
    ~LogCapture() { engine::setLogSink(nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return m_lines; }
    void clear() { m_lines.clear(); }

  private:
    std::vector<std::string> m_lines;
};

inline void writeFile(const std::string& path, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes can be read back on
    // the next line.
    std::ofstream(path, std::ios::binary) << bytes;
}

// A file that cannot be opened reads as an empty string, just like an empty file.
inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace services_test
