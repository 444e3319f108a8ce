// The surface entry: the first call sets the sizes and launches the game on a stand-in
// headless surface; later calls only restore the pictures and announce the foreground.
#include "SurfaceEntry.h"
#include "game_fixture.h"

namespace {

class SurfaceEntryTest : public GameTest {
  protected:
    void firstAndLaterCalls();
};

// The entry keeps its application for the life of the process: run it in a fresh one.
TEST_F(SurfaceEntryTest, FirstCallLaunchesAndLaterCallsOnlyRestore) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            firstAndLaterCalls();
            std::exit(HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

void SurfaceEntryTest::firstAndLaterCalls() {
    engine::Director& director = engine::Director::instance();
    director.setRenderer(nullptr);  // as in a JVM without a window
    int foregroundPosts = 0;
    engine::RefPtr<engine::Node> observer(engine::Node::create());  // outlives the frames
    engine::NotificationCenter::instance().addObserver(observer.get(), "event_come_to_foreground",
                                                       [&] { ++foregroundPosts; });

    corvana::surfaceCreated(1280, 720);
    ASSERT_NE(director.renderer(), nullptr);
    EXPECT_EQ(director.frameSize(), engine::Size(1280, 720));
    EXPECT_EQ(director.designSize(), engine::Size(800, 480));
    EXPECT_TRUE(engine::SettingsStore::instance().getBool("v1.0"));
    EXPECT_EQ(foregroundPosts, 0);
    director.mainLoop(1.0f / 60);
    EXPECT_EQ(mainLayerClass(director.runningScene()), "MainScene");

    engine::SettingsStore::instance().setBool("v1.0", false);
    engine::Scene* menu = director.runningScene();
    corvana::surfaceCreated(1920, 1080);
    EXPECT_EQ(foregroundPosts, 1);
    EXPECT_EQ(director.frameSize(), engine::Size(1920, 1080));
    EXPECT_FALSE(engine::SettingsStore::instance().getBool("v1.0"));  // no second launch
    director.mainLoop(1.0f / 60);
    EXPECT_EQ(director.runningScene(), menu);

    corvana::surfaceCreated(0, 0);  // nonsense from a host: ignored
    EXPECT_EQ(director.frameSize(), engine::Size(1920, 1080));
    engine::NotificationCenter::instance().removeAllObservers(observer.get());
}

}  // namespace
