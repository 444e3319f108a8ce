// One tile of the level grid: a card of "licon.png" in the grid's colour with the level number,
// the level's stars (classic, expert) or last match score (versus) once played, dimmed while
// not played and locked while not unlocked. A tap on an unlocked tile starts the level.
// Tiles take targeted touches from their creation (priority -1, not swallowing) until they
// leave the stage.
#pragma once

#include <string>

#include "engine/input/touch.h"
#include "engine/nodes/sprite.h"

class Frame : public engine::Sprite, public engine::TouchDelegate {
  public:
    static constexpr int kLevels = 8;

    /// Autoreleased; nullptr only when the sprite cannot be made.
    static Frame* frameWithWorldLevel(int world, int level);
    /// The level's stars in the current mode (0 outside classic and expert).
    static int starsWithWorldLevel(int world, int level);
    /// The sum over the package's eight levels.
    static int starsWithWorld(int world);
    /// Two-player scores as shown everywhere: "left : right".
    static std::string scoresText(int left, int right);

    virtual bool initWithWorldLevel(int world, int level);
    bool onTouchBegan(engine::Touch* touch) override;
    void onExit() override;
    /// Registers the tile for targeted touches.
    void registerWithTouchDispatcher();

    int stars() const { return m_stars; }
    int world() const { return m_world; }
    int level() const { return m_level; }
    bool unlocked() const { return m_unlocked; }
    bool played() const { return m_played; }
    /// The lock picture, a child of the tile, while the level is locked and not played.
    engine::Sprite* lockSprite() const { return m_lockSprite; }

    void appendDumpFields(std::string& json) const override;
    const char* className() const override { return "Frame"; }

  private:
    void addFrameBars();
    void addStars();

    int m_stars = 0;
    int m_world = 0;
    int m_level = 0;
    bool m_unlocked = false;
    engine::Sprite* m_lockSprite = nullptr;  // a child: the tile keeps it
    bool m_played = false;
};
