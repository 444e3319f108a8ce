// Shared set-up of the menu screens' tests: a tiny pack of the pictures the alert, the main
// menu and the mode selection show (sizes chosen so positions can be checked), a scrambled
// 200 × 100 photo, and helpers to run a screen and read what it played and reported.
#pragma once

#include <string>
#include <vector>

#include "GameManager.h"
#include "Helper.h"
#include "game_fixture.h"

/// "dialogBox.png" and "dialogButton.png" of the test pack.
inline constexpr engine::Size kDialogSize{400, 240};
inline constexpr engine::Size kDialogButtonSize{120, 40};
/// The photo every menu screen shows: package 3, level 2, image 1, wider than high.
inline constexpr int kPhotoWorld = 3, kPhotoLevel = 2, kPhotoImage = 1;

class MenuScreensTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        writePicture("dialogBox.png", kDialogSize);
        writePicture("dialogButton.png", kDialogButtonSize);
        for (const char* button : {"renren.png", "weibo.png", "facebook.png", "twitter.png",
                                   "google.png", "mail.png", "music.png", "back.png"}) {
            writePicture(button, {40, 40});
        }
        writeScrambledPhoto();
        GameManager* manager = managerFor(GameModeClassic);
        manager->setworld(kPhotoWorld);
        manager->setlevel(kPhotoLevel);
        manager->setimage(kPhotoImage);
        manager->setisUnderAlert(false);
    }

    void writeScrambledPhoto() {
        writeScrambled(Helper::photoFileName(kPhotoWorld, kPhotoLevel, kPhotoImage),
                       solidPicture({200, 100}, {40, 90, 160}));
    }

    /// Lets a requested scene change happen and its transition finish.
    void settleTransition() { harness().advance(1.0f); }

    /// The texts of the "Assert error" message boxes shown so far.
    std::vector<std::string> guardReports() const {
        const std::string prefix = "Assert error: ";
        std::vector<std::string> reports;
        for (const std::string& line : m_logLines) {
            if (line.rfind(prefix, 0) == 0) reports.push_back(line.substr(prefix.size()));
        }
        return reports;
    }

    std::vector<std::string> openedUrls() const {
        std::vector<std::string> urls;
        for (const HostCall& call : m_hostCalls) {
            if (call.method == "jou" && !call.arguments.empty()) {
                urls.push_back(std::get<std::string>(call.arguments.front()));
            }
        }
        return urls;
    }
};
