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
    /// The dialog spans y 90..390; its buttons (y 102..142) stay clear of "select" at y = 84.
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
            writePicture(name, size, {240, 240, 240});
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
        engine::Node* alert = alertLayer();
        return alert ? GameTest::alertTexts(alert) : std::vector<std::string>{};
    }
    /// Taps the open alert's n-th button (0-based) and waits until the alert is gone.
    void tapAlertButton(std::size_t index) {
        engine::Node* alert = alertLayer();
        ASSERT_NE(alert, nullptr);
        GameTest::tapAlertButton(alert->parent(), index);
    }

    void clearEffects() { engine::Audio::instance().clearRecord(); }
};
