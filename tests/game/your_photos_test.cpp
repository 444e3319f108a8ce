// "Your photos", the sixteenth package: its page before and after a package exists, its keys,
// its progress started afresh for a new package, and that it counts for nothing else.
#include <filesystem>
#include <fstream>
#include <string>

#include "CCScrollLayer.h"
#include "GameManager.h"
#include "Helper.h"
#include "OwnPhotos.h"
#include "WorldSelectionScene.h"
#include "selection_fixture.h"

namespace {

namespace fs = std::filesystem;

constexpr int kOwn = OwnPhotos::kWorld;

class YourPhotosTest : public SelectionTest {
  protected:
    void TearDown() override {
        engine::FileUtils::instance().setLocalPackageDir("");
        SelectionTest::TearDown();
    }

    /// A package in the writable folder, as an import leaves it: its data file (`data` tells
    /// one package from another) and its first photo.
    void makePackage(const std::string& data) {
        fs::create_directories(OwnPhotos::folder());
        std::ofstream(fs::path(OwnPhotos::folder()) / "w16.plist") << data;
        const std::string photo = OwnPhotos::firstPhotoName();
        writeScrambled(photo, solidPicture({370, 370}, {20, 120, 220}));
        fs::rename(packagePath(photo), fs::path(OwnPhotos::folder()) / photo);
    }

    WorldSelectionScene* runOwnPage(GameModes mode) {
        setInt("wslastpage", kOwn + 1);
        managerFor(mode);
        auto* screen = run<WorldSelectionScene>(WorldSelectionScene::scene());
        harness().advance(0.3f);
        if (alertLayer()) tapAlertButton(0);  // the mode's first-visit message
        return screen;
    }
    engine::Node* ownPage() {
        auto* strip = static_cast<CCScrollLayer*>(harness().findByClass("CCScrollLayer"));
        return strip->children().at(std::size_t(kOwn));
    }
};

TEST_F(YourPhotosTest, APlusPageSaysHowUntilAPackageExistsThenItShowsItsPhotoAndOpens) {
    OwnPhotos::instance().install();
    runOwnPage(GameModeClassic);
    EXPECT_NE(findLabel("+", ownPage()), nullptr);
    EXPECT_NE(findLabel("add your photos", ownPage()), nullptr);
    harness().tap({400, 84});
    EXPECT_EQ(alertTexts().at(0), "drop photos or a folder of them on the window");
    EXPECT_EQ(runningClass(), "WorldSelectionScene");
    EXPECT_FALSE(engine::SettingsStore::instance().getBool("unlocked_classic161"));

    makePackage("one");
    OwnPhotos::instance().install();
    EXPECT_TRUE(engine::SettingsStore::instance().getBool("unlocked_classic161"));
    EXPECT_TRUE(engine::SettingsStore::instance().getBool("unlocked_vs161"));
    setInt("star_classic161", 3);
    setInt("star_classic12", 2);
    runOwnPage(GameModeClassic);
    EXPECT_EQ(findLabel("+", ownPage()), nullptr);
    EXPECT_NE(findLabel("your photos", ownPage()), nullptr);
    EXPECT_NE(findLabel("3/24", ownPage()), nullptr);
    // The header counts the pack's stars only.
    EXPECT_NE(findLabel("2/360"), nullptr);
    bool photoShown = false;
    for (engine::Node* sprite : harness().findAllByClass("Sprite", ownPage())) {
        const std::string& source = static_cast<engine::Sprite*>(sprite)->imageName();
        photoShown = photoShown || source.find(OwnPhotos::firstPhotoName()) != std::string::npos;
    }
    EXPECT_TRUE(photoShown);
    harness().tap({400, 84});
    EXPECT_EQ(GameManager::sharedManager()->getworld(), kOwn);
    EXPECT_EQ(runningClass(), "LevelSelectionScene");
}

TEST_F(YourPhotosTest, ANewPackageStartsItsProgressAfreshAndOnlyItsOwn) {
    makePackage("one");
    OwnPhotos::instance().install();
    const char* levelKeys[] = {"star_classic",       "star_mm",       "score_classic",
                               "score_mm",           "played_mm",     "played_vs",
                               "played_classic_w_l", "score_vs_left", "unlocked_mm"};
    for (int world : {15, kOwn}) {
        for (const char* prefix : levelKeys) {
            setInt(Helper::keyWithPrefixWorldLevel(prefix, world, 3), 2);
        }
        setInt(Helper::keyWithPrefixWorld("score_challenge", world), 900);
    }
    // The same package at the next launch keeps what was played on it.
    OwnPhotos::instance().install();
    EXPECT_EQ(storedInt("star_classic163"), 2);

    makePackage("two");
    OwnPhotos::instance().install();
    for (const char* prefix : levelKeys) {
        EXPECT_EQ(committedInt(Helper::keyWithPrefixWorldLevel(prefix, kOwn, 3)), 0) << prefix;
        EXPECT_EQ(storedInt(Helper::keyWithPrefixWorldLevel(prefix, 15, 3)), 2) << prefix;
    }
    EXPECT_EQ(committedInt("score_challenge16"), 0);
    EXPECT_EQ(storedInt("score_challenge15"), 900);
    EXPECT_EQ(committedInt("unlocked_classic161"), 1);
    EXPECT_EQ(committedInt("unlocked_mm161"), 1);
}

}  // namespace

// A photo shown again changes other things, so a few photos fill only some slots: the photos
// asked for are as many as would fill the rest at the rate the given ones filled theirs.
TEST(YourPhotosWanted, ThePhotosAskedForFillThePackageAtTheRateTheGivenOnesDid) {
    struct Case {
        bool made;
        int used, slotsFilled, wanted;
    };
    const Case cases[] = {
        {false, 0, 0, 3},    // nothing usable: a level's three
        {false, 1, 0, 2},    // one photo that filled nothing: up to three
        {false, 4, 10, 6},   // 2.5 slots a photo: ten photos for 24
        {false, 8, 17, 4},   // 17 of 24 with eight: twelve photos
        {false, 12, 23, 1},  // one slot short still asks for one
        {true, 2, 24, 1},    // made, yet a level shows a photo twice
        {true, 12, 24, 0},
    };
    for (const Case& c : cases) {
        OwnPhotos::Result result;
        result.made = c.made;
        result.used = c.used;
        result.slotsFilled = c.slotsFilled;
        EXPECT_EQ(result.morePhotosWanted(), c.wanted)
            << "made " << c.made << ", " << c.used << " photos, " << c.slotsFilled << " slots";
    }
}
