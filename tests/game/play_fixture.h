// The play screen's tests: a tiny pack (pictures, the data file "w1.plist", scrambled photos
// and patches of package 1, level 1) written at test time, and helpers that start a photo in
// a mode and tap its patches.
#pragma once

#include <string>

#include "GameScene.h"
#include "Spot.h"
#include "game_fixture.h"

/// The patch rectangles of every photo of the pack, photo pixels from the top-left corner.
/// Patch 1 touches the top-left corner, patch 4 the bottom-right one.
inline constexpr engine::Rect kPatchRects[5] = {
    {0, 0, 40, 30}, {100, 100, 40, 30}, {200, 50, 40, 30}, {330, 340, 40, 30}, {50, 250, 40, 30}};
/// "circle.png" and "scratchcircle.png" of the pack.
inline constexpr float kCircleSize = 64;
inline constexpr float kWindowSize = 120;

class PlayTest : public GameTest {
  protected:
    /// The flying menus need 1.3 s to reach their place.
    static constexpr float kFlyIn = 1.4f;

    void SetUp() override;

    /// A property list of `entries` (key and value elements) into the pack.
    void writePlist(const std::string& name, const std::string& entries);
    /// Writes the scrambled photo and patches of (world, level, image) into the pack.
    void writePhoto(int world, int level, int image);
    /// Sets the mode up for package 1, level 1 and forces mirror and mask.
    GameManager* setUpPhoto(GameModes mode, bool mirror = false, bool mask = false);
    /// Runs a new play screen and waits until it takes touches (0.2 s).
    GameScene* runPhoto();
    GameScene* startPhoto(GameModes mode, bool mirror = false, bool mask = false) {
        setUpPhoto(mode, mirror, mask);
        return runPhoto();
    }
    /// Taps every difference of the current photo on the left photo.
    void tapAllDifferences();

    /// The centre of a patch on the left photo, in design points.
    static engine::Vec2 leftCentre(int patch);
    /// The same point of the photo on the right copy (mirrored when `mirror`).
    static engine::Vec2 rightCentre(int patch, bool mirror);
    /// The first patch that is a difference of this play (0 when none).
    int firstDifference(int after = 0) const;

    GameScene* screen() const { return GameScene::sharedScene(); }
    GameManager* manager() const { return GameManager::sharedManager(); }
    int hostCallCount(const std::string& method) const;
};
