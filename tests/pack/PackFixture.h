// One generated package, made once for the suites that read a pack from disk.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "Pack.h"
#include "TempDir.h"

namespace corvana::pack::testing {

inline constexpr int kFixturePackage = 11;
inline constexpr std::uint32_t kFixtureSeed = 7;

class GeneratedPackage : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        s_dir = std::make_unique<TempDir>("package");
        std::vector<std::string> errors;
        s_ok = generatePackages(s_dir->path(), kFixtureSeed, 2, {kFixturePackage}, errors);
        for (const std::string& e : errors) ADD_FAILURE() << e;
    }
    static void TearDownTestSuite() { s_dir.reset(); }
    void SetUp() override { ASSERT_TRUE(s_ok); }

    static const std::filesystem::path& packDir() { return s_dir->path(); }

    /// A copy of the package to spoil.
    static void copyTo(const std::filesystem::path& to) {
        std::filesystem::copy(packDir(), to,
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
    }

  private:
    static inline std::unique_ptr<TempDir> s_dir;
    static inline bool s_ok = false;
};

}  // namespace corvana::pack::testing
