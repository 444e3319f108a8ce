// Shared set-up of the menu screens' tests: a tiny pack of the pictures the alert, the main
// menu and the mode selection show (sizes chosen so positions can be checked), a scrambled
// 200 × 100 photo, and helpers to run a screen and read what it played and reported.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "GameManager.h"
#include "Helper.h"
#include "PSModalAlert.h"
#include "Scramble.h"
#include "game_fixture.h"
#include "play_fixture.h"  // CaseName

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

    static engine::Image solid(engine::Size size, engine::Color3B color = {200, 200, 200}) {
        engine::Image image;
        image.width = int(size.width);
        image.height = int(size.height);
        image.rgba.resize(std::size_t(image.width) * std::size_t(image.height) * 4);
        for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
            image.rgba[i] = color.r;
            image.rgba[i + 1] = color.g;
            image.rgba[i + 2] = color.b;
            image.rgba[i + 3] = 255;
        }
        return image;
    }

    void writePicture(const std::string& name, engine::Size size) {
        ASSERT_TRUE(solid(size).savePng(packagePath(name)));
    }

    void writeScrambledPhoto() {
        const std::string name = Helper::photoFileName(kPhotoWorld, kPhotoLevel, kPhotoImage);
        const std::string temp = m_root + "/plain.png";
        ASSERT_TRUE(solid({200, 100}, {40, 90, 160}).savePng(temp));
        std::optional<engine::Bytes> bytes = engine::FileUtils::instance().read(temp);
        ASSERT_TRUE(bytes);
        corvana::scrambleBytes(bytes->data(), bytes->size(), corvana::scrambleKeyFor(name));
        ASSERT_TRUE(engine::FileUtils::instance().write(packagePath(name), *bytes));
    }

    /// Runs `scene` and waits until its entrance is over and its menus have slid in.
    void runScreen(engine::Scene* scene) {
        engine::Director::instance().runWithScene(scene);
        harness().advance(1.5f);
    }

    /// Lets a requested scene change happen and its transition finish.
    void settleTransition() { harness().advance(1.0f); }

    std::string runningClass() const { return mainLayerClass(m_harness->runningScene()); }
    engine::Node* mainLayer() const { return m_harness->runningScene()->children().front(); }

    int effectCount(const std::string& file) const {
        const auto& record = engine::Audio::instance().record();
        return int(std::count(record.begin(), record.end(), "effect " + file));
    }
    bool recorded(const std::string& entry) const {
        const auto& record = engine::Audio::instance().record();
        return std::find(record.begin(), record.end(), entry) != record.end();
    }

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

    /// The alert layers open on `layer`, oldest first.
    static std::vector<engine::Node*> alerts(engine::Node* layer) {
        std::vector<engine::Node*> found;
        for (engine::Node* child : layer->children()) {
            if (child->tag() == PSModalAlert::kAlertLayerTag) found.push_back(child);
        }
        return found;
    }
    static engine::Node* dialogOf(engine::Node* alert) {
        return alert->getChildByTag(PSModalAlert::kDialogTag);
    }
    static engine::Menu* alertMenu(engine::Node* alert) {
        for (engine::Node* child : dialogOf(alert)->children()) {
            if (auto* menu = dynamic_cast<engine::Menu*>(child)) return menu;
        }
        return nullptr;
    }
    static engine::Label* alertMessage(engine::Node* alert) {
        for (engine::Node* child : dialogOf(alert)->children()) {
            if (auto* label = dynamic_cast<engine::Label*>(child)) return label;
        }
        return nullptr;
    }
    /// The text on button `index` of an alert.
    static std::string alertButtonText(engine::Node* alert, int index) {
        engine::Node* button = alertMenu(alert)->children().at(std::size_t(index));
        for (engine::Node* child : button->children()) {
            if (auto* label = dynamic_cast<engine::Label*>(child)) return label->string();
        }
        return "";
    }
    /// Taps button `index` of the newest alert on `layer` and waits for it to close.
    void tapAlertButton(engine::Node* layer, int index) {
        engine::Node* button = alertMenu(alerts(layer).back())->children().at(std::size_t(index));
        const engine::Rect box = button->worldBoundingBox();
        harness().tap({box.midX(), box.midY()});
        harness().advance(0.3f);
    }
};
