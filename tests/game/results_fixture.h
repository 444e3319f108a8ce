// The interstitial's and result screens' tests: the play screen's tiny pack plus the pictures
// and the particle definition the result screens name, and helpers that run a screen and read
// its labels, buttons and settings.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "play_fixture.h"

class ResultsTest : public PlayTest {
  protected:
    void SetUp() override {
        PlayTest::SetUp();
        writePhotoStandIns(1);
        for (const char* name :
             {"next.png", "gc.png", "starbig.png", "clockbig.png", "hintbig.png"}) {
            writePicture(name, {64, 64}, {230, 230, 230});
        }
        writePlist("best.plist",
                   "<key>maxParticles</key><integer>10</integer>"
                   "<key>duration</key><real>0.2</real>"
                   "<key>particleLifespan</key><real>0.3</real>"
                   "<key>speed</key><real>50</real>");
    }

    /// Runs `scene` as the only scene; its hooks have run when this returns.
    template <class Screen>
    Screen* run(engine::Scene* scene) {
        engine::Director::instance().runWithScene(scene);
        harness().frame();
        engine::Scene* running = harness().runningScene();
        if (!running || running->children().empty()) return nullptr;
        return dynamic_cast<Screen*>(running->children().front());
    }

    /// The picture button showing `picture`, or nullptr.
    engine::MenuItemSprite* button(const std::string& picture) {
        for (engine::Node* node : harness().findAllByClass("MenuItemSprite")) {
            auto* item = static_cast<engine::MenuItemSprite*>(node);
            auto* image = dynamic_cast<engine::Sprite*>(item->normalImage());
            if (image && image->imageName() == picture) return item;
        }
        return nullptr;
    }

    /// Each picture's enabled flag, in the order given.
    std::vector<bool> enabled(std::initializer_list<const char*> pictures) {
        std::vector<bool> flags;
        for (const char* picture : pictures) {
            engine::MenuItemSprite* item = button(picture);
            flags.push_back(item && item->isEnabled());
        }
        return flags;
    }

    /// Runs frames for `seconds` and collects the successive values of `value` (repeats
    /// dropped), starting with its value now.
    std::vector<int> valuesOver(float seconds, const std::function<int()>& value) {
        std::vector<int> values{value()};
        for (int frame = 0; frame < int(seconds * 60); ++frame) {
            harness().frame();
            if (value() != values.back()) values.push_back(value());
        }
        return values;
    }

    static bool storedBool(const std::string& key) {
        return engine::SettingsStore::instance().getBool(key, false);
    }
    static int storedInt(const std::string& key) {
        return engine::SettingsStore::instance().getInt(key, 0);
    }
};
