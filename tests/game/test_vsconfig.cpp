// The two-player setup: the photo ring and its wrapping, storing each choice at once, the
// first-time alert, the fixed and swaying arrows, and where its two buttons lead.
#include <algorithm>

#include "VSConfigScene.h"
#include "play_fixture.h"
#include "vsconfig_album_fixture.h"

namespace {

class VSConfigTest : public VSAlbumTest {
  protected:
    // Gives null if the running main layer is of another class, which the ring test catches before
    // it uses the screen.
    VSConfigScene* open() {
        runScreen(VSConfigScene::scene());
        return dynamic_cast<VSConfigScene*>(mainLayer());
    }
    /// The four arrows in menu order: player 1 left, player 1 right, player 2 left, right.
    static std::vector<engine::Node*> arrows(VSConfigScene* screen) {
        // The menu is recognised by its number of items, four here and two in buttons(). An item
        // added to either menu would leave that list empty, and at() on it would then throw.
        for (engine::Node* child : screen->children()) {
            auto* menu = dynamic_cast<engine::Menu*>(child);
            if (menu && menu->children().size() == 4) return menu->children();
        }
        return {};
    }
    /// The second menu: the back item, then "let's rock!".
    static std::vector<engine::Node*> buttons(VSConfigScene* screen) {
        for (engine::Node* child : screen->children()) {
            auto* menu = dynamic_cast<engine::Menu*>(child);
            if (menu && menu->children().size() == 2) return menu->children();
        }
        return {};
    }
    std::string runningClass() { return mainLayerClass(harness().runningScene()); }
};

struct RingCase {
    const char* name;
    bool player1;
    bool left;
    int start;
    int shown;
};

class VSConfigRingTest : public VSConfigTest, public ::testing::WithParamInterface<RingCase> {};

TEST_P(VSConfigRingTest, StepsAroundTheRingStoresAtOnceAndShowsThePhotoInPlace) {
    const RingCase& c = GetParam();
    // Stored before open(), which reads them. The other player gets 7, a photo no case starts from
    // or ends at, so a press reaching the wrong player can't go unnoticed.
    Helper::setP1PhotoIndex(c.player1 ? c.start : 7);
    Helper::setP2PhotoIndex(c.player1 ? 7 : c.start);
    VSConfigScene* screen = open();
    ASSERT_NE(screen, nullptr);
    engine::Node* arrow = arrows(screen).at(std::size_t((c.player1 ? 0 : 2) + (c.left ? 0 : 1)));

    tapNode(arrow);

    EXPECT_EQ(effectCount("click.mp3"), 1);
    // Fetched after the press, so the checks on parent, place and z order hold for the sprite now
    // shown, whether or not it is still the same one.
    engine::Sprite* photo = c.player1 ? screen->p1Photo() : screen->p2Photo();
    EXPECT_EQ(photo->imageName(), "ph" + std::to_string(c.shown) + ".png");
    EXPECT_EQ(photo->parent(), screen);
    EXPECT_EQ(photo->position(), engine::Vec2(c.player1 ? 200 : 600, 250));
    EXPECT_EQ(photo->zOrder(), 1000);
    // The other player's photo stays as it was.
    EXPECT_EQ((c.player1 ? screen->p2Photo() : screen->p1Photo())->imageName(), "ph7.png");
    // Player 1's choice is kept under leftphoto, player 2's under rightphoto.
    EXPECT_EQ(committedInt(c.player1 ? "leftphoto" : "rightphoto"), c.shown);
    EXPECT_EQ(committedInt(c.player1 ? "rightphoto" : "leftphoto"), 7);
}

// The ring runs from 1 to 30. A stored number outside it goes to an end instead of moving one
// step: left from 45 gives 30, not 44, and right from -3 gives 1, not -2.
INSTANTIATE_TEST_SUITE_P(Cases, VSConfigRingTest,
                         ::testing::Values(RingCase{"P1LeftFrom1", true, true, 1, 30},
                                           RingCase{"P2RightFrom30", false, false, 30, 1},
                                           RingCase{"P1RightFrom30", true, false, 30, 1},
                                           RingCase{"P2LeftFrom1", false, true, 1, 30},
                                           RingCase{"P1RightInTheMiddle", true, false, 12, 13},
                                           RingCase{"P2LeftInTheMiddle", false, true, 12, 11},
                                           RingCase{"OffTheRingGoingLeft", true, true, 45, 30},
                                           RingCase{"OffTheRingGoingRight", false, false, -3, 1}),
                         CaseName());

TEST_F(VSConfigTest, AFreshStoreShowsPhotos2And18AndStoresThem) {
    emptyStore();
    // No arrow is pressed: opening the screen alone stores both defaults.
    VSConfigScene* screen = open();
    EXPECT_EQ(screen->p1Photo()->imageName(), "ph2.png");
    EXPECT_EQ(screen->p2Photo()->imageName(), "ph18.png");
    EXPECT_EQ(committedInt("leftphoto"), 2);
    EXPECT_EQ(committedInt("rightphoto"), 18);
}

TEST_F(VSConfigTest, EveryPressIsStoredBeforeTheNextAndKeptWhenLeavingWithTheBackKey) {
    VSConfigScene* screen = open();
    // The arrows are fetched once and pressed in turn, so the screen must keep the same nodes when
    // a photo changes.
    const std::vector<engine::Node*> items = arrows(screen);
    struct Press {
        std::size_t arrow;  // menu order: p1 left, p1 right, p2 left, p2 right
        int p1;
        int p2;
    };
    // Starting from 2 and 18: player 1 right twice gives 3 and 4, player 2 left gives 17, player 1
    // left gives 3 again. Both keys are read after each press, so a delayed write or one to the
    // wrong key shows up at once.
    for (const Press& press : {Press{1, 3, 18}, {1, 4, 18}, {2, 4, 17}, {0, 3, 17}}) {
        SCOPED_TRACE(press.arrow);
        tapNode(items[press.arrow]);
        EXPECT_EQ(committedInt("leftphoto"), press.p1);
        EXPECT_EQ(committedInt("rightphoto"), press.p2);
    }
    harness().backKey();
    EXPECT_EQ(runningClass(), "GameSelectionScene");
    harness().advance(0.5f);
    EXPECT_EQ(Helper::getP1PhotoIndex(), 3);
    EXPECT_EQ(Helper::getP2PhotoIndex(), 17);
}

TEST_F(VSConfigTest, TheFirstTimeAlertShowsOnTheFirstVisitOnly) {
    VSConfigScene* first = open();
    ASSERT_EQ(alerts(first).size(), 1u);
    EXPECT_EQ(alertTexts(alerts(first).front()),
              (std::vector<std::string>{"choose your profile photos and let's rock!", "ok"}));
    // Set while the alert is still open: showing it counts as the first time, not confirming it.
    EXPECT_TRUE(engine::SettingsStore::instance().getBool("firsttimevsv1.0", false));
    // The alert does not block the screen: the arrows still work beneath it.
    tapNode(arrows(first)[1]);
    EXPECT_EQ(first->p1PhotoIndex(), 3);

    tapAlertButton(first);
    EXPECT_TRUE(alerts(first).empty());
    EXPECT_EQ(effectCount("click.mp3"), 2);

    VSConfigScene* second = open();
    // Makes sure the list below is that of a new screen and not of the first, whose alert has
    // already been closed.
    ASSERT_NE(second, first);
    EXPECT_TRUE(alerts(second).empty());
    // With the store opened again, the flag has to come from what was saved.
    reopenStore();
    VSConfigScene* afterRestart = open();
    EXPECT_TRUE(alerts(afterRestart).empty());
}

TEST_F(VSConfigTest, ArrowsKeepTheirPlacesWhateverPhotoIsShownAndSwayOutwardFirst) {
    // Started directly, not through open(), so that the 16 frames are counted from the scene's
    // very first one.
    engine::Director::instance().runWithScene(VSConfigScene::scene());
    harness().frames(16);  // on stage from the first frame: a quarter of a sway
    auto* screen = dynamic_cast<VSConfigScene*>(mainLayer());
    const std::vector<engine::Node*> items = arrows(screen);
    ASSERT_EQ(items.size(), 4u);
    const float xs[] = {80, 320, 480, 720};
    // The direction away from the photo between each pair of arrows. Multiplied in, an outward
    // move is positive on either side: the first arrow at 75 gives (75 - 80) * -1 = 5.
    const float outward[] = {-1, 1, -1, 1};
    std::vector<engine::Vec2> before;
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const float sway = (items[i]->position().x - xs[i]) * outward[i];
        EXPECT_GT(sway, 4.0f);
        EXPECT_LT(sway, 6.0f);
        EXPECT_EQ(items[i]->position().y, 250);
        before.push_back(items[i]->position());
    }
    // Thirty presses of two frames each: one whole sway later, whatever photos are shown.
    for (int press = 0; press < 30; ++press) tapNode(items[std::size_t(press % 4)]);
    // The 30 presses go round the four arrows, 8 each on player 1's and 7 each on player 2's, so
    // left and right cancel out.
    EXPECT_EQ(screen->p1PhotoIndex(), 2);  // as many presses each way come back round
    EXPECT_EQ(screen->p2PhotoIndex(), 18);
    for (std::size_t i = 0; i < 4; ++i) {
        // A sway restarted or an arrow shifted by a press would leave it off this place.
        EXPECT_NEAR(items[i]->position().x, before[i].x, 0.01f) << i;
        EXPECT_EQ(items[i]->position().y, 250) << i;
    }
}

TEST_F(VSConfigTest, LetsRockLeadsToThePackagesAndBackToTheModes) {
    VSConfigScene* screen = open();
    auto* play = dynamic_cast<engine::MenuItemLabel*>(buttons(screen).at(1));
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->position(), engine::Vec2(400, 62));
    EXPECT_EQ(play->label()->string(), "let's rock!");
    EXPECT_EQ(play->label()->fontSize(), 70);
    tapNode(play);
    EXPECT_EQ(runningClass(), "WorldSelectionScene");
    EXPECT_EQ(effectCount("click.mp3"), 1);

    // The first screen has been left, so the back button needs a fresh one.
    VSConfigScene* again = open();
    engine::Node* back = buttons(again).at(0);
    EXPECT_EQ(back->position(), engine::Vec2(34, 446));
    tapNode(back);
    EXPECT_EQ(runningClass(), "GameSelectionScene");
}

TEST_F(VSConfigTest, LabelsAndTheFaintMarkSitWhereTheScreenShowsThem) {
    VSConfigScene* screen = open();
    struct Expected {
        const char* text;
        engine::Vec2 position;
        float size;
        int z;
    };
    const Expected expected[] = {{"player 1", {200, 375}, 60, 1000},
                                 {"player 2", {600, 375}, 60, 1000},
                                 {"select a profile photo", {200, 137}, 20, 1000},
                                 {"select a profile photo", {600, 137}, 20, 1000},
                                 {"VS", {400, 250}, 400, 800}};
    std::vector<engine::Label*> labels;
    // Direct children only: the play label sits in its menu and isn't counted.
    for (engine::Node* child : screen->children()) {
        if (auto* label = dynamic_cast<engine::Label*>(child)) labels.push_back(label);
    }
    EXPECT_EQ(labels.size(), std::size(expected));
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.text);
        // Text alone isn't enough, as "select a profile photo" stands there twice.
        const auto found = std::find_if(labels.begin(), labels.end(), [&](engine::Label* label) {
            return label->string() == e.text && label->position() == e.position;
        });
        ASSERT_NE(found, labels.end());
        EXPECT_EQ((*found)->fontSize(), e.size);
        EXPECT_EQ((*found)->zOrder(), e.z);
        EXPECT_EQ((*found)->color(), engine::colors::kWhite);
        // z 800 marks the VS, which lies beneath the other labels at 1000 and is nearly
        // transparent at 30 of 255.
        EXPECT_EQ((*found)->opacity(), e.z == 800 ? 30 : 255);
    }
    EXPECT_EQ(screen->children().front()->className(), std::string("BGLayer"));
    EXPECT_EQ(screen->children().front()->zOrder(), -1000);
}

}  // namespace
