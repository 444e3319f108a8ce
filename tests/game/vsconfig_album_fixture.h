// Shared set-up of the two-player setup's and the album's tests: a tiny pack of the pictures
// both screens and their alert show, scrambled 370 × 370 photos on demand, and helpers to run
// a screen, tap a node and work its alert.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "GameManager.h"
#include "Helper.h"
#include "PSModalAlert.h"
#include "Scramble.h"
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

    /// The scrambled photo (world, level, image) into the pack; the decoder sniffs PNG.
    void writePhoto(int world, int level, int image) {
        const std::string name = Helper::photoFileName(world, level, image);
        const std::string temp = m_root + "/plain.png";
        ASSERT_TRUE(solid({370, 370}, {std::uint8_t(world * 16), std::uint8_t(level * 30),
                                       std::uint8_t(image * 80)})
                        .savePng(temp));
        std::optional<engine::Bytes> bytes = engine::FileUtils::instance().read(temp);
        ASSERT_TRUE(bytes);
        corvana::scrambleBytes(bytes->data(), bytes->size(), corvana::scrambleKeyFor(name));
        ASSERT_TRUE(engine::FileUtils::instance().write(packagePath(name), *bytes));
    }

    /// Runs `scene` and waits until its menus and labels have slid in.
    void runScreen(engine::Scene* scene) {
        engine::Director::instance().runWithScene(scene);
        harness().advance(1.5f);
    }

    engine::Node* mainLayer() { return harness().runningScene()->children().front(); }

    /// Taps the middle of a node's box on screen.
    void tapNode(const engine::Node* node) {
        const engine::Rect box = node->worldBoundingBox();
        harness().tap({box.midX(), box.midY()});
    }

    int effectCount(const std::string& file) const {
        const auto& record = engine::Audio::instance().record();
        return int(std::count(record.begin(), record.end(), "effect " + file));
    }

    static std::vector<engine::Node*> alerts(const engine::Node* layer) {
        std::vector<engine::Node*> found;
        for (engine::Node* child : layer->children()) {
            if (child->tag() == PSModalAlert::kAlertLayerTag) found.push_back(child);
        }
        return found;
    }
    /// The texts of an alert's dialog: its message first, then its buttons.
    static std::vector<std::string> alertTexts(engine::Node* alert) {
        std::vector<std::string> texts;
        for (engine::Node* child : alert->getChildByTag(PSModalAlert::kDialogTag)->children()) {
            if (auto* label = dynamic_cast<engine::Label*>(child))
                texts.insert(texts.begin(), label->string());
            if (auto* menu = dynamic_cast<engine::Menu*>(child)) {
                for (engine::Node* button : menu->children()) {
                    for (engine::Node* part : button->children()) {
                        if (auto* text = dynamic_cast<engine::Label*>(part))
                            texts.push_back(text->string());
                    }
                }
            }
        }
        return texts;
    }
    /// Taps the one button of the newest alert on `layer` and waits for it to close.
    void tapAlertButton(const engine::Node* layer) {
        engine::Node* dialog = alerts(layer).back()->getChildByTag(PSModalAlert::kDialogTag);
        for (engine::Node* child : dialog->children()) {
            if (auto* menu = dynamic_cast<engine::Menu*>(child)) tapNode(menu->children().front());
        }
        harness().advance(0.3f);
    }
};
