/*
 * Takes one screen through up to three states: a question, a running import with a bar, and a
 * result. The nodes of the current state hang under m_content, which clear() empties before the
 * next state is built, while background and title stay outside it. init() picks the first state
 * from the shared OwnPhotos object, where the import itself lives, so a screen opened during a run
 * joins that run. showProgress() starts a timer that calls update() each frame; update() polls
 * OwnPhotos, moves the bar, and turns to the result once takeResult() hands one over.
 */
#include "ImportScene.h"

#include <cmath>

#include "BGLayer.h"
#include "GameManager.h"
#include "Helper.h"
#include "OwnPhotos.h"
#include "WorldSelectionScene.h"
#include "engine/nodes/label.h"
#include "engine/nodes/layer_color.h"
#include "engine/nodes/menu.h"
#include "engine/nodes/menu_item_label.h"
#include "engine/nodes/scene.h"

namespace {

constexpr const char* kUpdateKey = "import";
constexpr float kBarHeight = 24;
constexpr float kBarY = 250;
constexpr engine::Color4B kBarBack{255, 255, 255, 70};
constexpr engine::Color4B kBarFill{255, 255, 255, 255};
// Refused photos named one a line; the rest are counted.
constexpr int kMostRefusedLines = 5;

// The localised `key` with %1 and %2 replaced.
std::string filled(const std::string& key, const std::string& first,
                   const std::string& second = "") {
    // The key doubles as the text pattern: "photo %1 of %2" with 7 and 24 gives "photo 7 of 24".
    // The marks are searched for after localisation, so a translation may put them in another
    // order.
    std::string text = Helper::getLocalizedStringWithString(key);
    for (auto [mark, value] : {std::pair{"%1", &first}, std::pair{"%2", &second}}) {
        const std::size_t at = text.find(mark);
        // A mark the text does not hold is skipped, and of a repeated one just the first is
        // replaced.
        if (at != std::string::npos) text.replace(at, 2, *value);
    }
    return text;
}

// Seconds are rounded up, minutes to the nearest: 41.2 gives 42 s, 89.5 gives 90 s, 100 gives 2
// min (1.67 rounded). Minutes start at 90 s, which lround takes from 1.5 to 2, so "1 min" does not
// occur. Below one second the line is left blank.
std::string timeLeft(double seconds) {
    if (seconds < 1) return "";
    if (seconds < 90) {
        return filled("about %1 s left", std::to_string(static_cast<int>(std::ceil(seconds))));
    }
    return filled("about %1 min left", std::to_string(static_cast<int>(std::lround(seconds / 60))));
}

}  // namespace

ImportScene* ImportScene::create() {
    return engine::createAutoreleased<ImportScene>();
}

engine::Scene* ImportScene::scene() {
    auto* scene = engine::Scene::create();
    // If create() gives null, the caller still gets a scene, though an empty one.
    if (ImportScene* layer = create()) scene->addChild(layer);
    return scene;
}

bool ImportScene::init() {
    if (!Layer::init()) return false;
    setBackKeyEnabled(true);
    addChild(BGLayer::layerByDefault(), -1000);
    engine::Label* title = Helper::createLocalizedHugeLabelWithString("your photos");
    title->setAnchorPoint({1, 1});
    title->setPosition(800, 500);
    addChild(title, 1000);
    // Must exist before a state is shown, since clear(), addLine() and addButtons() all use it
    // without a check.
    m_content = engine::Node::create();
    addChild(m_content);
    OwnPhotos& photos = OwnPhotos::instance();
    if (photos.isRunning()) {
        showProgress();
    } else if (OwnPhotos::exists() &&
               (!photos.pendingPhotos().empty() || OwnPhotos::platformPicks())) {
        showQuestion();
    } else {
        // Started from the first frame, when every photo dropped with these has arrived.
        scheduleOnce(
            kUpdateKey, [this] { call_startItem(); }, 0);
    }
    return true;
}

// Called first by whatever builds a new state. The delayed start from init() and the polling from
// showProgress() share one timer key, so this stops whichever of them is set.
void ImportScene::clear() {
    unschedule(kUpdateKey);
    m_content->removeAllChildren();
    // These point to children just removed. update() and call_cancelItem() test for null to learn
    // that no progress is on screen, so a pointer left set here would dangle.
    m_bar = nullptr;
    m_photoLine = m_timeLine = nullptr;
}

// The text is shown as it comes, so callers localise it first; addButtons() localises its captions
// itself.
engine::Label* ImportScene::addLine(const std::string& text, float y, int size) {
    engine::Label* line =
        Helper::createUnlocalizedLabelWithString(text, engine::colors::kWhite, size);
    line->setPosition(400, y);
    m_content->addChild(line);
    return line;
}

void ImportScene::addButtons(const std::string& left, void (ImportScene::*leftCall)(),
                             const std::string& right, void (ImportScene::*rightCall)()) {
    const auto item = [this](const std::string& text, void (ImportScene::*call)()) {
        return engine::MenuItemLabel::create(
            Helper::createLocalizedLabelWithString(text, engine::colors::kWhite, 50),
            [this, call](engine::MenuItem*) {
                Helper::playEffectButtonClicked();
                (this->*call)();
            });
    };
    auto* menu = engine::Menu::create();
    engine::MenuItemLabel* first = item(left, leftCall);
    menu->addChild(first);
    // Without a second call there is one button, centred at x = 400. Two buttons stand 140 to
    // either side of that, at 260 and 540.
    if (rightCall) {
        first->setPosition(260, 70);
        engine::MenuItemLabel* second = item(right, rightCall);
        second->setPosition(540, 70);
        menu->addChild(second);
    } else {
        first->setPosition(400, 70);
    }
    // With the menu at the origin, the item positions above count from m_content's own origin.
    menu->setPosition(0, 0);
    m_content->addChild(menu);
}

void ImportScene::showQuestion() {
    clear();
    addLine(Helper::getLocalizedStringWithString("new photos make a new package:"), 300, 36);
    addLine(Helper::getLocalizedStringWithString("its stars start afresh"), 250, 36);
    addButtons("start", &ImportScene::call_startItem, "cancel", &ImportScene::call_backItem);
}

void ImportScene::showProgress() {
    // Has to precede the schedule() below: clear() drops the timer of that key and would stop the
    // polling just set up.
    clear();
    addLine(Helper::getLocalizedStringWithString("making levels of your photos"), 360, 34);
    auto* back = engine::LayerColor::create(kBarBack, kBarWidth, kBarHeight);
    back->setPosition(400 - kBarWidth / 2, kBarY);
    m_content->addChild(back);
    // Starts with no width at the same x as the back bar, 400 − 250 = 150. update() changes just
    // the width, so a full bar covers the back bar exactly.
    m_bar = engine::LayerColor::create(kBarFill, 0, kBarHeight);
    m_bar->setPosition(400 - kBarWidth / 2, kBarY);
    m_content->addChild(m_bar);
    m_photoLine = addLine(Helper::getLocalizedStringWithString("reading the photos"), 310, 30);
    m_timeLine = addLine("", 210, 26);
    addButtons("cancel", &ImportScene::call_cancelItem);
    schedule(
        kUpdateKey, [this](float) { update(); }, 0);
}

void ImportScene::update() {
    OwnPhotos& photos = OwnPhotos::instance();
    OwnPhotos::Result result;
    // A result ends the polling, as clear() unschedules this very timer. Everything on display is
    // then built from the local `result`.
    if (photos.takeResult(result)) {
        m_made = result.made;
        clear();
        std::string headline;
        if (result.made) {
            headline = filled("%1 levels ready", std::to_string(corvana::format::kLevels));
        } else if (result.cancelled) {
            headline = Helper::getLocalizedStringWithString("cancelled: nothing changed");
        } else if (result.failed) {
            headline = Helper::getLocalizedStringWithString("the import failed: nothing changed");
        } else {
            // Neither made, cancelled nor failed leaves one case: too few photos for a package.
            headline = filled("add %1 more photos", std::to_string(result.morePhotosWanted()));
        }
        addLine(headline, 360, 40);
        float y = 270;
        // Cancelled and failed runs skip the count of used photos; a run with too few photos still
        // shows it.
        if (!result.cancelled && !result.failed) {
            addLine(filled("%1 of %2 photos used", std::to_string(result.used),
                           std::to_string(result.photos)),
                    310, 28);
            if (result.made && result.morePhotosWanted() > 0) {
                addLine(filled("add %1 more photos so none shows twice in a level",
                               std::to_string(result.morePhotosWanted())),
                        y, 24);
                // Moves the refused photos down to make room for the hint just added: they start
                // at 236 instead of 270.
                y -= 34;
            }
        }
        int shown = 0;
        for (const auto& [file, why] : result.refused) {
            // With 8 refused, five are named and the sixth pass writes "and 3 more refused" in
            // place of a name. With exactly five the loop ends by itself and no count appears.
            if (shown++ == kMostRefusedLines) {
                addLine(filled("and %1 more refused",
                               std::to_string(result.refused.size() - kMostRefusedLines)),
                        y, 22);
                break;
            }
            addLine(file + ": " + Helper::localizedRefusal(why), y, 22);
            y -= 30;
        }
        if (result.made) {
            addButtons("play", &ImportScene::call_playItem, "back", &ImportScene::call_backItem);
        } else {
            addButtons("back", &ImportScene::call_backItem);
        }
        return;
    }
    const OwnPhotos::Progress progress = photos.progress();
    // Until the number of photos is known the first caption stays, and the division below cannot
    // be by zero.
    if (progress.photos <= 0 || !m_bar) return;
    // For photo 7 of 24 the fill is 500 × 7 / 24, about 146 points wide.
    m_bar->setContentSize({kBarWidth * float(progress.photo) / float(progress.photos), kBarHeight});
    m_photoLine->setString(
        filled("photo %1 of %2", std::to_string(progress.photo), std::to_string(progress.photos)));
    m_timeLine->setString(timeLeft(progress.secondsLeft));
}

void ImportScene::call_startItem() {
    // The platform's import opens this screen anew once photos are chosen.
    if (OwnPhotos::platformPicks()) {
        OwnPhotos::choosePhotos();
        return;
    }
    // A start that is turned down while an import is running leaves the screen as it is; with
    // nothing running there is nothing to wait for, so it goes back to the main menu.
    if (OwnPhotos::instance().start()) {
        showProgress();
    } else if (!OwnPhotos::instance().isRunning()) {
        call_backItem();
    }
}

// Asks for the stop without leaving the screen. The timer keeps polling, and the change to
// "cancelled: nothing changed" comes when update() takes a result marked cancelled.
void ImportScene::call_cancelItem() {
    OwnPhotos::instance().cancel();
    if (m_photoLine) m_photoLine->setString(Helper::getLocalizedStringWithString("cancelling"));
}

void ImportScene::call_playItem() {
    // A mode with packages; classic unless the player chose one of them before.
    const GameModes mode = GameManager::gameMode();
    if (mode == GameModeEndless) GameManager::setGameMode(GameModeClassic);
    WorldSelectionScene::rememberPackage(OwnPhotos::kWorld);
    Helper::replaceRootToSubWithTargetScene(true, TargetSceneWorldSelection);
}

void ImportScene::call_backItem() {
    // init() looks at pendingPhotos() to choose its first state, so the photos waiting for this
    // import are given up before the screen is left.
    OwnPhotos::instance().dropPending();
    Helper::replaceToMainScene();
}

void ImportScene::onBackKey() {
    // The back key does what the button on display would do: during a run it cancels and stays,
    // otherwise it leaves.
    if (OwnPhotos::instance().isRunning()) {
        call_cancelItem();
    } else {
        call_backItem();
    }
}
