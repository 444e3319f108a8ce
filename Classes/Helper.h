// Static services every screen uses: progress keys, navigation, texts and labels, scrambled
// photos, random numbers, sound, stock animations, the theme colour, the scrolling slogan,
// and the advertisement banner and links through the host. Positions are design points,
// durations seconds. Nodes answered are autoreleased and not yet added to a parent.
// Every setter of the settings store flushes at once. Main thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "AssetNames.h"
#include "TargetScenes.h"
#include "engine/base/color.h"
#include "engine/base/geometry.h"
#include "engine/nodes/node.h"

namespace engine {
class Label;
class Sprite;
class Touch;
}  // namespace engine

/// The cache path of an asset: the writable directory, then "en" (scrambled) or "pl" (plain),
/// then the name.
std::string getWriteablePath(const std::string& name, bool scrambled);

// The host's banner and link methods ("jsa", "jha", "jou"); nothing happens without a host.
void java_sa(int placement, int offset, float factorA, float factorB, float opacity,
             const std::string& account);
void java_ha();
void java_ou(const std::string& url);

class Helper : public engine::Node {
  public:
    bool init() override;
    const char* className() const override { return "Helper"; }

    // Progress keys: prefix, then package, then level, in decimal without separators.
    static std::string keyWithPrefixWorld(std::string_view prefix, int world);
    static std::string keyWithPrefixWorldLevel(std::string_view prefix, int world, int level);
    /// Level 1 of the package open in classic, expert and versus mode.
    static void unlockFirstLevelWithWorld(int world);
    /// Every star, score, unlock and played mark of the package gone, level 1 open again: the
    /// package now holds other photos.
    static void resetProgressWithWorld(int world);

    // Best stars and scores: a setter stores only a strictly greater value and answers
    // whether it stored.
    static int getStarForClassicModeWithWorldLevel(int world, int level);
    static int getStarForMMModeWithWorldLevel(int world, int level);
    static bool setStarForClassicModeWithWorldLevelStar(int world, int level, int star);
    static bool setStarForMMModeWithWorldLevelStar(int world, int level, int star);
    static int getBestScoreForClassicModeWithWorldLevel(int world, int level);
    static int getBestScoreForMMModeWithWorldLevel(int world, int level);
    static bool setBestScoreForClassicModeWithWorldLevelStar(int world, int level, int score);
    static bool setBestScoreForMMModeWithWorldLevelStar(int world, int level, int score);
    static int getBestScoreForChallengeModeWithWorld(int world);
    static bool setBestScoreForChallengeModeWithWorldStar(int world, int score);

    // Two-player results: each match overwrites both scores of its level.
    static bool setBestScoreForVSModeWithWorldLevelLScoreRScore(int world, int level, int leftScore,
                                                                int rightScore);
    static int getLeftPlayerScoreWithWorldLevel(int world, int level);
    static int getRightPlayerScoreWithWorldLevel(int world, int level);
    static int getLeftPlayerScoreWithWorld(int world);
    static int getRightPlayerScoreWithWorld(int world);
    static int getLeftPlayerScore();
    static int getRightPlayerScore();

    // Profile photos; never chosen reads (and stores) 2 and 18.
    static int getP1PhotoIndex();
    static int getP2PhotoIndex();
    static void setP1PhotoIndex(int index);
    static void setP2PhotoIndex(int index);

    // Mode availability.
    static bool isClassicModeUnlockedWithWorld(int world);
    static bool isMMModeUnlockedWithWorld(int world);
    static bool isChallengeModeUnlockedWithWorld(int world);
    static bool isVSModeUnlockedWithWorld(int world);
    /// Level 8 of every package finished in classic mode.
    static bool isEndlessModeUnlocked();
    /// By the game manager's current mode.
    static bool isGameUnlockedWithWorld(int world);

    // One-time flags: false on the very first call for a prefix (in any run), true after.
    static bool returnFalseAtFirstTimeRunningAndTrueLaterOnWithPrefix(const std::string& prefix);
    static bool returnFalseAtFirstTimeRunningAndTrueLaterOn();
    static bool returnFalseAtFirstTimeRunningAndTrueLaterOnForMainScene();
    static bool returnFalseAtFirstTimeRunningAndTrueLaterOnClassic();
    static bool returnFalseAtFirstTimeRunningAndTrueLaterOnMM();
    static bool returnFalseAtFirstTimeRunningAndTrueLaterOnVS();
    static bool returnFalseAtFirstTimeRunningAndTrueLaterOnForWorldSelectionScene();
    static bool returnFalseAtFirstTimeRunningAndTrueLaterOnForLevelSelectionScene();
    static bool returnFalseAtFirstTimeRunningAndTrueLaterOnChallenge();
    static bool returnFalseAtFirstTimeRunningAndTrueLaterOnEndless();
    static bool returnFalseAtFirstTimeRunningAndTrueLaterOnMusic();

    // Navigation: each replaces the running scene on the next frame.
    static void replaceToMainScene();
    static void replaceToLevelSelectionScene();
    /// Through the loading screen.
    static void replaceToGameScene();
    /// Challenge: package selection; endless: nothing; other modes: level selection.
    static void replaceToLevelOrWorld();
    /// Slides in from the right when forward, from the left otherwise.
    static void replaceRootToSubWithTargetScene(bool forward, TargetScenes target);
    /// Fades through white.
    static void replaceOtherKindWithTargetScene(TargetScenes target);
    /// Page turn.
    static void replaceArtWithTargetScene(TargetScenes target);
    static void replaceLoadingWithTargetScene(TargetScenes target);

    // Language and texts.
    static bool isEnglish();
    static bool isChinese();
    static bool isSimplifiedChinese();
    static bool isTraditionalChinese();
    /// The text to show for an English key in the device language.
    static std::string getLocalizedStringWithString(const std::string& key);
    /// Why an imported photo was refused, in the device language: its words translated, the
    /// figures in brackets after them kept; a reason in no table (a decoder's own message) is
    /// "cannot be read" in Chinese.
    static std::string localizedRefusal(const std::string& why);

    // Label factories: font "Arial"; size 40 unless given; "huge" is size 90, opacity 100.
    static engine::Label* createLocalizedLabelWithString(const std::string& text,
                                                         engine::Color3B color, int size);
    static engine::Label* createLocalizedLabelWithString(const std::string& text,
                                                         engine::Color3B color);
    static engine::Label* createUnlocalizedLabelWithString(const std::string& text,
                                                           engine::Color3B color, int size);
    static engine::Label* createUnlocalizedLabelWithString(const std::string& text,
                                                           engine::Color3B color);
    static engine::Label* createItemLabelWithString(const std::string& text);
    static engine::Label* createTextLabelWithString(const std::string& text);
    static engine::Label* createLocalizedHugeLabelWithString(const std::string& text);
    static engine::Label* createUnlocalizedHugeLabelWithString(const std::string& text);

    // Scrambled photos and patches ("w1l1i1.jpg", "w1l1i1s2.jpg"; "w1l1i1-2x.jpg" doubled).
    static std::string photoFileName(
        int world, int level, int image,
        corvana::format::Density density = corvana::format::Density::Standard);
    static std::string patchFileName(
        int world, int level, int image, int patch,
        corvana::format::Density density = corvana::format::Density::Standard);
    /// The density of the play screen's photos on the current surface: doubled where it has
    /// more than 1.5 pixels a design point.
    static corvana::format::Density playPhotoDensity();
    /// The play screen's photo and patches at playPhotoDensity(), nearest-neighbour sampled and
    /// scaled to their size in photo points; nullptr as spriteWithEncrptedFile.
    static engine::Sprite* playPhotoSprite(int world, int level, int image);
    static engine::Sprite* playPatchSprite(int world, int level, int image, int patch);
    /// The photo's file and its five patches' at `density`.
    static std::vector<std::string> photoFileNames(int world, int level, int image,
                                                   corvana::format::Density density);
    /// Asks for those of the photo's files that are not here (in a browser they may come over
    /// the network in the background).
    static void askForPhotoFiles(int world, int level, int image, corvana::format::Density density);
    /// Whether any of the photo's files asked for is still on its way.
    static bool photoFilesArriving(int world, int level, int image,
                                   corvana::format::Density density);
    /// Whether the photo and its five patches can be read from the package now; logs the
    /// first that cannot when `logFirst`.
    static bool photoFilesReadable(int world, int level, int image,
                                   corvana::format::Density density, bool logFirst = true);
    /// A sprite of the unscrambled asset, from the plain cache copy (made on first request);
    /// nullptr when no picture can be made. Sprites asked for while another holds the picture
    /// share its one decoded copy (per sampling; the play screen's photos and patches sample
    /// nearest-neighbour).
    static engine::Sprite* spriteWithEncrptedFile(const std::string& name,
                                                  bool nearestSampling = false);
    /// Rewrites the plain cache copy from the package; makes no sprite.
    static void addImageToCacheToPreventBackgroundError(const std::string& name);

    // Touch.
    static engine::Vec2 locationFromTouch(engine::Touch* touch);
    /// Any one touch of the set; (0, 0) for an empty set.
    static engine::Vec2 locationFromTouches(const std::vector<engine::Touch*>& touches);

    // Random numbers, all from lrand48 (seeded once at launch).
    static int getRandomIntBetweenBothInclusive(int low, int high);
    /// In [low, high).
    static float getRandomFloatBetweenLowHight(float low, float high);
    static bool getRandomBoolHalfHalf();
    /// Each channel 50..200, drawn red, green, blue.
    static engine::Color3B getRandomColor3B();

    // Sound effects, only while the game manager's sound switch is on.
    static void playEffect(const std::string& file);
    /// "click.mp3"; every button plays it first.
    static void playEffectButtonClicked();

    // Stock animations: each runs one action on the node and returns at once.
    /// Flies in from 800 points to the left, elastic, 1.3 s.
    static void animateWithNode(engine::Node* node);
    /// Scales by 1.5 then back, 0.25 s each.
    static void animatePulseWithNode(engine::Node* node);
    /// A 0.4 s ripple centred at `point` (the node's grid space).
    static void rippleWithNode(engine::Node* node, engine::Vec2 point);
    static void animateLeftRightWithNode(engine::Node* node);
    static void animateRightLeftWithNode(engine::Node* node);

    // Theme colour, stored under "theme_r", "theme_g", "theme_b".
    static engine::Color3B getCurrentThemeColor3B();
    static engine::Color4B getCurrentThemeColor4B();
    static engine::Color4F getCurrentThemeColor4F();
    static void setThemeColorWithRGB(int red, int green, int blue);

    /// The rotating slogan scrolling right to left along the top edge, z-order 1000.
    static void addAdLabelToLayer(engine::Node* layer);

    // Advertisement banner and links through the host.
    static void showAdBottomNormal();
    static void showAdBottomWithOpacity(float opacity);
    static void showAdBottomTrans();
    static void showAdFullScreen();
    static void hideAd();
    static void openURL(const std::string& url);
};
