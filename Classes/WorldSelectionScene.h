// The package selection of classic, expert, challenge and versus mode: a paging strip of a
// "more games" page, one page per package (1..15, then the player's own photos: "+" until
// they give a package, which then shows its first photo) and a "coming soon" page, with the mode's
// progress in a header and on every package page, two swaying arrows and a back button.
// Choosing a package goes to its level grid, or in challenge mode straight into a run, and
// remembers the package's page ("wslastpage") for the next visit in any mode.
#pragma once

#include <string>

#include "AssetNames.h"
#include "engine/nodes/layer.h"

namespace engine {
class Scene;
}
class CCScrollLayer;

class WorldSelectionScene : public engine::Layer {
  public:
    /// The pack's packages and the player's own.
    static constexpr int kPackages = corvana::format::kOwnPhotosPackage;
    /// "more games", the packages, "coming soon".
    static constexpr int kPages = kPackages + 2;
    /// Points of the design width the strip leaves to the neighbouring pages.
    static constexpr int kStripWidthOffset = 380;

    static WorldSelectionScene* create();
    static engine::Scene* scene();
    ~WorldSelectionScene() override;

    bool init() override;
    void onEntranceFinished() override;
    void onExit() override;
    void onBackKey() override;

    /// The page of one package: icon, "select", number and the mode's progress line.
    engine::Layer* createWorldSelectionPageWithWorld(int world);
    /// The player picked package `world`.
    void buttonClickedWithUnlockedWorld(int world);
    /// The strip while the screen holds it (from creation until it leaves the stage).
    CCScrollLayer* scrollLayer() const { return m_scrollLayer; }

    void block_param_w1_yes() { buttonClickedWithUnlockedWorld(1); }
    void block_param_w2_yes() { buttonClickedWithUnlockedWorld(2); }
    void block_param_w3_yes() { buttonClickedWithUnlockedWorld(3); }
    void block_param_w4_yes() { buttonClickedWithUnlockedWorld(4); }
    void block_param_w5_yes() { buttonClickedWithUnlockedWorld(5); }
    void block_param_w6_yes() { buttonClickedWithUnlockedWorld(6); }
    void block_param_w7_yes() { buttonClickedWithUnlockedWorld(7); }
    void block_param_w8_yes() { buttonClickedWithUnlockedWorld(8); }
    void block_param_w9_yes() { buttonClickedWithUnlockedWorld(9); }
    void block_param_w10_yes() { buttonClickedWithUnlockedWorld(10); }
    void block_param_w11_yes() { buttonClickedWithUnlockedWorld(11); }
    void block_param_w12_yes() { buttonClickedWithUnlockedWorld(12); }
    void block_param_w13_yes() { buttonClickedWithUnlockedWorld(13); }
    void block_param_w14_yes() { buttonClickedWithUnlockedWorld(14); }
    void block_param_w15_yes() { buttonClickedWithUnlockedWorld(15); }
    void block_param_w16_yes() { buttonClickedWithUnlockedWorld(16); }
    /// The player's photos have no package yet: how to give some.
    void call_ownPhotosItem();
    /// New photos for the package made (where the platform picks them): asked first.
    void call_newOwnPhotosItem();
    /// The page the screen opens on next time, in any mode.
    static void rememberPackage(int world);

    void call_moreGamesItem();
    void call_comingItem();
    void call_backItem();
    void call_leftArrowItem();
    void call_rightArrowItem();
    void call_alert_just_play_button_effect();

    const char* className() const override { return "WorldSelectionScene"; }

  private:
    using PageCallback = void (WorldSelectionScene::*)();

    /// A page with its framed icon, its text item and (unless left out) the package picture
    /// over the icon.
    engine::Layer* createPage(const std::string& text, PageCallback callback,
                              bool withPicture = true);
    void addHeader();
    void addStrip();
    void addButtons();
    void releaseStrip();

    CCScrollLayer* m_scrollLayer = nullptr;  // our own reference, beside the child's
};
