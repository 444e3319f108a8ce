// One generated package for the suites that read a pack from disk. CTest runs every test case
// in a process of its own, so the package is made once per test binary and kept beside it.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "Pack.h"

namespace corvana::pack::testing {

inline constexpr int kFixturePackage = 11;
inline constexpr std::uint32_t kFixtureSeed = 7;

class GeneratedPackage : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { s_ok = makeOnce(); }
    void SetUp() override { ASSERT_TRUE(s_ok); }

    static const std::filesystem::path& packDir() { return s_dir; }

    /// A copy of the package to spoil.
    static void copyTo(const std::filesystem::path& to) {
        std::filesystem::copy(packDir(), to,
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
    }

  private:
    // Named after the test binary's build, so a rebuilt generator makes a fresh package; the
    // lock lets the first of the parallel tests make it while the others wait.
    static bool makeOnce() {
        namespace fs = std::filesystem;
        const fs::path root = CORVANA_PACK_FIXTURE_DIR;
        const auto built = fs::last_write_time("/proc/self/exe").time_since_epoch().count();
        s_dir = root / ("package-" + std::to_string(built));
        fs::create_directories(root);
        const int lock = ::open((root / "lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (lock < 0 || ::flock(lock, LOCK_EX) != 0) return false;
        const bool ok = fs::exists(s_dir) || make(root);
        ::close(lock);
        return ok;
    }

    static bool make(const std::filesystem::path& root) {
        namespace fs = std::filesystem;
        std::error_code ec;
        for (const auto& old : fs::directory_iterator(root, ec)) {
            if (old.is_directory()) fs::remove_all(old.path(), ec);  // an earlier build's
        }
        const fs::path building = root / "building";
        fs::create_directories(building);
        std::vector<std::string> errors;
        const bool made = generatePackages(building, kFixtureSeed, 2, {kFixturePackage}, errors);
        for (const std::string& e : errors) ADD_FAILURE() << e;
        if (made) fs::rename(building, s_dir, ec);
        return made && !ec;
    }

    static inline std::filesystem::path s_dir;
    static inline bool s_ok = false;
};

}  // namespace corvana::pack::testing
