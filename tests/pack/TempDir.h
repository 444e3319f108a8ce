// A fresh directory under the system temp folder, removed with the object.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

namespace corvana::pack::testing {

class TempDir {
  public:
    // The process id keeps test programs running at once apart; within one process each live
    // object needs its own `name`, since the constructor empties whatever is there.
    explicit TempDir(const std::string& name)
        : m_path(std::filesystem::temp_directory_path() /
                 ("corvana-pack-" + name + "-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~TempDir() {
        std::error_code ec;
        // The error_code overload reports failure without throwing, which a destructor must not
        // do.
        std::filesystem::remove_all(m_path, ec);
    }
    // A copy would delete the directory while the other object still used it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }

  private:
    std::filesystem::path m_path;
};

}  // namespace corvana::pack::testing
