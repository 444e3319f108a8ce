// The photo album, reached from the main menu: the slide show of all 360 photos (the photo
// layer, ImageSlideShow) and its control panel on the right: play/pause, seconds per photo
// (2 to 9, up and down), sequential or random order, and back. Every visit starts playing,
// in order, 3 seconds a photo, and first shows a message about collecting stars.
#pragma once

#include "engine/nodes/layer.h"

namespace engine {
class Label;
class MenuItemSprite;
class MenuItemToggle;
class Scene;
}  // namespace engine

class ImageSlideShow;

class SlideShowScene : public engine::Layer {
  public:
    static SlideShowScene* create();
    static engine::Scene* scene();
    bool init() override;
    void onEntranceFinished() override;
    void onExit() override;
    void onBackKey() override;

    /// Down only above 2 seconds, up only up to 8: seconds stay within 2 … 9.
    void setUpDownItemEnabled();

    void call_prItem();
    void call_upItem();
    void call_downItem();
    void call_randomItem();
    void call_quitItem();
    void call_alert_just_play_button_effect();

    engine::MenuItemToggle* prItem() const { return m_prItem; }
    engine::MenuItemSprite* upItem() const { return m_upItem; }
    engine::MenuItemSprite* downItem() const { return m_downItem; }
    engine::MenuItemToggle* randomItem() const { return m_randomItem; }
    engine::Label* secondsLabel() const { return m_secondsLabel; }
    ImageSlideShow* imageSlideShow() const { return m_imageSlideShow; }

    const char* className() const override { return "SlideShowScene"; }

  private:
    /// One second more or less per photo; a running show starts a full new interval.
    void changeSecondsBy(int delta);

    // Items of the menu and children of this layer. The toggles hold their two items:
    // pause then play, sequential then random.
    engine::MenuItemToggle* m_prItem = nullptr;
    engine::MenuItemSprite* m_upItem = nullptr;
    engine::MenuItemSprite* m_downItem = nullptr;
    engine::MenuItemToggle* m_randomItem = nullptr;
    engine::Label* m_secondsLabel = nullptr;
    ImageSlideShow* m_imageSlideShow = nullptr;
};
