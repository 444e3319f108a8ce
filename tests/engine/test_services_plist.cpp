// Property lists: the top-level dictionary with every scalar as text; anything unreadable
// is an empty dictionary and one log line.
#include "engine/platform/plist.h"
#include "services_support.h"

using engine::loadPlist;
using engine::PlistDictionary;
using services_test::LogCapture;

namespace {

// Loads property lists from the fixtures folder, whose path is joined on at compile time, and
// compares the resulting dictionary and the number of log lines. Good input must give its scalars
// and no log line. Bad input must give an empty dictionary and exactly one line, whether it comes
// from bytes in memory or from a missing file.
std::string fixture(const std::string& name) {
    return CORVANA_TEST_FIXTURES "/" + name;
}

TEST(Plist, ScalarValuesComeBackAsTextAndContainersAreSkipped) {
    LogCapture logs;
    const PlistDictionary values = loadPlist(fixture("services_values.plist"));
    // Spaces inside a value are kept, booleans become "1" and "0", and escaped characters are
    // decoded. The key "after" shows that reading goes on past a skipped container.
    const PlistDictionary expected = {{"1111", "123"},
                                      {"1112", "  -45xyz"},
                                      {"ratio", "0.75"},
                                      {"on", "1"},
                                      {"off", "0"},
                                      {"empty", ""},
                                      {"escaped", "a <b> & \"c\""},
                                      {"after", "still read"}};
    EXPECT_EQ(values, expected);
    EXPECT_TRUE(logs.lines().empty());
}

TEST(Plist, UnreadableInputIsEmptyWithOneLogLine) {
    const std::string good = services_test::readFile(fixture("services_values.plist"));
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"garbage", services_test::readFile(fixture("services_garbage.plist"))},
        {"array root", services_test::readFile(fixture("services_array_root.plist"))},
        {"cut short", good.substr(0, good.size() / 2)},
        {"empty", ""}};
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        // A new capture for each case, so that the count of one starts from nothing.
        LogCapture logs;
        EXPECT_TRUE(engine::parsePlist(bytes.data(), bytes.size(), name).empty());
        EXPECT_EQ(logs.lines().size(), 1u);
    }
    LogCapture logs;
    EXPECT_TRUE(loadPlist(fixture("services_missing.plist")).empty());
    EXPECT_EQ(logs.lines().size(), 1u);
}

}  // namespace
