// The photo layer of the album: the photo on screen in a 460 × 460 white-framed box at
// (100, 10), a cover in the theme colour whose opacity falls with the level's stars, two rows
// of three stars (classic, expert) and the caption "package-level-photo". One photo is always
// prepared underneath (the game manager's package, level and photo name it), so the timed
// advance only cross-fades. A tap on the right half of the photo steps forward, on the left
// half back. Seconds, playing and order live in the game manager.
#pragma once

#include <array>

#include "engine/nodes/layer.h"

namespace engine {
class Label;
class LayerColor;
class Sprite;
}  // namespace engine

class ImageSlideShow : public engine::Layer {
  public:
    static ImageSlideShow* create();
    bool init() override;

    /// Cover opacity and star tints from the shown level's classic and expert stars.
    void updateMask();
    /// Chooses the photo after the game manager's (sequential or random), stores it there and
    /// loads it as the next photo; the caller adds it.
    void setNextSprite();
    /// End of the cross-fade: the next photo becomes the current one and a new one is prepared.
    void updateImage();
    /// The timed step: fades the current photo out over the next one.
    void nextSlide();
    /// Every (seconds per photo) seconds, a full interval from now.
    void scheduleNextSlide();
    void unscheduleNextSlide();

    /// Priority 0, swallowing; the album's menu (−128) comes first.
    void registerWithTouchDispatcher() override;
    bool onTouchBegan(engine::Touch* touch) override;

    engine::Sprite* currentPhoto() const { return m_currentPhoto; }
    engine::Sprite* nextPhoto() const { return m_nextPhoto; }
    engine::Label* caption() const { return m_caption; }
    engine::LayerColor* cover() const { return m_cover; }
    const std::array<engine::Sprite*, 3>& classicStars() const { return m_classicStars; }
    const std::array<engine::Sprite*, 3>& expertStars() const { return m_expertStars; }
    int shownWorld() const { return m_shownWorld; }
    int shownLevel() const { return m_shownLevel; }
    int shownImage() const { return m_shownImage; }

    const char* className() const override { return "ImageSlideShow"; }

  private:
    /// Removes m_currentPhoto or m_nextPhoto with clean-up; its picture goes with it.
    void dropPhoto(engine::Sprite*& photo);
    /// The shown photo, stretched to fill the frame, at z-order 2.
    void addCurrentPhoto();

    // Children of this layer.
    engine::Sprite* m_currentPhoto = nullptr;
    engine::Sprite* m_nextPhoto = nullptr;  // not yet added while being prepared
    engine::Label* m_caption = nullptr;
    int m_shownWorld = 1;
    int m_shownLevel = 1;
    int m_shownImage = 1;
    engine::LayerColor* m_cover = nullptr;
    std::array<engine::Sprite*, 3> m_classicStars{};
    std::array<engine::Sprite*, 3> m_expertStars{};
};
