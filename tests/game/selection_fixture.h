// The package selection's and level grid's tests: the result screens' tiny pack plus the
// pictures these screens and the modal alert name, level 1 open in every package as at launch,
// and helpers that find labels, read the alert and run the screens.
#pragma once

#include <string>
#include <vector>

#include "Helper.h"
#include "PSModalAlert.h"
#include "engine/engine.h"
#include "results_fixture.h"

class SelectionTest : public ResultsTest {
  protected:
    static constexpr engine::Size kIconSize{160, 160};
    static constexpr engine::Size kTileSize{150, 150};
    /// The dialog spans y 90..390; its buttons (y 102..142) stay clear of the package icon
    /// (y 160..320), whose menu would take their touches first, and of "select" at y = 84.
    static constexpr engine::Size kDialogSize{420, 300};

    void SetUp() override {
        ResultsTest::SetUp();
        const std::pair<const char*, engine::Size> pictures[] = {
            {"wicon.png", kIconSize},       {"packagebig.png", {200, 200}},
            {"licon.png", kTileSize},       {"flowerbig.png", {120, 120}},
            {"lock.png", {48, 48}},         {"star.png", {44, 44}},
            {"back.png", {56, 56}},         {"leftarrow.png", {64, 64}},
            {"rightarrow.png", {64, 64}},   {"dialogBox.png", kDialogSize},
            {"dialogButton.png", {120, 40}}};
        for (const auto& [name, size] : pictures) {
            ASSERT_TRUE(plain(size).savePng(packagePath(name)));
        }
        for (const char* prefix : {"unlocked_classic", "unlocked_mm", "unlocked_vs"}) {
            for (int world = 1; world <= 15; ++world) setFlag(prefix, world, 1);
        }
    }

    static void setFlag(const char* prefix, int world, int level) {
        engine::SettingsStore::instance().setBool(
            Helper::keyWithPrefixWorldLevel(prefix, world, level), true);
    }
    static void setInt(const std::string& key, int value) {
        engine::SettingsStore::instance().setInt(key, value);
    }

    /// The first label under `root` (the running scene when nullptr) showing `text`.
    engine::Label* findLabel(const std::string& text, engine::Node* root = nullptr) {
        for (engine::Node* node : harness().findAllByClass("Label", root)) {
            auto* found = static_cast<engine::Label*>(node);
            if (found->string() == text) return found;
        }
        return nullptr;
    }

    engine::Node* alertLayer() { return harness().findByTag(PSModalAlert::kAlertLayerTag); }
    /// The texts of the open alert: message first, then the button texts.
    std::vector<std::string> alertTexts() {
        std::vector<std::string> texts;
        if (engine::Node* alert = alertLayer()) {
            for (engine::Node* node : harness().findAllByClass("Label", alert)) {
                texts.push_back(static_cast<engine::Label*>(node)->string());
            }
        }
        return texts;
    }
    /// Taps the alert's n-th button (0-based) and waits until the alert is gone.
    void tapAlertButton(std::size_t index) {
        std::vector<engine::Node*> buttons;
        if (engine::Node* alert = alertLayer()) {
            buttons = harness().findAllByClass("MenuItemSprite", alert);
        }
        ASSERT_LT(index, buttons.size());
        harness().tap(centreOf(buttons[index]));
        harness().advance(0.3f);
    }

    int effects(const std::string& file) const { return effectCount(file); }
    void clearEffects() { engine::Audio::instance().clearRecord(); }

  private:
    static engine::Image plain(engine::Size size) {
        engine::Image image;
        image.width = int(size.width);
        image.height = int(size.height);
        image.rgba.assign(std::size_t(image.width) * std::size_t(image.height) * 4, 240);
        return image;
    }
};
