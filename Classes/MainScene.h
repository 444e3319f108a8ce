// The title screen: the photo last set up for play in a white frame, the items play, photo
// album, more games and credit, the link buttons and the sound switch along the top edge and
// the theme-colour swatches along the bottom. The back key asks whether to quit.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "engine/nodes/layer.h"

namespace engine {
class MenuItemLabel;
class Scene;
class Sprite;
}  // namespace engine

class MainScene : public engine::Layer {
  public:
    static MainScene* create();
    static engine::Scene* scene();
    bool init() override;
    void onEntranceFinished() override;
    void onExit() override;
    void onBackKey() override;

    /// The link buttons and the sound switch.
    void addSoundNMusicStuff();

    void call_playItem();
    void call_slideItem();
    void call_moreGamesItem();
    void call_creditItem();
    void call_rrItem();
    void call_weiboItem();
    void call_fbItem();
    void call_ttItem();
    void call_ggItem();
    void call_mailItem();
    void call_musicItem();

    void call_alert_quit_left();
    void call_alert_quit_right();
    void call_alert_credit_left();

    // Shared with the mode selection, which shows the same photo and items.
    /// The current photo stretched to 350 × 350 at (64, 66), z 800, in a 2-point white frame.
    static void addFramedPhotoToLayer(engine::Node* layer);
    /// A localised text item, left-aligned at x = 468 and centred on `y`.
    static engine::MenuItemLabel* textItem(const std::string& text, float y,
                                           std::function<void()> callback);

    const char* className() const override { return "MainScene"; }

  private:
    void tintSoundSwitch();

    std::array<engine::Sprite*, 4> m_musicSprites{};  // children of the sound switch
};
