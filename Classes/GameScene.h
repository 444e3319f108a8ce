// The play screen: one photo twice side by side with its difference patches, the top bar
// (clock, found counter or versus scores, hint button and count, challenge score, pause), the
// photo's title in the bottom-left corner. It charges the taps that miss every difference,
// gives hints, runs the game clock while it is on stage and shows or hides the banner.
//
// Children are found by tag (the game manager looks up 680, 683 and 684). Photos are 370 × 370
// points, the left one's bottom-left corner at (20, 50), the right one's at (410, 50).
//
// Outside versus two fingers zoom both photos together (up to 3×) and one finger drags the
// zoomed view; the mouse wheel zooms around the pointer. A tap is judged when its finger
// lifts, at the place it landed; a finger that travelled or had a second finger join it
// was a gesture, never a miss. Under the veil only the left photo takes gestures (fingers on
// the right photo steer the window), both photos zoom, and the veil stays as it is on the
// screen. In versus every finger is a player's, and a tap counts as it lands.
//
// The photos, patches and circles stay where they are laid out; the zoom is an additional
// transform on each, clipped to its photo's frame.
#pragma once

#include "PhotoGesture.h"
#include "ZoomView.h"
#include "engine/base/geometry.h"
#include "engine/input/wheel.h"
#include "engine/nodes/layer.h"
#include "engine/platform/plist.h"

namespace engine {
class Label;
class MenuItemSprite;
class Scene;
class Sprite;
}  // namespace engine

class Spot;

class GameScene : public engine::Layer, public engine::WheelDelegate {
  public:
    static constexpr float kPhotoSize = 370;
    static constexpr engine::Vec2 kLeftPhotoOrigin{20, 50};
    static constexpr engine::Vec2 kRightPhotoOrigin{410, 50};
    /// Before the mask (−3), after the buttons.
    static constexpr int kTouchPriority = -5;
    /// A tap this close to a difference (in screen points) finds it: about 4 CSS px on a
    /// 844 × 390 phone, where a point is 0.8125 CSS px. The nearest difference wins.
    static constexpr float kFingertip = 5;
    /// A wheel step zooms by this factor.
    static constexpr float kWheelStepZoom = 1.25f;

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
    // Patches 691..700 and their circles 701..710: odd tags lie on the left photo, even ones
    // on the right (as the photos' own 681 and 682 do).
    static constexpr int kTagFirstPatch = 691;
    static constexpr int kTagFirstCircle = 701;
    static constexpr int kTagLastCircle = 710;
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
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;
    bool onWheel(engine::Vec2 point, float steps) override;

    /// The zoom both photos share; reset with each new photo (each play screen).
    const ZoomView& zoom() const { return m_zoom; }
    /// Gives every node of a photo (the photo, its patches and circles) the zoom and the clip
    /// of its frame.
    void applyZoom();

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
    bool zoomable() const;
    /// The frame point of a design point on or near a photo; false beside both photos.
    bool framePointOf(engine::Vec2 point, engine::Vec2& framePoint, bool& onRight) const;
    /// The frame point of a design point, read against one photo's frame.
    engine::Vec2 framePointOnSide(engine::Vec2 point, bool onRight) const;
    /// Where a frame point of a photo lies with the photos unzoomed, in design space.
    engine::Vec2 unzoomed(engine::Vec2 framePoint, bool onRight) const;
    /// Finds the difference nearest a tap at a design point on the screen, or charges a miss.
    void judgeTap(engine::Vec2 point);
    void chargeMiss(engine::Vec2 point, bool onLeft);

    int m_status[5] = {};
    Spot* m_spots[5] = {};
    engine::Label* m_foundLabel = nullptr;
    engine::Label* m_hintCountLabel = nullptr;
    engine::Label* m_scoreLabel = nullptr;
    engine::Label* m_timeLabel = nullptr;
    engine::MenuItemSprite* m_hintItem = nullptr;
    engine::MenuItemSprite* m_pauseItem = nullptr;
    engine::Sprite* m_clockIcon = nullptr;
    ZoomView m_zoom;
    PhotoGesture m_gesture{m_zoom};
    const engine::PlistDictionary* m_packageData = nullptr;
    int m_packageDataWorld = 0;
};
