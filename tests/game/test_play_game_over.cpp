// The game-over screen's photo: the photo played when the clock ran out, unmirrored, with
// its differences patched in and circled (green found, red missed and pulsing) and the patches
// shown on both photos in place, laid out below the buttons; and what it does without a photo
// to show.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Helper.h"
#include "LoseScene.h"
#include "Mark.h"
#include "engine/engine.h"
#include "play_fixture.h"

namespace {

// Copied values, not pointers to nodes, because the play screen is replaced by the game-over
// screen before the differences are compared.
struct Difference {
    engine::Rect rect;
    bool found;
    // Stays the default vector for a missed difference, so it may only be read when found is true.
    engine::Vec2 playScreenMark;  // the left circle on the play screen, when found
};

class GameOverTest : public PlayTest {
  protected:
    /// On the running play screen: finds `found` of the differences and lets the clock run
    /// out; answers the differences as the play screen had them.
    std::vector<Difference> findAndLose(int found) {
        // Passing the last patch to firstDifference moves on to the next one, and 0 ends the walk.
        // The loop stops at the smaller of `found` and the number of differences, so
        // findAndLose(0) taps nothing.
        for (int patch = firstDifference(), n = 0; patch != 0 && n < found;
             patch = firstDifference(patch), ++n) {
            harness().tap(leftCentre(patch));
        }
        // Collected after the taps, so the circles exist, and before the clock runs out, while
        // screen() still answers the play screen with its spots.
        std::vector<Difference> differences;
        for (int patch = firstDifference(); patch != 0; patch = firstDifference(patch)) {
            const Spot* spot = screen()->spot(patch);
            // A difference has no left circle until it is found, so null is the normal case here
            // for a missed one.
            const Mark* mark = spot->leftMark();
            differences.push_back({spot->rect(), spot->getshown(),
                                   mark ? engine::Vec2(mark->position()) : engine::Vec2()});
        }
        // Puts the clock one second short of the limit, so the game ends through the ordinary
        // timeout during the advance below instead of by switching scenes directly.
        manager()->setduration(manager()->gettimeLimit() - 1);
        harness().advance(1.0f + kFlyIn);
        return differences;
    }

    // Answers null when no game-over screen is running; tests that go on to use it check the
    // running class, the layer or the board first where that matters.
    LoseScene* loseScene() { return dynamic_cast<LoseScene*>(harness().findByClass("LoseScene")); }

    /// The patches the running play screen shows on both photos, which are no difference.
    std::vector<int> patchesOnBothPhotos() {
        std::vector<int> patches;
        for (engine::Node* node : harness().findAllByClass("Spot", screen())) {
            const auto* spot = dynamic_cast<const Spot*>(node);
            // Status 0 means no difference, while 1 and 2 say which photo carries one. Callers
            // count sprites against this list, so a patch must appear in it once, not once per
            // photo.
            if (spot->getstatus() == 0) patches.push_back(spot->patch());
        }
        return patches;
    }

    /// The sprites of `picture` on the board.
    static std::vector<engine::Sprite*> sprites(const engine::Node* board,
                                                const std::string& picture) {
        // Looks at direct children only, and compares just the end of the image name so that a
        // directory in front of the file name does not matter. The answer may be empty; the
        // callers check the count.
        std::vector<engine::Sprite*> found;
        for (engine::Node* child : board->children()) {
            auto* sprite = dynamic_cast<engine::Sprite*>(child);
            if (sprite && sprite->imageName().ends_with(picture)) found.push_back(sprite);
        }
        return found;
    }

    /// Where a rectangle of photo pixels (top-left origin, y down) lies on the board.
    static engine::Rect onBoard(const engine::Node* board, const engine::Rect& rect) {
        // The board's y runs up while the photo's runs down, so the lower edge is measured from
        // the bottom. On a 370 pixel photo a patch at y 100, 30 high, starts 370 - 100 - 30 = 240
        // pixels up, then scaled by k.
        const engine::Rect box = board->worldBoundingBox();
        const float k = box.size.width / GameScene::kPhotoSize;
        return {box.origin.x + rect.origin.x * k,
                box.origin.y + (GameScene::kPhotoSize - rect.origin.y - rect.size.height) * k,
                rect.size.width * k, rect.size.height * k};
    }
};

// The mirror and mask of the play that was lost. Neither may show on the game-over photo, which is
// why the same expectations serve all the cases.
struct ModeCase {
    const char* name;
    GameModes mode;
    bool mirror;
    bool mask;
};

class GameOverModeTest : public GameOverTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(GameOverModeTest, CirclesEveryDifferenceOnTheUnmirroredPhoto) {
    const ModeCase c = GetParam();
    startPhoto(c.mode, c.mirror, c.mask);
    const int image = manager()->getimage();
    // Has to be counted before findAndLose, since the spots it looks through belong to the play
    // screen.
    const std::size_t samePatches = patchesOnBothPhotos().size();
    const std::vector<Difference> differences = findAndLose(1);
    ASSERT_EQ(runningClass(), "LoseScene");
    ASSERT_EQ(differences.size(), 3u);
    const engine::Node* board = loseScene()->photoBoard();
    ASSERT_NE(board, nullptr);

    const std::vector<engine::Sprite*> photos = sprites(board, Helper::photoFileName(1, 1, image));
    ASSERT_EQ(photos.size(), 1u);
    // Holds for the mirrored cases too: the board shows the photo as the left side of the play
    // screen had it.
    EXPECT_FALSE(photos[0]->flipX());
    EXPECT_EQ(photos[0]->worldBoundingBox(), board->worldBoundingBox());

    int green = 0;
    int red = 0;
    const std::vector<engine::Sprite*> circles = sprites(board, "circle.png");
    // Equal counts, together with one circle found inside each patch below, rule out a stray
    // circle elsewhere on the board.
    ASSERT_EQ(circles.size(), differences.size());
    const float k = board->worldBoundingBox().size.width / GameScene::kPhotoSize;
    for (const Difference& difference : differences) {
        const engine::Rect box = onBoard(board, difference.rect);
        const engine::Sprite* circle = nullptr;
        // Circles carry no patch number, so they are matched by position. A circle nudged towards
        // an edge still matches: on the play screen patch 1 covers x 20 to 60 and y 390 to 420,
        // and its circle's centre is (30, 412.5).
        for (const engine::Sprite* candidate : circles) {
            if (box.containsPoint(centreOf(candidate))) circle = candidate;
        }
        ASSERT_NE(circle, nullptr) << "no circle in " << box.origin.x << "," << box.origin.y;
        if (difference.found) {
            ++green;
            EXPECT_EQ(circle->color(), LoseScene::kFoundColor);
            // Where the play screen put it on the left photo, scaled onto the board.
            const engine::Vec2 expected =
                board->worldBoundingBox().origin +
                (difference.playScreenMark - GameScene::kLeftPhotoOrigin) * k;
            EXPECT_NEAR(centreOf(circle).x, expected.x, 0.01);
            EXPECT_NEAR(centreOf(circle).y, expected.y, 0.01);
            // As large as its patch, as the play screen's circle settles.
            EXPECT_NEAR(circle->worldBoundingBox().size.width, box.size.width, 0.01);
            EXPECT_NEAR(circle->worldBoundingBox().size.height, box.size.height, 0.01);
        } else {
            // A missed difference has no play-screen circle to compare with, and its size changes
            // as it pulses, so only its colour and its being inside the patch are checked.
            ++red;
            EXPECT_EQ(circle->color(), LoseScene::kMissedColor);
        }
    }
    EXPECT_EQ(green, 1);
    EXPECT_EQ(red, 2);

    // Every patch the play screen showed, where its left photo has it.
    std::size_t patches = 0;
    // Goes through all five patches, since one that was hidden in play must add nothing. With
    // three differences and one other patch shown on both photos, the total has to be 3 + 1 = 4; a
    // patch drawn twice would break it.
    for (int patch = 1; patch <= 5; ++patch) {
        for (const engine::Sprite* sprite :
             sprites(board, Helper::patchFileName(1, 1, image, patch))) {
            ++patches;
            const engine::Rect box = onBoard(board, kPatchRects[patch - 1]);
            EXPECT_NEAR(sprite->worldBoundingBox().origin.x, box.origin.x, 0.01) << patch;
            EXPECT_NEAR(sprite->worldBoundingBox().origin.y, box.origin.y, 0.01) << patch;
            EXPECT_FALSE(sprite->flipX());
        }
    }
    EXPECT_EQ(patches, differences.size() + samePatches);
}

// The cases cover neither mirror nor mask, each alone, and both together.
INSTANTIATE_TEST_SUITE_P(Modes, GameOverModeTest,
                         ::testing::Values(ModeCase{"Classic", GameModeClassic, false, false},
                                           ModeCase{"ExpertMirrored", GameModeMM, true, false},
                                           ModeCase{"ExpertVeiled", GameModeMM, false, true},
                                           ModeCase{"Challenge", GameModeChallenge, true, true}),
                         CaseName());

TEST_F(GameOverTest, APatchShownOnBothPhotosIsThereWithoutACircle) {
    // A play whose patches that are no difference lie on both photos; each has even odds.
    std::vector<int> same;
    // The draw happens while the screen is made, so the seed is set before startPhoto. Fixed seeds
    // make the search repeatable, and the limit of 20 ends it if such patches stop appearing; the
    // assertion after it then fails.
    for (long seed = 1; same.empty() && seed <= 20; ++seed) {
        srand48(seed);
        startPhoto(GameModeClassic);
        same = patchesOnBothPhotos();
    }
    ASSERT_FALSE(same.empty());
    const int image = manager()->getimage();
    // Nothing is found, so the three circles expected below all belong to missed differences.
    findAndLose(0);
    const engine::Node* board = loseScene()->photoBoard();
    ASSERT_NE(board, nullptr);
    const std::vector<engine::Sprite*> circles = sprites(board, "circle.png");
    EXPECT_EQ(circles.size(), 3u);
    for (int patch : same) {
        SCOPED_TRACE(patch);
        const std::vector<engine::Sprite*> shown =
            sprites(board, Helper::patchFileName(1, 1, image, patch));
        // The play screen had two copies, one on each photo, but the board is a single photo and
        // must hold one.
        ASSERT_EQ(shown.size(), 1u);
        const engine::Rect box = onBoard(board, kPatchRects[patch - 1]);
        EXPECT_NEAR(shown[0]->worldBoundingBox().origin.x, box.origin.x, 0.01);
        EXPECT_NEAR(shown[0]->worldBoundingBox().origin.y, box.origin.y, 0.01);
        for (const engine::Sprite* circle : circles) {
            EXPECT_FALSE(box.containsPoint(centreOf(circle)));
        }
    }
}

TEST_F(GameOverTest, MissedCirclesPulseAndFoundOnesStayStill) {
    startPhoto(GameModeClassic);
    findAndLose(1);
    const std::vector<engine::Sprite*> circles = sprites(loseScene()->photoBoard(), "circle.png");
    ASSERT_EQ(circles.size(), 3u);
    // Over two periods: the smallest and largest scale, and each period's starting scale.
    const int framesPerPeriod = int(LoseScene::kPulseSeconds * 60);
    // The starting values of low and high are replaced by the first sample. start and next are
    // filled in circle order, so index i means the same circle in all four vectors.
    std::vector<float> low(circles.size(), 1e9f), high(circles.size(), 0), start, next;
    for (int frame = 0; frame < 2 * framesPerPeriod; ++frame) {
        for (std::size_t i = 0; i < circles.size(); ++i) {
            // Read before the frame advances, so frame 0 samples the circles as findAndLose left
            // them.
            const float scale = circles[i]->scaleX();
            low[i] = std::min(low[i], scale);
            high[i] = std::max(high[i], scale);
            if (frame == 0) start.push_back(scale);
            if (frame == framesPerPeriod) next.push_back(scale);
        }
        harness().frame();
    }
    int pulsing = 0;
    for (std::size_t i = 0; i < circles.size(); ++i) {
        const engine::Sprite* circle = circles[i];
        // Patch 40 wide, the circle picture 64.
        EXPECT_NEAR(low[i], 40 / kCircleSize, 0.001) << i;
        // Both kinds rest at 40 / 64 = 0.625. A found circle must hold exactly that scale
        // throughout, while a missed one swells from it and comes back.
        if (circle->color() == LoseScene::kFoundColor) {
            EXPECT_EQ(high[i], low[i]);
            continue;
        }
        ++pulsing;
        // Looser than an exact match because sampling once a frame can miss the peak by a little.
        EXPECT_NEAR(high[i] / low[i], LoseScene::kPulseScale, 0.002) << i;
        // The same scale one period later shows that the pulse repeats instead of drifting or
        // stopping after one swell.
        EXPECT_NEAR(next[i], start[i], 0.002) << i;
    }
    EXPECT_EQ(pulsing, 2);
}

struct LayoutCase {
    const char* name;
    const char* language;
    const char* text;
};

class GameOverLayoutTest : public GameOverTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(GameOverLayoutTest, ThePhotoFillsTheRoomBelowTheButtonsCentred) {
    // Set before the screens are made, so that the game-over text is the one for this language.
    engine::setLanguageCode(GetParam().language);
    startPhoto(GameModeClassic);
    findAndLose(0);
    LoseScene* layer = loseScene();
    ASSERT_NE(layer, nullptr);
    const engine::Rect photo = layer->photoBoard()->worldBoundingBox();
    // The frame: the white rectangle 2 points round the photo.
    const engine::Rect frame(photo.origin.x - 2, photo.origin.y - 2, photo.size.width + 4,
                             photo.size.height + 4);
    bool framed = false;
    // The background is a LayerColor as well, so one node matching the frame on its four edges is
    // enough.
    for (engine::Node* node : harness().findAllByClass("LayerColor", layer)) {
        const engine::Rect box = node->worldBoundingBox();
        framed = framed || (std::abs(box.minX() - frame.minX()) < 0.01f &&
                            std::abs(box.minY() - frame.minY()) < 0.01f &&
                            std::abs(box.maxX() - frame.maxX()) < 0.01f &&
                            std::abs(box.maxY() - frame.maxY()) < 0.01f);
    }
    EXPECT_TRUE(framed);

    // The middle of the 800 point wide design area. The checks after it keep the photo square, not
    // shrunk to a thumbnail, and its frame above the bottom edge.
    EXPECT_NEAR(photo.midX(), 400, 0.01);
    EXPECT_NEAR(photo.size.width, photo.size.height, 0.01);
    EXPECT_GT(photo.size.width, 200);
    EXPECT_GT(frame.minY(), 0);
    auto* menu = harness().findByClass("Menu", layer);
    ASSERT_NE(menu, nullptr);
    for (engine::Node* item : menu->children()) {
        // y runs up, so the frame's top must lie below the bottom edge of each button, not just of
        // the lowest one in the list.
        EXPECT_LT(frame.maxY(), item->worldBoundingBox().minY());
    }
    engine::Label* text = labelWithText(layer, GetParam().text);
    ASSERT_NE(text, nullptr);
    EXPECT_FALSE(text->worldBoundingBox().intersects(frame));
}

INSTANTIATE_TEST_SUITE_P(Languages, GameOverLayoutTest,
                         ::testing::Values(LayoutCase{"English", "en", "game over..."},
                                           LayoutCase{"Chinese", "zh", "就差一点点..."}),
                         CaseName());

TEST_F(GameOverTest, AMissingPatchLeavesOutThatPatchOnly) {
    startPhoto(GameModeClassic);
    // Picks a difference because those are certain to be on the board; another patch might have
    // been hidden in play and its absence would prove nothing.
    const std::string name = Helper::patchFileName(1, 1, manager()->getimage(), firstDifference());
    // Deleted once the play screen has its pictures, so only the game-over screen meets the gap.
    // Both places a picture can lie are cleared, and remove does nothing where there is no such
    // file.
    std::filesystem::remove(packagePath(name));
    std::filesystem::remove(getWriteablePath(name, false));

    findAndLose(0);
    const engine::Node* board = loseScene()->photoBoard();
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(sprites(board, name).empty());
    // The circle comes from the patch's data, so it stays although the picture is gone.
    EXPECT_EQ(sprites(board, "circle.png").size(), 3u);
}

TEST_F(GameOverTest, WithoutItsPhotoTheScreenShowsNoneAndItsButtonsWork) {
    startPhoto(GameModeClassic);
    const std::string name = Helper::photoFileName(1, 1, manager()->getimage());
    std::filesystem::remove(packagePath(name));
    std::filesystem::remove(getWriteablePath(name, false));

    findAndLose(1);
    ASSERT_EQ(runningClass(), "LoseScene");
    EXPECT_EQ(loseScene()->photoBoard(), nullptr);
    // With a photo there would be a second one, the white frame; it must not be left standing
    // round nothing.
    EXPECT_EQ(harness().findAllByClass("LayerColor", loseScene()).size(), 1u);  // background
    harness().tap({580, 290});                                                  // restart
    harness().advance(0.5f);
    EXPECT_EQ(runningClass(), "GameScene");
}

TEST_F(GameOverTest, AnotherPhotoForgetsTheLostOne) {
    startPhoto(GameModeClassic);
    findAndLose(1);
    // Makes sure there was a photo to forget, without which the null checks below would pass for
    // no reason.
    ASSERT_NE(loseScene()->photoBoard(), nullptr);
    // Versus and endless never run out of time; their game-over screen has no photo.
    for (GameModes mode : {GameModeVS, GameModeEndless}) {
        startPhoto(mode);
        // Shown directly, as no timeout leads here in these modes. Starting the new photo is the
        // only step that can have dropped the one kept from the lost game.
        engine::Director::instance().replaceScene(LoseScene::scene());
        harness().advance(0.1f);
        ASSERT_EQ(runningClass(), "LoseScene");
        EXPECT_EQ(loseScene()->photoBoard(), nullptr) << mode;
    }
}

}  // namespace
