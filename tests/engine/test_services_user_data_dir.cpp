// The per-user writable folder: where the environment puts it, and what is refused there.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

#include "engine/platform/file_utils.h"
#include "engine/platform/user_data_dir.h"
#include "services_support.h"

using services_test::LogCapture;
using services_test::TempDir;

namespace {

namespace fs = std::filesystem;

constexpr const char* kName = "spot-the-change";

// Sets (or, with nullopt, unsets) a variable for the test's length.
class ScopedEnv {
  public:
    // Copies the old value into a string before changing the variable, since the pointer from
    // getenv may not survive setenv.
    ScopedEnv(const char* name, std::optional<std::string> value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    // An empty m_old means the variable was unset, which differs from being set to "", so each
    // state is restored as it was.
    ~ScopedEnv() {
        if (m_old) {
            ::setenv(m_name, m_old->c_str(), 1);
        } else {
            ::unsetenv(m_name);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    // Not copied: the name must outlive this object, as the string literals passed here do.
    const char* m_name;
    std::optional<std::string> m_old;
};

mode_t modeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    // Drops the file type bits, so callers can compare with exactly 0700. If lstat failed, info is
    // still zeroed and the result 0 fails that comparison too.
    return info.st_mode & 07777;
}

TEST(UserDataDir, FollowsAnAbsoluteXdgDataHomeElseHomeAndMakesItPrivate) {
    TempDir dir;
    const std::string home = dir / "home";
    fs::create_directory(home);
    fs::create_directory(dir / "work");
    const fs::path before = fs::current_path();
    // An empty current folder makes a wrongly honoured relative path show up as a new entry, which
    // the check after the loop would catch.
    fs::current_path(dir / "work");
    struct Case {
        std::optional<std::string> xdg;
        std::string expected;
    };
    // The slash ending "xdg/" must not be doubled in the result. The last three cases share one
    // home, so the first of them creates the folders and the others must accept them as they
    // stand.
    const Case cases[] = {
        {dir / "xdg/", dir / "xdg/spot-the-change/spot-the-change/"},
        {std::nullopt, home + "/.local/share/spot-the-change/spot-the-change/"},
        {"", home + "/.local/share/spot-the-change/spot-the-change/"},
        // Relative: ignored, so nothing lands in the current folder.
        {"relative/data", home + "/.local/share/spot-the-change/spot-the-change/"},
    };
    ScopedEnv homeVariable("HOME", home);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xdg.value_or("(unset)"));
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        const engine::UserDataDir own = engine::userDataDir(kName);
        EXPECT_EQ(own.error, "");
        EXPECT_EQ(own.path, c.expected);
        EXPECT_EQ(modeOf(c.expected), 0700u);
        // The trailing slash uses up one parent_path: "x/a/b/" gives "x/a/b", then "x/a". This
        // therefore checks the outer of the two folders.
        EXPECT_EQ(modeOf(fs::path(c.expected).parent_path().parent_path()), 0700u);
    }
    EXPECT_TRUE(fs::is_empty(dir / "work"));
    EXPECT_EQ(modeOf(home + "/.local"), 0700u);
    // The current folder belongs to the whole process, so later tests would otherwise start inside
    // this test's temporary folder.
    fs::current_path(before);
}

TEST(UserDataDir, RefusesWhatCannotHoldItOrIsNotTheUsersOwn) {
    TempDir dir;
    services_test::writeFile(dir / "a-file", "x");
    fs::create_directories(dir / "elsewhere");
    fs::create_directories(dir / "linked");
    fs::create_directory_symlink(dir / "elsewhere", dir / "linked/spot-the-change");
    fs::create_directories(dir / "inner-link/spot-the-change");
    fs::create_directory_symlink(dir / "elsewhere", dir / "inner-link/spot-the-change/" + kName);
    struct Case {
        std::optional<std::string> xdg;
        std::optional<std::string> home;
        const char* complaint;
    };
    // In the first case HOME is usable, yet the call must still fail: a bad absolute XDG_DATA_HOME
    // does not fall back to HOME. The relative one does fall back, and fails there because HOME is
    // a file.
    const Case cases[] = {
        {dir / "a-file", dir.path(), "cannot create"},
        {std::nullopt, dir / "a-file", "cannot create"},
        {"relative", dir / "a-file", "cannot create"},
        {dir / "linked", dir.path(), "is a link"},
        {dir / "inner-link", dir.path(), "is a link"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xdg.value_or("(unset)") + " / " + c.home.value_or("(unset)"));
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        const engine::UserDataDir own = engine::userDataDir(kName);
        EXPECT_EQ(own.path, "");
        EXPECT_NE(own.error.find(c.complaint), std::string::npos) << own.error;
        EXPECT_EQ(own.error.find('\n'), std::string::npos);
    }
    // Both links point here, so an entry would mean something was created through a link before it
    // was refused.
    EXPECT_TRUE(fs::is_empty(dir / "elsewhere"));
}

TEST(UserDataDir, RefusesAFolderAnotherUserMadeFirst) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a folder to another user";
    TempDir dir;
    fs::create_directories(dir / "spot-the-change");
    // Any owner but root will do, since the test runs as root by this point.
    ASSERT_EQ(::chown((dir / "spot-the-change").c_str(), 65534, 65534), 0);
    ScopedEnv xdg("XDG_DATA_HOME", dir.path());
    const engine::UserDataDir own = engine::userDataDir(kName);
    EXPECT_EQ(own.path, "");
    EXPECT_NE(own.error.find("another user"), std::string::npos) << own.error;
}

TEST(UserDataDir, WithoutOneTheWritableFolderIsPrivateToTheRunAndLoggedOnce) {
    TempDir dir;
    services_test::writeFile(dir / "a-file", "x");
    ScopedEnv xdg("XDG_DATA_HOME", dir / "a-file");
    engine::FileUtils files;
    files.setApplicationName(kName);
    // Starts after setApplicationName, so the single line counted below comes from the 101
    // writablePath calls.
    LogCapture logs;
    const std::string path = files.writablePath();
    for (int i = 0; i < 100; ++i) EXPECT_EQ(files.writablePath(), path);
    EXPECT_EQ(logs.lines().size(), 1u);
    ASSERT_FALSE(path.empty());
    // The fallback must not be the predictable name in the shared temporary folder, which another
    // user could have made first. The empty last part adds a trailing slash, which path comparison
    // takes into account.
    EXPECT_NE(fs::path(path), fs::temp_directory_path() / kName / "");
    EXPECT_EQ(modeOf(path), 0700u);
    struct stat info {};
    ASSERT_EQ(::lstat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_uid, ::geteuid());
    fs::remove_all(path);
}

}  // namespace
