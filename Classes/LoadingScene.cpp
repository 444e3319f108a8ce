/*
 * Builds screens by target number, wraps them in transitions, and provides the loading layer that
 * stands in while a heavy screen is prepared. initWithTargetScene() stores the target and sets a
 * per-frame timer on update(). For the play screen update() first waits while photo files are on
 * their way, then checks that they can be read; it either replaces the running scene with the
 * target or calls leaveForWantOfPhotos(). The static builders keep no state and can be used
 * without a loading layer.
 */
#include "LoadingScene.h"

#include "BGLayer.h"
#include "ChallengeModeResultScene.h"
#include "ClassicOrMMModeResultScene.h"
#include "ClearScene.h"
#include "GameManager.h"
#include "GameModes.h"
#include "GameScene.h"
#include "GameSelectionScene.h"
#include "Helper.h"
#include "ImportScene.h"
#include "LevelSelectionScene.h"
#include "LoseScene.h"
#include "MainScene.h"
#include "SlideShowScene.h"
#include "VSConfigScene.h"
#include "VSModeResultScene.h"
#include "WorldSelectionScene.h"
#include "engine/director/director.h"
#include "engine/director/transition_fade.h"
#include "engine/director/transition_page_turn.h"
#include "engine/director/transition_slide.h"
#include "engine/nodes/label.h"
#include "engine/nodes/scene.h"
#include "engine/nodes/sprite.h"

namespace {
constexpr float kSlideDuration = 0.3f;
constexpr float kFadeDuration = 0.5f;
constexpr float kPageTurnDuration = 0.5f;
constexpr const char* kUpdateKey = "update";
// The English text is itself the key handed to the localisation.
constexpr const char* kPhotosMissingKey =
    "this level's photos cannot be loaded now.\ncheck the connection and try again.";
// Long enough to read the message before the game goes back.
constexpr float kPhotosMissingSeconds = 3;
// Smaller than the 50 of the "loading" caption, whose label is reused for this two-line message.
constexpr int kMessageFontSize = 30;

using corvana::format::Density;

// The play screen shows the photo at the screen's density, else at the standard one.
bool currentPhotoReadable() {
    const GameManager* gm = GameManager::sharedManager();
    const Density shown = Helper::playPhotoDensity();
    // When the screen's density is the standard one, this test is skipped and the last line alone
    // decides.
    if (shown != Density::Standard &&
        Helper::photoFilesReadable(gm->getworld(), gm->getlevel(), gm->getimage(), shown, false)) {
        return true;
    }
    return Helper::photoFilesReadable(gm->getworld(), gm->getlevel(), gm->getimage(),
                                      Density::Standard);
}

// Asks for the current photo's files at the screen's density the first time, and once those
// cannot be had, once for the standard ones the play screen falls back to; answers whether any
// asked for is on its way.
bool currentPhotoArriving(int& askedFor) {
    const GameManager* gm = GameManager::sharedManager();
    const int world = gm->getworld(), level = gm->getlevel(), image = gm->getimage();
    const Density shown = Helper::playPhotoDensity();
    if (askedFor == 0) {
        askedFor = 1;
        Helper::askForPhotoFiles(world, level, image, shown);
    }
    // Asked right after the request, so files that need no fetching let the caller go on in the
    // same frame.
    if (Helper::photoFilesArriving(world, level, image, shown)) return true;
    // Reached when nothing at the screen's density is arriving. If those files can be read, the
    // standard ones are not requested.
    if (askedFor == 1 && shown != Density::Standard &&
        !Helper::photoFilesReadable(world, level, image, shown, false)) {
        askedFor = 2;
        Helper::askForPhotoFiles(world, level, image, Density::Standard);
    }
    // With the counter still at 1 there is no second request to wait for, so the answer is false.
    return askedFor == 2 && Helper::photoFilesArriving(world, level, image, Density::Standard);
}
}  // namespace

engine::Scene* LoadingScene::sceneWithTargetScene(TargetScenes target) {
    engine::Scene* scene = engine::Scene::create();
    auto* layer = new LoadingScene();
    // On failure the reference from `new` is given back here and the caller gets an empty scene,
    // not null. On success autorelease() hands that reference over and the scene holds the layer
    // as its child.
    if (!layer->initWithTargetScene(target)) {
        layer->release();
        return scene;
    }
    layer->autorelease();
    scene->addChild(layer);
    return scene;
}

engine::Scene* LoadingScene::getSceneFromTargetScene(TargetScenes target) {
    switch (target) {
        case TargetSceneGame:
            return GameScene::scene();
        case TargetSceneClassicOrMMResult:
            return ClassicOrMMModeResultScene::scene();
        case TargetSceneChallengeResult:
            return ChallengeModeResultScene::scene();
        case TargetSceneVSResult:
            return VSModeResultScene::scene();
        case TargetSceneLose:
            return LoseScene::scene();
        case TargetSceneWorldSelection:
            return WorldSelectionScene::scene();
        case TargetSceneLevelSelection:
            return LevelSelectionScene::scene();
        case TargetSceneClear:
            return ClearScene::scene();
        case TargetSceneSlideShow:
            return SlideShowScene::scene();
        case TargetSceneGameSelection:
            return GameSelectionScene::scene();
        case TargetSceneVSConfig:
            return VSConfigScene::scene();
        case TargetSceneImport:
            return ImportScene::scene();
        // TargetSceneMain has no case of its own and arrives here too. A new target without a case
        // would therefore open the main menu.
        default:
            return MainScene::scene();
    }
}

engine::Scene* LoadingScene::getSubToRootTransitionWithScene(engine::Scene* scene) {
    return engine::TransitionSlideInL::create(kSlideDuration, scene);
}

engine::Scene* LoadingScene::getRootToSubTransitionWithScene(engine::Scene* scene) {
    return engine::TransitionSlideInR::create(kSlideDuration, scene);
}

engine::Scene* LoadingScene::getOtherKindTransitionWithScene(engine::Scene* scene) {
    return engine::TransitionFade::create(kFadeDuration, scene, engine::colors::kWhite);
}

engine::Scene* LoadingScene::getArtTransitionWithScene(engine::Scene* scene) {
    return engine::TransitionPageTurn::create(kPageTurnDuration, scene, false);
}

// The target's screen is built in full before the transition around it is created, so that cost
// falls in the caller's frame. The three builders below work the same way.
engine::Scene* LoadingScene::getSubToRootTransitionWithTargetScene(TargetScenes target) {
    return getSubToRootTransitionWithScene(getSceneFromTargetScene(target));
}

engine::Scene* LoadingScene::getRootToSubTransitionWithTargetScene(TargetScenes target) {
    return getRootToSubTransitionWithScene(getSceneFromTargetScene(target));
}

engine::Scene* LoadingScene::getOtherKindTransitionWithTargetScene(TargetScenes target) {
    return getOtherKindTransitionWithScene(getSceneFromTargetScene(target));
}

engine::Scene* LoadingScene::getArtTransitionWithTargetScene(TargetScenes target) {
    return getArtTransitionWithScene(getSceneFromTargetScene(target));
}

bool LoadingScene::initWithTargetScene(TargetScenes target) {
    if (!Layer::init()) return false;
    m_targetScene = target;
    addChild(BGLayer::layerByDefault(), -1000);
    // A picture that cannot be loaded is left out, and the caption stands alone.
    if (engine::Sprite* picture = engine::Sprite::create("loading.png")) {
        picture->setPosition(400, 320);
        addChild(picture, 1000);
    }
    // Kept in a member because leaveForWantOfPhotos() later changes its text and size.
    m_label = Helper::createLocalizedLabelWithString("loading", engine::colors::kWhite, 50);
    if (m_label) {
        m_label->setPosition(400, 160);
        addChild(m_label, 1000);
    }
    // Node timers wait until the layer is on stage, so the picture is drawn first.
    schedule(
        kUpdateKey, [this](float dt) { update(dt); }, 0);
    return true;
}

void LoadingScene::update(float) {
    // The play screen's photos may still be on their way: the loading screen stays meanwhile.
    if (m_targetScene == TargetSceneGame && currentPhotoArriving(m_photosAskedFor)) return;
    // From here on the work must happen once: a timer still running could build the target again
    // or add the message below on every frame.
    unschedule(kUpdateKey);
    switch (m_targetScene) {
        case TargetSceneGame:
            // A play screen without its photos would be blank with the clock running.
            if (!currentPhotoReadable()) {
                // The timer is already off, so the photos are not tried again; the layer just
                // waits for the delayed way back.
                leaveForWantOfPhotos();
                break;
            }
            [[fallthrough]];
        case TargetSceneClear:
        case TargetSceneSlideShow:
        case TargetSceneMain:
            engine::Director::instance().replaceScene(getSceneFromTargetScene(m_targetScene));
            break;
        // Only the four targets above are opened from a loading screen. TargetSceneLose, for one,
        // has a case in getSceneFromTargetScene() but would end here with the message, so a target
        // to be loaded this way needs a case in both switches.
        default:
            if (engine::Label* message = Helper::createUnlocalizedLabelWithString(
                    "welcome to the infinite zone. please relaunch me! ", engine::colors::kWhite,
                    32)) {
                message->setPosition(400, 160);
                addChild(message, 1000);
            }
            break;
    }
}

void LoadingScene::leaveForWantOfPhotos() {
    // No play screen will open, so the game manager's flag is cleared before the message appears.
    GameManager::sharedManager()->setgaming(false);
    if (m_label) {
        m_label->setString(Helper::getLocalizedStringWithString(kPhotosMissingKey));
        m_label->setFontSize(kMessageFontSize);
    }
    // Uses a key other than kUpdateKey, so it does not depend on the timer update() has just
    // removed. The game mode is read when the delay ends, not when it is set.
    scheduleOnce(
        "leave",
        [] {
            if (GameManager::gameMode() == GameModeEndless) {
                Helper::replaceToMainScene();
            } else {
                Helper::replaceToLevelOrWorld();
            }
        },
        kPhotosMissingSeconds);
}
