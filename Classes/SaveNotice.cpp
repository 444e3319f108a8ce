/*
 * Puts a dark strip with one line of text over the running scene when the settings store reports a
 * failure. The listener calls show(), which builds the strip at once or, with no scene running,
 * polls through the scheduler and calls itself again. kTag marks the strip within its scene, and
 * its address identifies the poll to the scheduler.
 */
#include "SaveNotice.h"

#include "Helper.h"
#include "engine/base/log.h"
#include "engine/director/director.h"
#include "engine/nodes/label.h"
#include "engine/nodes/layer_color.h"
#include "engine/nodes/scene.h"
#include "engine/storage/settings_store.h"

namespace {
constexpr int kNoticeZ = 100000;  // above every screen's own layers and alerts
constexpr float kStripHeight = 40;
constexpr int kFontSize = 22;
constexpr const char* kText = "progress cannot be saved on this device";
constexpr const char* kWaitKey = "saveNoticeWaitsForAScreen";
}  // namespace

void SaveNotice::listenToTheStore() {
    engine::SettingsStore::instance().setFailureListener([](const std::string& why) {
        engine::log("game: telling the player that progress is not kept (%s)", why.c_str());
        show();
    });
}

void SaveNotice::show() {
    engine::Director& director = engine::Director::instance();
    engine::Scene* scene = director.runningScene();
    if (!scene) {
        // At launch the first screen is not running yet.
        director.scheduler().schedule(
            &kTag, kWaitKey,
            [](float) {
                if (!engine::Director::instance().runningScene()) return;
                // Stopped before showing, so the poll ends with the first scene it finds.
                engine::Director::instance().scheduler().unschedule(&kTag, kWaitKey);
                show();
            },
            0);
        return;
    }
    // A strip still up in this scene runs out its own time; a second call neither adds another nor
    // prolongs it.
    if (scene->getChildByTag(kTag)) return;
    const engine::Size design = director.designSize();
    auto* strip =
        engine::LayerColor::create(engine::Color4B{0, 0, 0, 230}, design.width, kStripHeight);
    strip->setPosition(0, design.height - kStripHeight);
    engine::Label* label = Helper::createUnlocalizedLabelWithString(
        Helper::getLocalizedStringWithString(kText), engine::colors::kWhite, kFontSize);
    label->setPosition(design.width / 2, kStripHeight / 2);
    strip->addChild(label);
    strip->setTag(kTag);
    scene->addChild(strip, kNoticeZ);
    strip->scheduleOnce(
        "hide", [strip] { strip->removeFromParent(); }, kSeconds);
}
