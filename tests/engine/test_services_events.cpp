// The events log: one JSON object a line with the game time and a type, written by the
// logger, the host bridge, message boxes and flushes, and complete up to a process's death.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <sstream>

#include "engine/platform/event_log.h"
#include "engine/platform/host_bridge.h"
#include "engine/storage/settings_store.h"
#include "engine/testing/harness.h"
#include "services_support.h"
#include "test_design.h"

using engine::EventLog;
using engine::HostArgument;
using engine::testing::Harness;
using nlohmann::json;
using services_test::LogCapture;
using services_test::TempDir;

namespace {

// Checks the events log from outside: a test opens the shared EventLog on a temporary file, makes
// services write to it, closes it and parses the file back. This reader expects each line to be an
// object with a numeric t and a string type, and keeps the file's order, so tests can compare
// events by index. The fixture opens the log before each test, and afterwards closes it and takes
// out the host backend and the message box handler, which are set for the whole process. The tests
// of a full disk and of an unopenable path open the log themselves.
std::vector<json> readEvents(const std::string& path) {
    std::vector<json> events;
    std::istringstream lines(services_test::readFile(path));
    std::string line;
    while (std::getline(lines, line)) {
        // With exceptions turned off, a broken line gives a discarded value, which then fails the
        // is_object check instead of ending the test with a throw.
        json event = json::parse(line, nullptr, false);
        EXPECT_TRUE(event.is_object()) << line;
        // The key is looked for before it is read, because operator[] on a json object that can be
        // changed would insert a missing key as null.
        EXPECT_TRUE(event.contains("t") && event["t"].is_number()) << line;
        EXPECT_TRUE(event.contains("type") && event["type"].is_string()) << line;
        events.push_back(std::move(event));
    }
    return events;
}

struct Call {
    std::string method;
    std::string signature;
    std::vector<HostArgument> arguments;
};

// The backend is handed over as a unique_ptr, so the calls are kept in a list that belongs to the
// test, which can still read them after giving the backend away.
class RecordingBackend : public engine::HostBackend {
  public:
    explicit RecordingBackend(std::vector<Call>& calls) : m_calls(calls) {}
    void callStaticVoidMethod(const std::string& method, const std::string& signature,
                              const std::vector<HostArgument>& arguments) override {
        m_calls.push_back({method, signature, arguments});
    }

  private:
    std::vector<Call>& m_calls;
};

std::vector<std::pair<std::string, std::string>> g_boxes;

class Events : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(EventLog::instance().open(m_path)); }
    void TearDown() override {
        EventLog::instance().close();
        engine::setHostBackend(nullptr);
        engine::setMessageBoxHandler(nullptr);
    }

    // Declared before m_path, whose initialiser uses it; members are made in the order they are
    // declared.
    TempDir m_dir;
    std::string m_path = m_dir / "events.jsonl";
    Harness m_harness{kTestDesign};
};

TEST_F(Events, EveryServiceWritesItsEventStampedWithGameTime) {
    std::vector<Call> calls;
    engine::setHostBackend(std::make_unique<RecordingBackend>(calls));
    engine::setMessageBoxHandler([](const std::string& text, const std::string& title) {
        g_boxes.emplace_back(title, text);
    });
    LogCapture logs;

    engine::log("loaded %d of %s", 3, "w1.plist");
    m_harness.advance(1.5f);
    engine::callHostStaticVoidMethod(
        "jsa", "(IFLjava/lang/String;)V",
        {HostArgument(7), HostArgument(2.5f), HostArgument(std::string("say \"hi\""))});
    engine::showMessageBox("main.cpp function:f line:9", "Assert error");
    engine::SettingsStore store;
    ASSERT_TRUE(store.open(m_dir / "settings.sqlite"));
    store.setInt("k", 1);
    store.flush();
    EventLog::instance().close();

    const std::vector<json> events = readEvents(m_path);
    std::vector<json> seen;
    for (const json& event : events) {
        // Services may log lines of their own, so log events are kept only when their text is one
        // of the two expected here. Events of other types are all kept.
        if (event["type"] != "log" || event["text"] == "loaded 3 of w1.plist" ||
            event["text"] == "Assert error: main.cpp function:f line:9") {
            seen.push_back(event);
        }
    }
    // Four actions give five events, because the message box writes a log line and then a
    // messagebox event.
    ASSERT_EQ(seen.size(), 5u) << json(events).dump(1);
    EXPECT_EQ(seen[0], (json{{"t", 0.0}, {"type", "log"}, {"text", "loaded 3 of w1.plist"}}));
    EXPECT_EQ(seen[1]["type"], "host");
    EXPECT_NEAR(seen[1]["t"].get<double>(), 1.5, 1e-3);
    EXPECT_EQ(seen[1]["method"], "jsa");
    EXPECT_EQ(seen[1]["signature"], "(IFLjava/lang/String;)V");
    // 2.5 has an exact float value, so it can be compared without a tolerance.
    EXPECT_EQ(seen[1]["args"], (json{7, 2.5, "say \"hi\""}));
    EXPECT_EQ(seen[2]["type"], "log");
    EXPECT_EQ(seen[3]["type"], "messagebox");
    EXPECT_EQ(seen[3]["title"], "Assert error");
    EXPECT_EQ(seen[3]["text"], "main.cpp function:f line:9");
    EXPECT_EQ(seen[4]["type"], "flush");

    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].method, "jsa");
    EXPECT_EQ(std::get<std::string>(calls[0].arguments[2]), "say \"hi\"");
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].first, "Assert error");
    EXPECT_NE(std::find(logs.lines().begin(), logs.lines().end(), "loaded 3 of w1.plist"),
              logs.lines().end());
}

TEST_F(Events, AwkwardTextRoundTripsThroughJson) {
    // The zero byte is added as a string of length one, because inside a literal it would end the
    // text there.
    const std::string text = std::string("quote\" backslash\\ tab\t newline\n bell\x07 ") + "nul" +
                             std::string(1, '\0') + " 中文";
    engine::logLine(text);
    engine::callHostStaticVoidMethod("jou", "(Ljava/lang/String;)V", {HostArgument(text)});
    EventLog::instance().close();
    const std::vector<json> events = readEvents(m_path);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["text"], text);
    EXPECT_EQ(events[1]["args"][0], text);
}

TEST_F(Events, AKilledProcessLeavesEveryEventItWrote) {
    // The log is closed before the fork, so the child opens the file itself and shares no open
    // stream with the parent.
    EventLog::instance().close();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        EventLog::instance().open(m_path);
        for (int i = 0; i < 50; ++i) {
            EventLog::instance().write("effect", "\"file\":\"click" + std::to_string(i) + "\"");
        }
        // SIGKILL cannot be caught, so no destructor or exit handler gets to write out a buffer.
        // Each event must have left the process within its own write call. The _exit is reached
        // only if the signal could not be raised.
        raise(SIGKILL);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    const std::vector<json> events = readEvents(m_path);
    ASSERT_EQ(events.size(), 50u);
    EXPECT_EQ(events[49]["file"], "click49");
}

TEST(EventLogFull, AFullDiskIsSaidOnceOnStandardError) {
    // On Linux /dev/full opens normally and fails each write as if the disk were full. The log
    // therefore opens, and twenty failed writes must give a single line.
    ASSERT_TRUE(EventLog::instance().open("/dev/full"));
    ::testing::internal::CaptureStderr();
    for (int i = 0; i < 20; ++i) EventLog::instance().write("effect", "\"file\":\"click\"");
    EventLog::instance().close();
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("events: cannot write"), std::string::npos) << said;
    EXPECT_NE(said.find("/dev/full"), std::string::npos) << said;
}

TEST(EventLogClosed, WritesGoNowhereAndAnUnopenablePathFails) {
    LogCapture logs;
    EXPECT_FALSE(EventLog::instance().open("/nonexistent-dir/events.jsonl"));
    EXPECT_FALSE(EventLog::instance().isOpen());
    // Nothing is checked after these two calls: the test passes if they return with the log
    // closed.
    EventLog::instance().write("log", "\"text\":\"dropped\"");
    engine::callHostStaticVoidMethod("jha", "()V", {});
}

}  // namespace
