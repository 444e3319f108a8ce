// The launch, background and foreground sequences of the application object.
#include "GameApplication.h"
#include "Helper.h"
#include "game_fixture.h"

namespace {

// The seed override is set by a static call, so it would outlast the test that set it and fix the
// draws of the next one. Clearing it in TearDown also covers tests that end early on a failed
// ASSERT.
class LaunchTest : public GameTest {
  protected:
    void TearDown() override {
        GameApplication::clearSeedOverride();
        GameTest::TearDown();
    }

    engine::SettingsStore& store() { return engine::SettingsStore::instance(); }
};

TEST_F(LaunchTest, FirstLaunchWritesTheThemeColourAndLaterLaunchesKeepThePlayers) {
    GameApplication& application = theApplication();
    application.didFinishLaunching();
    EXPECT_EQ(Helper::getCurrentThemeColor3B(), (engine::Color3B{233, 152, 166}));
    // A colour unlike the first-launch one: if the second launch wrote the theme again, 233, 152,
    // 166 would come back. Reopening the store in between makes the second launch rely on what was
    // kept.
    Helper::setThemeColorWithRGB(10, 20, 30);
    reopenStore();
    application.didFinishLaunching();
    EXPECT_EQ(Helper::getCurrentThemeColor3B(), (engine::Color3B{10, 20, 30}));
}

// Once the first-launch flag is kept, no later launch writes the colour: the two land together.
TEST_F(LaunchTest, AKillDuringTheFirstLaunchNeverKeepsTheFlagWithoutTheThemeColour) {
    std::vector<std::map<std::string, int>> killPoints;
    // The main menu's missing pictures log after the flag; each line stands for a kill there.
    engine::setLogSink([&](const std::string&) {
        // hasKey sees the flag as soon as it is set, while committedStore() gives what has been
        // kept at that moment. Snapshots start only once the flag is set, the span in which the
        // two can differ.
        if (store().hasKey("firsttimev1.0")) killPoints.push_back(committedStore());
    });
    theApplication().didFinishLaunching();
    // With no snapshot the loop below would pass without checking anything.
    ASSERT_FALSE(killPoints.empty());
    for (const auto& committed : killPoints) {
        // A kill that kept no flag does no harm, because the next launch counts as the first again
        // and writes the colour.
        if (!committed.contains("firsttimev1.0")) continue;
        // A missing key reads as 0, which matches none of the three expected parts, so a lost
        // colour fails the check instead of throwing from at().
        const auto value = [&](const char* key) {
            return committed.contains(key) ? committed.at(key) : 0;
        };
        EXPECT_EQ(value("theme_r"), 233);
        EXPECT_EQ(value("theme_g"), 152);
        EXPECT_EQ(value("theme_b"), 166);
    }
    EXPECT_TRUE(committedStore().contains("firsttimev1.0"));
}

TEST_F(LaunchTest, EveryLaunchRewritesTheLevelOneUnlockFlags) {
    GameApplication& application = theApplication();
    application.didFinishLaunching();
    // Switches off flags at both ends of the range, package 1 in classic and package 15 in versus,
    // so the second launch has to set them again.
    store().setBool("unlocked_classic11", false);
    store().setBool("unlocked_vs151", false);
    store().setBool("v1.0", false);
    application.didFinishLaunching();
    for (const char* prefix : {"unlocked_classic", "unlocked_mm", "unlocked_vs"}) {
        for (int world = 1; world <= 15; ++world) {
            EXPECT_TRUE(store().getBool(Helper::keyWithPrefixWorldLevel(prefix, world, 1)))
                << prefix << world;
            // Level 2 must have no key at all; a stored false would fail here too.
            EXPECT_FALSE(store().hasKey(Helper::keyWithPrefixWorldLevel(prefix, world, 2)));
        }
    }
    EXPECT_TRUE(store().getBool("v1.0"));
    EXPECT_TRUE(store().getBool("firsttimev1.0"));
}

TEST_F(LaunchTest, LaunchConfiguresTheDisplayAudioAndShowsTheMainMenu) {
    GameApplication& application = theApplication();
    application.didFinishLaunching();
    engine::Director& director = engine::Director::instance();
    EXPECT_TRUE(director.isDisplayingStats());
    EXPECT_DOUBLE_EQ(director.animationInterval(), 1.0 / 60);
    EXPECT_FLOAT_EQ(engine::Audio::instance().effectsVolume(), 0.6f);
    EXPECT_FLOAT_EQ(engine::Audio::instance().musicVolume(), 1.0f);
    harness().frame();
    EXPECT_EQ(mainLayerClass(harness().runningScene()), "MainScene");
    EXPECT_EQ(harness().renderer().framesDrawn(), 1);

    // The music check runs on the director for the life of the process.
    GameManager* manager = GameManager::sharedManager();
    manager->setsoundEnabled(true);
    // Empties the record so that its first entry below comes from the music check and not from the
    // launch.
    engine::Audio::instance().clearRecord();
    harness().advance(1.05f);
    ASSERT_FALSE(engine::Audio::instance().record().empty());
    // rfind with position 0 can match only at the start, so a result of 0 means the entry begins
    // with "music bgmusic".
    EXPECT_EQ(engine::Audio::instance().record().front().rfind("music bgmusic", 0), 0u);
}

TEST_F(LaunchTest, TheSeedOverrideRepeatsTheLaunchPhoto) {
    GameApplication::setSeedOverride(1234);
    GameApplication& application = theApplication();
    GameManager* manager = GameManager::sharedManager();
    application.didFinishLaunching();
    const auto first =
        std::make_tuple(manager->getworld(), manager->getlevel(), manager->getimage());
    // Taken right after the first launch, this draw also moves the generator on. The same number
    // after the second launch shows that the launch seeded again and used up equally many draws.
    const long nextDraw = lrand48();
    application.didFinishLaunching();
    EXPECT_EQ(std::make_tuple(manager->getworld(), manager->getlevel(), manager->getimage()),
              first);
    EXPECT_EQ(lrand48(), nextDraw);
    EXPECT_GE(std::get<0>(first), 1);
    EXPECT_LE(std::get<0>(first), 15);
}

TEST_F(LaunchTest, BackgroundHidesTheBannerFlushesAndPausesUntilForeground) {
    GameApplication& application = theApplication();
    application.didFinishLaunching();
    harness().frame();
    // Both records are emptied so that the first host call and the whole audio list below belong
    // to the move to the background.
    engine::Audio::instance().clearRecord();
    m_hostCalls.clear();

    GameManager* manager = GameManager::sharedManager();
    manager->scheduleCount();
    const int before = manager->getduration();
    store().setInt("score_classic11", 120);  // pending, as a screen may leave a write
    // Proves the score is still pending, so finding 120 kept afterwards is due to
    // didEnterBackground.
    ASSERT_EQ(committedInt("score_classic11"), -1);
    application.didEnterBackground();
    EXPECT_EQ(committedInt("score_classic11"), 120);
    ASSERT_FALSE(m_hostCalls.empty());
    EXPECT_EQ(m_hostCalls.front().method, "jha");
    EXPECT_TRUE(engine::Director::instance().isPaused());
    EXPECT_EQ(engine::Audio::instance().record(), (std::vector<std::string>{"music pause"}));
    harness().advance(3.0f);
    EXPECT_EQ(manager->getduration(), before);

    application.willEnterForeground();
    EXPECT_FALSE(engine::Director::instance().isPaused());
    EXPECT_EQ(engine::Audio::instance().record().back(), "music resume");
    // The 3 s spent paused must not be made up later: counting them would give before + 4 here
    // instead of before + 1.
    harness().advance(1.05f);
    EXPECT_EQ(manager->getduration(), before + 1);
}

}  // namespace
