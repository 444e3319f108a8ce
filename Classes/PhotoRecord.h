// What the game-over screen shows of the photo that was being played when the clock ran out:
// which photo it was, where each of its differences lay and whether it was found, and which
// patches lay on both photos (no difference, but part of what the player saw). Taken from the
// play screen before that screen goes; a plain value, small enough to copy.
//
// Rectangles and points are in photo pixels of the unmirrored photo, origin at its top-left
// corner, y down.
#pragma once

#include <vector>

#include "engine/base/geometry.h"

class GameScene;

class PhotoRecord {
  public:
    struct Patch {
        int patch = 0;  // 1..5
        engine::Rect rect;
    };
    struct Difference : Patch {
        /// Where the play screen centres the difference's circle.
        engine::Vec2 markCentre;
        bool found = false;
    };

    /// Photo (world, level, image) as `screen` shows it; empty without a screen.
    static PhotoRecord ofPlayScreen(int world, int level, int image, const GameScene* screen);

    bool empty() const { return m_world == 0; }
    int world() const { return m_world; }
    int level() const { return m_level; }
    int image() const { return m_image; }
    /// In patch order.
    const std::vector<Difference>& differences() const { return m_differences; }
    /// The patches shown on both photos, in patch order.
    const std::vector<Patch>& patchesOnBothPhotos() const { return m_patchesOnBothPhotos; }

  private:
    int m_world = 0;
    int m_level = 0;
    int m_image = 0;
    std::vector<Difference> m_differences;
    std::vector<Patch> m_patchesOnBothPhotos;
};
