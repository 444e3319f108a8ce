// Package files and the writable directory: name resolution, reading, writing, removing.
#include <cstdlib>

#include "engine/platform/file_utils.h"
#include "services_support.h"

using engine::Bytes;
using engine::FileUtils;
using services_test::LogCapture;
using services_test::TempDir;

namespace {

// Uses its own FileUtils rather than the shared instance, so folders set here do not reach other
// tests.
class Files : public ::testing::Test {
  protected:
    void SetUp() override {
        // The package is a subfolder, which leaves room in the temporary folder for files that lie
        // outside the package.
        std::filesystem::create_directory(m_dir / "pack");
        m_files.setPackageDir(m_dir / "pack");
    }

    TempDir m_dir;
    // Declared after the folder, so it is destroyed before the folder is.
    FileUtils m_files;
};

TEST_F(Files, NamesResolveInThePackageFolderAndAbsolutePathsAnswerThemselves) {
    EXPECT_EQ(m_files.fullPath("click.mp3"), m_dir / "pack/click.mp3");
    EXPECT_EQ(m_files.fullPath("/etc/hostname"), "/etc/hostname");
    // A trailing separator on the folder does not double up.
    m_files.setPackageDir(m_dir / "pack/");
    EXPECT_EQ(m_files.fullPath("w1.plist"), m_dir / "pack/w1.plist");
}

TEST_F(Files, ARelativePackageFolderIsHeldAsAnAbsolutePathThatStillReads) {
    // The working folder belongs to the whole process, so it is put back before the checks. That
    // is also the test itself: a path kept as plain "pack" would now point below the old folder.
    std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(m_dir.path());
    m_files.setPackageDir("pack");
    std::filesystem::current_path(before);
    EXPECT_EQ(m_files.packageDir(), m_dir / "pack");
    EXPECT_EQ(m_files.fullPath("click.mp3"), m_dir / "pack/click.mp3");
    // A full path handed back (texture cache, reload) names the same file.
    EXPECT_EQ(m_files.fullPath(m_files.fullPath("click.mp3")), m_dir / "pack/click.mp3");
}

TEST_F(Files, NamesThatWouldLeaveThePackageFolderFindNothingAndLogOnce) {
    // The files behind the first two names really exist, so a lookup that followed those names
    // would find them.
    services_test::writeFile(m_dir / "secret.txt", "outside");
    std::filesystem::create_directory(m_dir / "pack/sub");
    services_test::writeFile(m_dir / "pack/sub/inner.txt", "nested");
    LogCapture logs;
    for (const char* name : {"../secret.txt", "sub/inner.txt", "..", "sub\\..\\..\\x"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(m_files.exists(name));
        EXPECT_FALSE(m_files.read(name).has_value());
        EXPECT_FALSE(std::filesystem::exists(m_files.fullPath(name)));
    }
    // Each name is looked up three times, twelve lookups in all, yet one line per name is
    // expected.
    EXPECT_EQ(logs.lines().size(), 4u);
}

TEST_F(Files, TheLocalPackageFolderIsSearchedFirstAndFollowsItsFilesComingAndGoing) {
    std::filesystem::create_directory(m_dir / "mine");
    services_test::writeFile(m_dir / "pack/w16.plist", "built in");
    services_test::writeFile(m_dir / "pack/w1.plist", "package 1");
    m_files.setLocalPackageDir(m_dir / "mine/");
    // The local folder is still empty, so the name falls through to the package.
    EXPECT_EQ(m_files.read("w16.plist"), Bytes({'b', 'u', 'i', 'l', 't', ' ', 'i', 'n'}));
    // No setter is called after this write or after the removal below, so an answer remembered
    // from an earlier lookup would fail the checks.
    services_test::writeFile(m_dir / "mine/w16.plist", "mine");
    EXPECT_EQ(m_files.fullPath("w16.plist"), m_dir / "mine/w16.plist");
    EXPECT_EQ(m_files.read("w16.plist"), Bytes({'m', 'i', 'n', 'e'}));
    EXPECT_EQ(m_files.fullPath("w1.plist"), m_dir / "pack/w1.plist");
    // A folder of the name is no file of it; escaping names stay refused there too.
    std::filesystem::create_directory(m_dir / "mine/w1.plist");
    EXPECT_EQ(m_files.fullPath("w1.plist"), m_dir / "pack/w1.plist");
    LogCapture logs;
    // Seen from the package folder, this path leads to a file that exists, so the answer can only
    // come from refusing the name.
    EXPECT_FALSE(m_files.exists("../mine/w16.plist"));
    std::filesystem::remove(m_dir / "mine/w16.plist");
    EXPECT_EQ(m_files.fullPath("w16.plist"), m_dir / "pack/w16.plist");
}

TEST_F(Files, ReadAnswersTheWholeFileOrNothing) {
    Bytes big(200000);
    // The low byte of i * 7 is stored, so index 37 holds 259 - 256 = 3. Neighbouring bytes differ,
    // which shows up lost or shifted pieces, and zero bytes occur throughout.
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<std::uint8_t>(i * 7);
    ASSERT_TRUE(m_files.write(m_dir / "pack/big.bin", big));
    services_test::writeFile(m_dir / "pack/empty.bin", "");
    std::filesystem::create_directory(m_dir / "pack/folder.jpg");

    EXPECT_EQ(m_files.read("big.bin"), big);
    // An empty file is a value without bytes, while a missing file or a folder is no value.
    ASSERT_TRUE(m_files.read("empty.bin").has_value());
    EXPECT_TRUE(m_files.read("empty.bin")->empty());
    EXPECT_FALSE(m_files.read("missing.jpg").has_value());
    EXPECT_FALSE(m_files.exists("missing.jpg"));
    EXPECT_FALSE(m_files.read("folder.jpg").has_value());
    EXPECT_FALSE(m_files.exists("folder.jpg"));
}

TEST_F(Files, WritableDirIsCreatedAndEndsWithASeparator) {
    m_files.setWritableDir(m_dir / "data/deeper");
    EXPECT_EQ(m_files.writablePath(), m_dir / "data/deeper/");
    EXPECT_TRUE(std::filesystem::is_directory(m_dir / "data/deeper"));
    m_files.setWritableDir(m_dir / "data/");
    EXPECT_EQ(m_files.writablePath(), m_dir / "data/");

    // Unset, it is the per-user preference folder of the name the host gave.
    setenv("XDG_DATA_HOME", m_dir.path().c_str(), 1);
    m_files.setWritableDir("");
    m_files.setApplicationName("spot-the-change");
    // Must be read while XDG_DATA_HOME still points into the temporary folder. The variable is
    // cleared before the checks, and the name appears twice in the path, as two nested folders.
    const std::string path = m_files.writablePath();
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(path, m_dir / "spot-the-change/spot-the-change/");
    EXPECT_TRUE(std::filesystem::is_directory(path));
}

TEST_F(Files, WriteReplacesWholeFilesAndLeavesNoTemporaries) {
    const std::string path = m_dir / "plw1l1i1.jpg";
    ASSERT_TRUE(m_files.write(path, Bytes(1000, 1)));
    // Shorter than the first write, so any of the 1000 old bytes left at the end would show in the
    // next read.
    ASSERT_TRUE(m_files.write(path, Bytes{4, 5, 6}));
    EXPECT_EQ(m_files.read(path), (Bytes{4, 5, 6}));
    // The search is by prefix, so a temporary named after the file with something appended would
    // be listed too.
    EXPECT_EQ(m_dir.entriesStartingWith("plw1l1i1.jpg"), std::vector<std::string>{"plw1l1i1.jpg"});

    LogCapture logs;
    // Missing parent folders are not made for a write; it fails and logs one line.
    EXPECT_FALSE(m_files.write(m_dir / "no/such/dir/file", Bytes{1}));
    EXPECT_EQ(logs.lines().size(), 1u);

    EXPECT_TRUE(m_files.remove(path));
    EXPECT_FALSE(std::filesystem::exists(path));
    // Removing a file that is already gone answers false.
    EXPECT_FALSE(m_files.remove(path));
}

}  // namespace
