/*
 * Runs the command-line parser and the start-up folder checks against real inputs. The Options
 * tests hand argument lists to parseOptions and look at the fields or the error it answers. The
 * Directories tests build a small tree under the system's temporary folder, call the checks on it,
 * and often add folders between calls to see which candidate wins. In both halves an empty error
 * string means success, and checkDirectories and useUserDataDir write the folders they settle on
 * back into the Options they are given.
 */
#include "options.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "corvana/settings.h"

namespace corvana::host {
namespace {

// Takes the list by value so that a test can pass it in braces. The list starts at the first
// option, without the program's name.
ParsedOptions parse(std::vector<std::string> arguments) {
    return parseOptions(arguments);
}

TEST(Options, DefaultsAreAnInteractiveWindowOf800By480) {
    ParsedOptions p = parse({});
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.options.width, 800);
    EXPECT_EQ(p.options.height, 480);
    EXPECT_FALSE(p.options.headless);
    // The seed must test as false until --seed is given.
    EXPECT_FALSE(p.options.seed);
    EXPECT_TRUE(p.options.script.empty());
}

TEST(Options, EveryOptionReachesItsField) {
    // A leading dash does not make a value an option: "-42" belongs to --seed and "-" to --script.
    // The photo folder shows that a value with a space stays whole.
    ParsedOptions p = parse({"--assets", "/a", "--data", "/d", "--lang", "zh_CN", "--size",
                             "1280x720", "--headless", "--seed", "-42", "--script", "-", "--events",
                             "/e.jsonl", "--photos", "/my photos"});
    ASSERT_EQ(p.error, "");
    const Options& o = p.options;
    EXPECT_EQ(o.assetsDir, "/a");
    EXPECT_EQ(o.dataDir, "/d");
    EXPECT_EQ(o.language, "zh_CN");
    EXPECT_EQ(o.width, 1280);
    EXPECT_EQ(o.height, 720);
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.seed, -42);
    EXPECT_EQ(o.script, "-");
    EXPECT_EQ(o.eventsFile, "/e.jsonl");
    EXPECT_EQ(o.photosDir, "/my photos");

    // --headless is combined with --monkey here because on its own it is refused, as the table in
    // the next test shows.
    ParsedOptions monkey = parse({"--headless", "--monkey", "20000", "--seed", "7"});
    ASSERT_EQ(monkey.error, "");
    EXPECT_EQ(monkey.options.monkeyEvents, 20000);
    EXPECT_TRUE(parse({"--demo"}).options.demo);
    EXPECT_TRUE(parse({"--help"}).options.help);
    EXPECT_TRUE(parse({"--version"}).options.version);
}

TEST(Options, BadCommandLinesAnswerOneLineAndNoOptions) {
    // Each row is one whole command line. The sizes cover a missing half, a zero, a sign, a third
    // number, a capital X, a number that is too large and an inner space. Later rows have values
    // that are missing, empty or not numbers, then modes that exclude each other, such as --script
    // with --demo.
    const std::vector<std::vector<std::string>> bad = {
        {"--fullscreen"},
        {"--size"},
        {"--size", "800"},
        {"--size", "800x"},
        {"--size", "x480"},
        {"--size", "0x480"},
        {"--size", "-800x480"},
        {"--size", "800x480x2"},
        {"--size", "800X480"},
        {"--size", "99999x480"},
        {"--size", "800 x480"},
        {"--seed", "abc"},
        {"--seed"},
        {"--monkey", "0"},
        {"--monkey", "many"},
        {"--assets"},
        {"--data", ""},
        {"--script", "-", "--demo"},
        {"--demo", "--monkey", "5"},
        {"--headless"},
        // What a user typed comes back in the complaint, which stays one line.
        {"--full\nscreen"},
        {"\r-h"},
        {"--size", "8\r0x480"},
        {"--seed", "1\n2"},
        {"--monkey", "\n"},
    };
    for (const auto& arguments : bad) {
        std::string line;
        // The joined arguments serve only to show which row failed.
        for (const auto& a : arguments) line += a + " ";
        ParsedOptions p = parse(arguments);
        EXPECT_FALSE(p.error.empty()) << line;
        // A carriage return counts as a line break too, so echoing "8\r0x480" unchanged would fail
        // here.
        EXPECT_EQ(p.error.find_first_of("\r\n"), std::string::npos) << line;
    }
}

// Gives each test its own folder tree with an empty assets folder in it, and removes the tree
// afterwards.
class Directories : public ::testing::Test {
  protected:
    void SetUp() override {
        // The test's name is part of the folder's name, so two tests of this fixture do not share
        // a tree.
        m_root = std::filesystem::temp_directory_path() /
                 ("corvana-options-" +
                  std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what a run that stopped before TearDown may have left under the same name; a
        // missing folder is no error for remove_all.
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root / "assets");
    }
    void TearDown() override { std::filesystem::remove_all(m_root); }
    std::filesystem::path m_root;
};

TEST_F(Directories, AGoodPairPassesAndTheDataFolderIsMade) {
    Options o;
    o.assetsDir = (m_root / "assets").string();
    // Two levels are missing, so the check has to create the parent as well.
    o.dataDir = (m_root / "data" / "deeper").string();
    EXPECT_EQ(checkDirectories(o, "/nowhere"), "");
    EXPECT_TRUE(std::filesystem::is_directory(o.dataDir));
    EXPECT_TRUE(std::filesystem::is_empty(o.dataDir));  // the probe file is gone
}

TEST_F(Directories, AssetsBesideTheExecutableAreTheDefault) {
    Options o;
    // assetsDir starts empty, so the check must pick the folder itself and store it in o.
    EXPECT_EQ(checkDirectories(o, m_root.string()), "");
    EXPECT_EQ(std::filesystem::path(o.assetsDir), m_root / "assets");
}

// An installed tree: the executable in prefix/bin-ish, its pack where kInstalledAssetsDir says.
TEST_F(Directories, TheDefaultPackIsBesideElseInstalledElseTheBuildTrees) {
    namespace fs = std::filesystem;
    fs::path executableDir = m_root / "prefix" / "games";
    // lexically_normal works on the text alone, so it can be used before the folder exists.
    fs::path installed = (executableDir / kInstalledAssetsDir).lexically_normal();
    fs::create_directories(executableDir);
    // Neither candidate folder exists yet, which leaves settings::kAssetsDir as the last resort.
    EXPECT_EQ(defaultAssetsDir(executableDir.string()), settings::kAssetsDir);

    fs::create_directories(installed);
    EXPECT_EQ(fs::path(defaultAssetsDir(executableDir.string())), installed);
    // A relative executable folder (argv[0] without /proc) still finds it.
    fs::path relative = fs::relative(executableDir);
    // The answer may be spelled differently from installed, so equivalent compares the folders
    // themselves; it needs both to exist.
    EXPECT_TRUE(fs::equivalent(defaultAssetsDir(relative.string()), installed));

    // The installed pack is still there, so this proves that the folder beside the executable goes
    // first.
    fs::create_directories(executableDir / "assets");
    EXPECT_EQ(fs::path(defaultAssetsDir(executableDir.string())), executableDir / "assets");

    Options o;
    o.assetsDir = (m_root / "assets").string();  // --assets wins over both
    EXPECT_EQ(checkDirectories(o, executableDir.string()), "");
    EXPECT_EQ(fs::path(o.assetsDir), m_root / "assets");
}

// The icon follows the same two layouts; without either the window keeps the desktop's default.
TEST_F(Directories, TheIconIsTheBuildsCopyElseTheInstalledOne) {
    namespace fs = std::filesystem;
    fs::path executableDir = m_root / "prefix" / "games";
    fs::path built = executableDir / kIconFiles[0];
    fs::path installed = (executableDir / kIconFiles[1]).lexically_normal();
    // The pack folder lets checkDirectories pass, so only the icon varies in this test.
    fs::create_directories(executableDir / "assets");
    auto iconFound = [&] {
        // A fresh Options for each call keeps an icon found earlier from showing up again.
        Options o;
        EXPECT_EQ(checkDirectories(o, executableDir.string()), "");
        return o.iconFile;
    };
    // A missing icon leaves the field empty and is not an error.
    EXPECT_EQ(iconFound(), "");

    fs::create_directories(installed.parent_path());
    // The content is no real image: it is enough that the file is there.
    std::ofstream(installed) << "png";
    EXPECT_EQ(fs::path(iconFound()), installed);

    fs::create_directories(built.parent_path());
    std::ofstream(built) << "png";
    EXPECT_EQ(fs::path(iconFound()), built.lexically_normal());
}

TEST_F(Directories, AMissingAssetsFolderIsRefused) {
    Options o;
    o.assetsDir = (m_root / "no-such-pack").string();
    std::string error = checkDirectories(o, m_root.string());
    EXPECT_NE(error.find("--assets"), std::string::npos) << error;
}

TEST_F(Directories, WithNoPackAnywhereTheErrorNamesEveryFolderTried) {
    Options o;
    // Passed as the third argument, this list takes the place of the default candidates, so the
    // assets folder made by SetUp is not considered.
    const std::vector<std::string> tried = {(m_root / "beside").string(),
                                            (m_root / "installed").string()};
    std::string error = checkDirectories(o, m_root.string(), tried);
    // rfind with position 0 matches only at the start, so this checks how the message begins.
    EXPECT_EQ(error.rfind("no content pack in '" + tried[0] + "' and '" + tried[1] + "'", 0), 0u)
        << error;
    // Only the second candidate now exists, so the search has to go on past the first.
    std::filesystem::create_directories(tried[1]);
    EXPECT_EQ(checkDirectories(o, m_root.string(), tried), "");
    EXPECT_EQ(o.assetsDir, tried[1]);
}

TEST_F(Directories, APackWithoutItsIndexIsRefused) {
    namespace fs = std::filesystem;
    const fs::path pack = m_root / "assets";
    const std::vector<std::string> index = {"w1.plist", "w2.plist"};
    EXPECT_NE(checkPack(pack.string(), index).find("w1.plist"), std::string::npos);  // empty
    std::ofstream(pack / "w1.plist") << "<plist/>";
    // With w1.plist in place the complaint moves on to the next file of the index.
    EXPECT_NE(checkPack(pack.string(), index).find("w2.plist"), std::string::npos);
    std::ofstream(pack / "w2.plist") << "<plist/>";
    EXPECT_EQ(checkPack(pack.string(), index), "");

    // Each of these in place of w2.plist cannot be read as the game reads it.
    const std::vector<std::function<void(const fs::path&)>> spoilt = {
        [](const fs::path& p) { std::ofstream(p).close(); },
        [](const fs::path& p) { fs::create_directory(p); },
        [](const fs::path& p) { ::mkfifo(p.c_str(), 0600); },
        [&](const fs::path& p) { fs::create_symlink(m_root / "nowhere", p); },
    };
    for (std::size_t i = 0; i < spoilt.size(); ++i) {
        SCOPED_TRACE(i);
        fs::remove(pack / "w2.plist");
        spoilt[i](pack / "w2.plist");
        const std::string error = checkPack(pack.string(), index);
        EXPECT_NE(error.find("w2.plist"), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

// XDG_DATA_HOME belongs to the whole process, so it is unset before the test ends; otherwise later
// tests would be pointed at a folder that TearDown has removed.
TEST_F(Directories, WithoutDataTheUsersOwnFolderIsTakenOrTheLaunchRefused) {
    // With a plain file as the data home, no folder can be created below it.
    std::ofstream(m_root / "a-file") << "x";
    ::setenv("XDG_DATA_HOME", (m_root / "a-file").c_str(), 1);
    Options o;
    std::string error = useUserDataDir(o, "corvana-test");
    EXPECT_EQ(error.rfind("no data folder: ", 0), 0u) << error;
    EXPECT_EQ(o.dataDir, "");

    ::setenv("XDG_DATA_HOME", m_root.c_str(), 1);
    error = useUserDataDir(o, "corvana-test");
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(error, "");
    // The expected path holds the name twice and ends in a slash, which counts when paths are
    // compared.
    EXPECT_EQ(std::filesystem::path(o.dataDir), m_root / "corvana-test/corvana-test/");
}

TEST_F(Directories, ADataFolderThatCannotBeMadeOrWrittenIsRefused) {
    std::ofstream(m_root / "a-file") << "x";
    Options o;
    o.assetsDir = (m_root / "assets").string();
    o.dataDir = (m_root / "a-file" / "data").string();  // below a plain file
    std::string error = checkDirectories(o, m_root.string());
    EXPECT_NE(error.find("--data"), std::string::npos) << error;

    o.dataDir = "/proc/corvana-data";  // even root cannot write there
    error = checkDirectories(o, m_root.string());
    EXPECT_NE(error.find("--data"), std::string::npos) << error;
}

}  // namespace
}  // namespace corvana::host
