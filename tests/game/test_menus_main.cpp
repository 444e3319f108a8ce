// The main menu: the framed photo, the link buttons by language, the sound switch, the quit
// question and the credits with the alert flag, and where the items lead.
#include "MainScene.h"
#include "corvana/settings.h"
#include "engine/nodes/menu.h"
#include "engine/nodes/menu_item_sprite.h"
#include "engine/nodes/menu_item_toggle.h"
#include "menu_screens_fixture.h"

namespace {

// Each test starts on a main menu that SetUp has just run, drives it with taps at fixed screen
// points or the back key, and reads the outcome from the running scene, the node tree, the audio
// record and the shared GameManager. The helpers search the current mainLayer() at each call, so
// they stay usable after a test runs the screen again. Tests that need another language, world or
// sound setting change it first and then call runScreen, because the screen from SetUp was built
// with the old one.
class MainMenuTest : public MenuScreensTest {
  protected:
    void SetUp() override {
        MenuScreensTest::SetUp();
        runScreen(MainScene::scene());
        // Drops whatever the start of the screen recorded, so the click counts and the exact
        // record comparisons begin at zero.
        engine::Audio::instance().clearRecord();
    }

    /// The x positions of the picture buttons along the top edge, left to right by menu.
    std::vector<std::vector<float>> topRowMenus() const {
        std::vector<std::vector<float>> menus;
        for (engine::Node* child : mainLayer()->children()) {
            auto* menu = dynamic_cast<engine::Menu*>(child);
            // The z order is what picks the top-row menus out; a menu at another z is passed over,
            // and one moved to 1000 would show up in the result.
            if (!menu || menu->zOrder() != 1000) continue;
            std::vector<float> xs;
            for (engine::Node* item : menu->children()) {
                // An item off the top row fails the test here, but its x is still collected
                // because EXPECT does not stop the run.
                EXPECT_EQ(item->position().y, 450);
                xs.push_back(item->position().x);
            }
            menus.push_back(xs);
        }
        return menus;
    }
    engine::MenuItemToggle* soundSwitch() const {
        // The cast is unchecked and relies on the class name given to the search; callers
        // dereference the result, so the screen has to hold a toggle.
        return static_cast<engine::MenuItemToggle*>(m_harness->findByClass("MenuItemToggle"));
    }
    /// The tints of the four sprites of the sound switch.
    std::vector<engine::Color3B> soundSwitchTints() const {
        std::vector<engine::Color3B> tints;
        // Walks both states of the toggle, not just the one showing. Two states with a normal and
        // a selected image each give four tints, which is why the tests compare with vectors of
        // length 4.
        for (engine::MenuItem* state : soundSwitch()->subItems()) {
            auto* item = static_cast<engine::MenuItemSprite*>(state);
            tints.push_back(item->normalImage()->color());
            tints.push_back(item->selectedImage()->color());
        }
        return tints;
    }
    engine::Node* screen() const { return mainLayer(); }
    /// The child at `z`: the photo at 800, its frame at 799.
    engine::Node* childAt(int z) const {
        // The first match wins, so a z order names a node reliably only while no earlier child
        // shares it.
        for (engine::Node* child : screen()->children()) {
            if (child->zOrder() == z) return child;
        }
        return nullptr;
    }
    GameManager* manager() const { return GameManager::sharedManager(); }
};

TEST_F(MainMenuTest, ShowsThePhotoStretchedInsideAWhiteFrame) {
    engine::Node* photo = childAt(800);
    engine::Node* frame = childAt(799);
    ASSERT_NE(photo, nullptr);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(static_cast<engine::Sprite*>(photo)->contentSize(), engine::Size(200, 100));
    // Each axis is scaled on its own to fill the square: 200 x 1.75 = 350 and 100 x 3.5 = 350, so
    // the proportions of the picture are not kept.
    EXPECT_FLOAT_EQ(photo->scaleX(), 1.75f);
    EXPECT_FLOAT_EQ(photo->scaleY(), 3.5f);
    EXPECT_EQ(photo->worldBoundingBox(), engine::Rect(64, 66, 350, 350));
    // The frame reaches 2 points past the photo on each side: 64 - 2 = 62, 66 - 2 = 64 and 350 + 4
    // = 354.
    EXPECT_EQ(frame->worldBoundingBox(), engine::Rect(62, 64, 354, 354));
    EXPECT_EQ(frame->color(), engine::colors::kWhite);
}

TEST_F(MainMenuTest, MissingPhotoLeavesTheFrameEmpty) {
    // Has to come before the new run, since the menu from SetUp already has its photo.
    manager()->setworld(9);
    runScreen(MainScene::scene());
    ASSERT_NE(childAt(800), nullptr);
    // The photo node still exists but has no size, while the frame keeps its full box; the frame
    // must therefore not be sized from the photo.
    EXPECT_EQ(childAt(800)->contentSize(), engine::Size());
    EXPECT_EQ(childAt(799)->worldBoundingBox(), engine::Rect(62, 64, 354, 354));
}

// One language and the x positions expected in the first top-row menu; the second menu is the same
// in each case and is written in the test.
struct LanguageCase {
    const char* name;
    const char* code;
    std::vector<float> social;
};

class MainMenuLanguageTest : public MainMenuTest,
                             public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(MainMenuLanguageTest, SocialButtonsFollowTheLanguage) {
    engine::setLanguageCode(GetParam().code);
    runScreen(MainScene::scene());
    const std::vector<std::vector<float>> menus = topRowMenus();
    // Comparing the whole nested list also fixes the number of menus at two and their order, with
    // the mail button at 630 and the sound switch at 720 in the second.
    EXPECT_EQ(menus, (std::vector<std::vector<float>>{GetParam().social, {630, 720}}));
}

// French gets the English row, so only Chinese changes the buttons; the link cases below use the
// plain code "zh" and expect the Chinese row too.
INSTANTIATE_TEST_SUITE_P(Cases, MainMenuLanguageTest,
                         ::testing::Values(LanguageCase{"English", "en", {360, 450, 540}},
                                           LanguageCase{"Chinese", "zh-Hans", {420, 540}},
                                           LanguageCase{"Other", "fr", {360, 450, 540}}),
                         CaseName());

// A tap at `point` with the screen built in `language` must open exactly `url`.
struct LinkCase {
    const char* name;
    const char* language;
    engine::Vec2 point;
    std::string url;
};

class MainMenuLinkTest : public MainMenuTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(MainMenuLinkTest, ButtonsOpenTheirLinks) {
    engine::setLanguageCode(GetParam().language);
    runScreen(MainScene::scene());
    // The second run of the screen came after the clearing in SetUp, so the record is emptied
    // again before clicks are counted.
    engine::Audio::instance().clearRecord();
    harness().tap(GetParam().point);
    // The full list is compared, so a tap that opens a second link fails as well as one that opens
    // none.
    EXPECT_EQ(openedUrls(), std::vector<std::string>{GetParam().url});
    EXPECT_EQ(effectCount("click.mp3"), 1);
    EXPECT_EQ(runningClass(), "MainScene");
}

// Some points repeat on purpose: (540, 450) leads to a different link in English than in Chinese,
// and (520, 194) keeps its place while its address changes.
INSTANTIATE_TEST_SUITE_P(
    Cases, MainMenuLinkTest,
    ::testing::Values(
        LinkCase{"Facebook", "en", {360, 450}, corvana::settings::kUrlFacebook},
        LinkCase{"Twitter", "en", {450, 450}, corvana::settings::kUrlTwitter},
        LinkCase{"Google", "en", {540, 450}, corvana::settings::kUrlGoogle},
        LinkCase{"Renren", "zh", {420, 450}, corvana::settings::kUrlRenren},
        LinkCase{"Weibo", "zh", {540, 450}, corvana::settings::kUrlWeibo},
        LinkCase{"Mail", "en", {630, 450}, corvana::settings::kUrlMail},
        LinkCase{"MoreGames", "en", {520, 194}, corvana::settings::kUrlMoreGames},
        LinkCase{"MoreGamesChinese", "zh", {520, 194}, corvana::settings::kUrlMoreGamesZh}),
    CaseName());

TEST_F(MainMenuTest, PlayAndAlbumSlideToTheirScreens) {
    harness().tap({520, 380});
    EXPECT_EQ(runningClass(), "GameSelectionScene");
    // While the slide runs, the running scene is the transition itself, so this check has to come
    // before settleTransition.
    EXPECT_NE(dynamic_cast<engine::TransitionSlideInR*>(harness().runningScene()), nullptr);
    settleTransition();

    runScreen(MainScene::scene());
    harness().tap({520, 287});
    EXPECT_EQ(runningClass(), "SlideShowScene");
    // The record was not cleared between the two taps, so the count covers both.
    EXPECT_EQ(effectCount("click.mp3"), 2);
}

TEST_F(MainMenuTest, SoundSwitchSilencesWithoutClickAndClicksWhenTurnedOn) {
    const std::vector<engine::Color3B> white(4, engine::colors::kWhite);
    const std::vector<engine::Color3B> grey(4, engine::colors::kGrey);
    EXPECT_EQ(soundSwitchTints(), white);

    harness().tap({720, 450});
    EXPECT_FALSE(manager()->getsoundEnabled());
    // The exact list shows that turning sound off stops music and effects and plays no click.
    EXPECT_EQ(engine::Audio::instance().record(),
              (std::vector<std::string>{"music stop", "stop effects"}));
    EXPECT_EQ(soundSwitchTints(), grey);

    // Buttons are silent while sound is off.
    harness().tap({630, 450});
    EXPECT_EQ(effectCount("click.mp3"), 0);

    engine::Audio::instance().clearRecord();
    harness().tap({720, 450});
    EXPECT_TRUE(manager()->getsoundEnabled());
    // The click can sound only if the flag is already on when it is played, because buttons are
    // silent while it is off. Nothing else is recorded, so this tap does not start music either.
    EXPECT_EQ(engine::Audio::instance().record(), std::vector<std::string>{"effect click.mp3"});
    EXPECT_EQ(soundSwitchTints(), white);
}

TEST_F(MainMenuTest, SoundSwitchShowsGreyWhenBuiltWithSoundOff) {
    manager()->setsoundEnabled(false);
    // No tap happens here, so the grey tint must come from building the switch, not just from
    // toggling it.
    runScreen(MainScene::scene());
    EXPECT_EQ(soundSwitchTints(), std::vector<engine::Color3B>(4, engine::colors::kGrey));
}

TEST_F(MainMenuTest, QuitQuestionOpensOnceAndNoKeepsTheMenu) {
    harness().backKey();
    harness().advance(0.3f);
    ASSERT_EQ(alerts(screen()).size(), 1u);
    engine::Node* alert = alerts(screen()).front();
    EXPECT_EQ(alertMessage(alert)->string(), "are you sure you want to quit?");
    EXPECT_EQ(alertButtonText(alert, 0), "yes");
    EXPECT_EQ(alertButtonText(alert, 1), "no");
    EXPECT_TRUE(manager()->getisUnderAlert());

    // The question is still open and the alert flag set, so this second press must add nothing.
    harness().backKey();
    EXPECT_EQ(alerts(screen()).size(), 1u);

    tapAlertButton(screen(), 1);
    EXPECT_TRUE(alerts(screen()).empty());
    EXPECT_FALSE(manager()->getisUnderAlert());
    EXPECT_FALSE(engine::Director::instance().hasEnded());
    // This one click belongs to the "no" button; neither press of the back key made a sound.
    EXPECT_EQ(effectCount("click.mp3"), 1);

    harness().tap({520, 380});
    EXPECT_EQ(runningClass(), "GameSelectionScene");
}

TEST_F(MainMenuTest, QuitQuestionYesEndsTheApplication) {
    harness().backKey();
    harness().advance(0.3f);
    tapAlertButton(screen(), 0);
    EXPECT_TRUE(engine::Director::instance().hasEnded());
    // The flag is dropped on the "yes" path too, even though the application is ending.
    EXPECT_FALSE(manager()->getisUnderAlert());
    EXPECT_EQ(effectCount("click.mp3"), 1);
}

TEST_F(MainMenuTest, CreditsBlockTheQuitQuestionUntilOk) {
    harness().tap({520, 101});
    harness().advance(0.3f);
    ASSERT_EQ(alerts(screen()).size(), 1u);
    EXPECT_EQ(alertMessage(alerts(screen()).front())->string(),
              "game concept, programming, and art-\nBrennick\nspecial thanks-\nyou, for "
              "supporting me");
    EXPECT_EQ(alertButtonText(alerts(screen()).front(), 0), "ok");

    harness().backKey();
    harness().tap({520, 101});  // clicks, but opens nothing more
    EXPECT_EQ(alerts(screen()).size(), 1u);
    // The two taps on the credits item clicked; the blocked back key in between did not.
    EXPECT_EQ(effectCount("click.mp3"), 2);

    tapAlertButton(screen(), 0);
    EXPECT_FALSE(manager()->getisUnderAlert());
    // The same key that was ignored above works again once "ok" has lowered the flag.
    harness().backKey();
    harness().advance(0.3f);
    ASSERT_EQ(alerts(screen()).size(), 1u);
    EXPECT_EQ(alertMessage(alerts(screen()).front())->string(), "are you sure you want to quit?");
}

TEST_F(MainMenuTest, AlertFlagIsClearAfterReturning) {
    harness().tap({520, 101});
    // Read straight after the tap with no frames in between, so the flag must go up as soon as the
    // alert is opened.
    ASSERT_TRUE(manager()->getisUnderAlert());
    // The alert does not block the items around it.
    harness().tap({520, 380});
    settleTransition();
    ASSERT_EQ(runningClass(), "GameSelectionScene");
    manager()->setisUnderAlert(true);  // as if an alert were left open there

    harness().backKey();
    settleTransition();
    ASSERT_EQ(runningClass(), "MainScene");
    // The flag was raised by hand on the other screen, so finding it clear means the change of
    // screens reset it. Left up, it would block the quit question asked for below.
    EXPECT_FALSE(manager()->getisUnderAlert());
    harness().backKey();
    harness().advance(0.3f);
    EXPECT_EQ(alerts(screen()).size(), 1u);
}

TEST_F(MainMenuTest, MarksTheFirstRunWithoutAMessage) {
    // True here means that the screen run by SetUp has already used up the first-run answer.
    EXPECT_TRUE(Helper::returnFalseAtFirstTimeRunningAndTrueLaterOnForMainScene());
    EXPECT_TRUE(alerts(screen()).empty());
}

}  // namespace
