/*
 * Checks how the desktop host answers the game's static host calls, judged by what it logs. The
 * fixture diverts the engine's log into a list of lines; each test makes calls on a backend built
 * with false, then searches the captured lines, which it indexes in call order.
 */
#include "desktop_backend.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/log.h"

namespace corvana::host {
namespace {

class DesktopBackendTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::setLogSink([this](const std::string& line) { m_lines.push_back(line); });
    }
    // The sink holds a pointer to this fixture, so it is taken out before the captured lines are
    // destroyed.
    void TearDown() override { engine::setLogSink(nullptr); }
    std::vector<std::string> m_lines;
};

TEST_F(DesktopBackendTest, BannerCallsAreLoggedAndShowNothing) {
    DesktopBackend backend(false);
    backend.callStaticVoidMethod("jsa", "(IIFFFLjava/lang/String;)V",
                                 {1, 0, 1.0f, 1.0f, 0.7f, std::string("account")});
    backend.callStaticVoidMethod("jha", "()V", {});
    // An ASSERT, because the indexing below would run past the end if a line were missing.
    ASSERT_EQ(m_lines.size(), 2u);
    EXPECT_NE(m_lines[0].find("banner"), std::string::npos) << m_lines[0];
    EXPECT_NE(m_lines[1].find("banner hidden"), std::string::npos) << m_lines[1];
}

TEST_F(DesktopBackendTest, ALinkIsOnlyLoggedWhenTheRunOpensNoBrowser) {
    DesktopBackend backend(false);
    backend.callStaticVoidMethod("jou", "(Ljava/lang/String;)V",
                                 {std::string("https://corvana.example/more-games")});
    ASSERT_EQ(m_lines.size(), 1u);
    EXPECT_NE(m_lines[0].find("not opened"), std::string::npos) << m_lines[0];
    EXPECT_NE(m_lines[0].find("https://corvana.example/more-games"), std::string::npos);
}

TEST_F(DesktopBackendTest, AnUnknownMethodOrAMalformedLinkIsOneLogLine) {
    DesktopBackend backend(false);
    backend.callStaticVoidMethod("jxx", "()V", {});
    // The signature promises a string but the argument is an int, so the log line has to name the
    // method.
    backend.callStaticVoidMethod("jou", "(Ljava/lang/String;)V", {42});
    ASSERT_EQ(m_lines.size(), 2u);
    EXPECT_NE(m_lines[0].find("jxx()V"), std::string::npos) << m_lines[0];
    EXPECT_NE(m_lines[1].find("jou"), std::string::npos) << m_lines[1];
}

}  // namespace
}  // namespace corvana::host
