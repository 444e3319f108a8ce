// The play screen: one photo twice side by side with its difference patches, the top bar
// (clock, found counter or versus scores, hint button and count, challenge score, pause), the
// photo's title in the bottom-left corner. It charges the taps that miss every difference,
// gives hints, runs the game clock while it is on stage and shows or hides the banner.
//
// Children are found by tag (the game manager looks up 680, 683 and 684). Photos are 370 × 370
// points, the left one's bottom-left corner at (20, 50), the right one's at (410, 50).
#pragma once

#include "engine/base/geometry.h"
#include "engine/nodes/layer.h"
#include "engine/platform/plist.h"

namespace engine {
class Label;
class MenuItemSprite;
class Scene;
class Sprite;
}  // namespace engine

class Spot;

class GameScene : public engine::Layer {
  public:
    static constexpr float kPhotoSize = 370;
    static constexpr engine::Vec2 kLeftPhotoOrigin{20, 50};
    static constexpr engine::Vec2 kRightPhotoOrigin{410, 50};
    /// After the spots (−10), before the mask (−3).
    static constexpr int kTouchPriority = -5;

    static constexpr int kTagClockIcon = 680;
    static constexpr int kTagLeftPhoto = 681;
    static constexpr int kTagRightPhoto = 682;
    static constexpr int kTagTimeLabel = 683;
    static constexpr int kTagScoreLabel = 684;
    static constexpr int kTagFrame = 685;
    static constexpr int kTagMask = 686;
    static constexpr int kTagTitle = 687;
    static constexpr int kTagFoundLabel = 688;
    static constexpr int kTagHintCountLabel = 689;  // shared with the pause button's menu
    static constexpr int kTagPauseMenu = 689;
    static constexpr int kTagHintMenu = 690;
    static constexpr int kTagBackground = 711;
    static constexpr int kTagPlayer1Photo = 712;
    static constexpr int kTagPlayer2Photo = 713;
    static constexpr int kTagSnow = 20;

    /// A new scene with a new play screen for the game manager's current photo. A play screen
    /// that still exists first gives up its pictures.
    static engine::Scene* scene();
    static GameScene* create();
    /// The current play screen; nullptr when there is none.
    static GameScene* sharedScene();
    ~GameScene() override;

    void onEntranceFinished() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    void onBackKey() override;
    bool init() override;
    bool onTouchBegan(engine::Touch* touch) override;

    /// "found/numDiffs", or in versus "left  vs  right".
    void updateFoundLabel();
    /// Disables the hint button when no hint is left or the photo is done; never enables it.
    void updateHintItemDisable();
    /// "X " and the hints left.
    void updateNumOfHintLabel();
    void call_hintItem();
    void call_pauseItem();
    void positionItemsBeforeLoadingAds();
    void delayedIsTouchEnabled();

    /// The spot of patch 1..5 while it is a difference of this play; nullptr otherwise.
    Spot* spot(int patch) const;
    /// The status chosen for patch 1..5.
    int status(int patch) const;
    /// While this screen makes its spots: the data file of `world` they share, read once;
    /// nullptr otherwise.
    const engine::PlistDictionary* packageData(int world) const;
    engine::MenuItemSprite* hintItem() const { return m_hintItem; }
    const char* className() const override { return "GameScene"; }

  private:
    static GameScene* instanceOfGameScene_;

    void chooseDifferences();
    void addPhotos(int world, int level, int image, bool mirrored);
    void addFrames();
    void addHintButton();
    void showTimeLeftOrUsed();
    bool showsTimeLeft() const;
    bool hasHints() const;

    int m_status[5] = {};
    Spot* m_spots[5] = {};
    engine::Label* m_foundLabel = nullptr;
    engine::Label* m_hintCountLabel = nullptr;
    engine::Label* m_scoreLabel = nullptr;
    engine::Label* m_timeLabel = nullptr;
    engine::MenuItemSprite* m_hintItem = nullptr;
    engine::MenuItemSprite* m_pauseItem = nullptr;
    engine::Sprite* m_clockIcon = nullptr;
    const engine::PlistDictionary* m_packageData = nullptr;
    int m_packageDataWorld = 0;
};
