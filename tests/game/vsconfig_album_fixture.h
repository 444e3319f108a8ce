// Shared set-up of the two-player setup's and the album's tests: a tiny pack of the pictures
// both screens and their alert show, and scrambled 370 × 370 photos on demand.
#pragma once

#include <string>

#include "GameManager.h"
#include "Helper.h"
#include "game_fixture.h"

class VSAlbumTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        writePicture("dialogBox.png", {400, 240});
        writePicture("dialogButton.png", {120, 40});
        for (const char* button :
             {"back.png", "leftarrow.png", "rightarrow.png", "cpause.png", "cplay.png", "up.png",
              "down.png", "cseq.png", "crandom.png", "star.png"}) {
            writePicture(button, {60, 60});
        }
        for (int index = 1; index <= 30; ++index) {
            writePicture("ph" + std::to_string(index) + ".png", {150, 150});
        }
        Helper::setThemeColorWithRGB(233, 152, 166);
        GameManager* manager = managerFor(GameModeClassic);
        manager->setisUnderAlert(false);
        engine::Audio::instance().clearRecord();
    }

    /// The scrambled photo (world, level, image) into the pack, a colour of its own.
    void writePhoto(int world, int level, int image) {
        writeScrambled(Helper::photoFileName(world, level, image),
                       solidPicture({370, 370}, {std::uint8_t(world * 16), std::uint8_t(level * 30),
                                                 std::uint8_t(image * 80)}));
    }
};
