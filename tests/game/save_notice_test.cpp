// The player is told once that progress cannot be kept: a launch whose store could not be
// opened shows the notice over its first screen, for its six seconds, and not again.
#include <sqlite3.h>

#include "GameApplication.h"
#include "Helper.h"
#include "SaveNotice.h"
#include "game_fixture.h"

namespace {

class SaveNoticeTest : public GameTest {
  protected:
    void TearDown() override {
        sqlite3_close(m_holder);
        GameTest::TearDown();
    }

    // Another process keeps the store to itself: this launch cannot open it.
    void holdTheStore() {
        engine::SettingsStore::instance().close();
        ASSERT_EQ(sqlite3_open(storePath().c_str(), &m_holder), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(m_holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr,
                               nullptr, nullptr),
                  SQLITE_OK);
        ASSERT_FALSE(engine::SettingsStore::instance().open(storePath()));
    }

    bool noticeShown() {
        return harness().runningScene() &&
               harness().runningScene()->getChildByTag(SaveNotice::kTag) != nullptr;
    }

    sqlite3* m_holder = nullptr;
};

TEST_F(SaveNoticeTest, ALaunchWithoutAStoreSaysSoOnceOverItsFirstScreen) {
    holdTheStore();
    theApplication().didFinishLaunching();
    harness().advance(0.1f);
    EXPECT_TRUE(noticeShown());
    harness().advance(SaveNotice::kSeconds);
    EXPECT_FALSE(noticeShown());
    // Every later save fails too, and says nothing more.
    Helper::setThemeColorWithRGB(10, 20, 30);
    harness().advance(0.1f);
    EXPECT_FALSE(noticeShown());
}

TEST_F(SaveNoticeTest, ALaunchWithAStoreSaysNothing) {
    theApplication().didFinishLaunching();
    harness().advance(0.1f);
    EXPECT_FALSE(noticeShown());
}

}  // namespace
