// writeFile: true only when the whole file is there; on failure the old file stays.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <vector>

#include "Image.h"
#include "TempDir.h"

namespace corvana::pack {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> bytesOf(std::size_t size, std::uint8_t value) {
    return std::vector<std::uint8_t>(size, value);
}

std::vector<std::string> entries(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// The process may write no file beyond `limit` bytes while it lives; writes past it fail
// (EFBIG) instead of raising SIGXFSZ.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t limit) {
        ::getrlimit(RLIMIT_FSIZE, &m_before);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = m_before;
        lowered.rlim_cur = limit;
        ::setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_before);
        std::signal(SIGXFSZ, m_handler);
    }

  private:
    rlimit m_before{};
    void (*m_handler)(int) = nullptr;
};

TEST(WriteFile, DevicesAndPipesAreWrittenWhereTheyAreAndAFullOneIsAFailure) {
    // A few bytes sit in a stream's buffer until the close, which is where /dev/full says no.
    EXPECT_FALSE(writeFile("/dev/full", bytesOf(10, 1)));
    EXPECT_TRUE(writeFile("/dev/null", bytesOf(10, 1)));
    // /dev/stdout into a pipe is such a link: to the pipe, not to a file to rename over.
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    EXPECT_TRUE(writeFile("/proc/self/fd/" + std::to_string(ends[1]), bytesOf(10, 4)));
    ::close(ends[1]);
    std::uint8_t got[16] = {};
    EXPECT_EQ(::read(ends[0], got, sizeof got), 10);
    EXPECT_EQ(got[9], 4);
    ::close(ends[0]);
}

TEST(WriteFile, AFailedWriteLeavesTheOldFileAndNoTemporary) {
    testing::TempDir dir("write-fail");
    const fs::path path = dir.path() / "w1.plist";
    ASSERT_TRUE(writeFile(path, bytesOf(3000, 7)));
    {
        FileSizeLimit limit(4096);
        EXPECT_FALSE(writeFile(path, bytesOf(10000, 9)));
    }
    bool ok = false;
    EXPECT_EQ(readFile(path, ok), bytesOf(3000, 7));
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"w1.plist"});

    EXPECT_FALSE(writeFile(dir.path() / "no" / "such" / "folder", bytesOf(1, 1)));
    fs::create_directory(dir.path() / "a-folder");
    EXPECT_FALSE(writeFile(dir.path() / "a-folder", bytesOf(1, 1)));
    EXPECT_TRUE(fs::is_directory(dir.path() / "a-folder"));
}

TEST(WriteFile, ReplacesTheFileALinkNamesAndKeepsTheLink) {
    testing::TempDir dir("write-link");
    ASSERT_TRUE(writeFile(dir.path() / "real.jpg", bytesOf(5, 1)));
    fs::create_symlink("real.jpg", dir.path() / "link.jpg");
    ASSERT_TRUE(writeFile(dir.path() / "link.jpg", bytesOf(2, 3)));
    EXPECT_TRUE(fs::is_symlink(dir.path() / "link.jpg"));
    bool ok = false;
    EXPECT_EQ(readFile(dir.path() / "real.jpg", ok), bytesOf(2, 3));
    EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{"link.jpg", "real.jpg"}));
}

}  // namespace
}  // namespace corvana::pack
