/*
 * Keeps the state of the current run and decides which screen follows. setUp resets a level or run
 * for the mode and then prepares the first photo; nextImage and nextLevel choose what comes next
 * and go through startGame. During play count runs the clock and addFound counts differences,
 * until either the last difference leads to imageClear or the time limit leads to endGame. Play
 * screen labels are reached by tag and skipped when that screen is absent. The mode is static and
 * must be set before setUp, since nearly every rule here depends on it.
 */
#include "GameManager.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "GameScene.h"
#include "Helper.h"
#include "PauseScene.h"
#include "TargetScenes.h"
#include "engine/audio/audio.h"
#include "engine/director/director.h"
#include "engine/nodes/label.h"

GameManager* GameManager::instanceOfGameManager_ = nullptr;
int GameManager::gameMode_ = GameModeClassic;

namespace {

// These tags must match the ones the play screen gives its nodes; a tag that finds nothing leaves
// the display unchanged without an error.
constexpr int kTagClockIcon = 680;
constexpr int kTagTimeLabel = 683;
constexpr int kTagScoreLabel = 684;
constexpr int kPhotosPerChallengeRun = 12;
constexpr int kFoundTimeBonus = 10;
constexpr float kImageClearDelay = 1.5f;
constexpr const char* kCountKey = "count";
constexpr const char* kImageClearKey = "imageClear";
constexpr const char* kMusicCheckKey = "checkMusicPlaying";

int randomBetween(int low, int high) {
    return Helper::getRandomIntBetweenBothInclusive(low, high);
}

// One 31-bit draw as a fraction in [0, 1).
double fraction() {
    return static_cast<double>(lrand48()) / 2147483648.0;
}

engine::Scheduler& scheduler() {
    return engine::Director::instance().scheduler();
}

// The play screen may be gone (or not built yet): every reach into it is skipped then.
engine::Node* playScreenNode(int tag) {
    GameScene* screen = GameScene::sharedScene();
    return screen ? screen->getChildByTag(tag) : nullptr;
}

void showOnPlayScreenLabel(int tag, int number) {
    // The cast gives null both for a missing node and for a node that is not a label, so one test
    // covers both.
    if (auto* label = dynamic_cast<engine::Label*>(playScreenNode(tag))) {
        label->setString(std::to_string(number));
    }
}

void updatePlayScreenFoundLabel() {
    if (GameScene* screen = GameScene::sharedScene()) screen->updateFoundLabel();
}

bool clockCountsDown(int mode) {
    // The other modes, versus and endless, show the time used and have no limit that ends them.
    return mode == GameModeClassic || mode == GameModeMM || mode == GameModeChallenge;
}

}  // namespace

GameManager* GameManager::sharedManager() {
    if (!instanceOfGameManager_) {
        // Never released: the manager lives for the whole process.
        auto* manager = new GameManager();
        manager->init();
    }
    return instanceOfGameManager_;
}

GameModes GameManager::gameMode() {
    return static_cast<GameModes>(gameMode_);
}

void GameManager::setGameMode(GameModes mode) {
    gameMode_ = mode;
}

bool GameManager::init() {
    if (!Layer::init()) return false;
    // The shared pointer is set before setUp, so code that asks for the manager during set-up gets
    // this object and does not start building a second one.
    instanceOfGameManager_ = this;
    m_soundEnabled = true;
    m_gaming = false;
    m_world = 1;
    m_level = 1;
    m_duration = 0;
    m_image = 1;
    m_hint = 1;
    m_slideShowImageDuration = 3;
    m_isLastLevelOfLastWorldForAlert = false;
    setUp();
    return true;
}

void GameManager::setUp() {
    m_duration = 0;
    // Image numbers start at 1, so 0 means not drawn yet. nextImage relies on this: the current
    // image cannot equal the third until the third has been drawn.
    m_firstImage = m_secondImage = m_thirdImage = 0;
    switch (gameMode_) {
        case GameModeClassic:
        case GameModeMM:
            m_hint = gameMode_ == GameModeClassic ? 1 : 3;
            m_numDiffs = 3;
            m_timeLimit = 180;
            m_firstImage = randomBetween(1, 3);
            m_image = m_firstImage;
            break;
        case GameModeVS:
            m_hint = 0;
            m_numDiffs = 5;
            m_firstImage = randomBetween(1, 3);
            m_image = m_firstImage;
            // Versus scores and tallies are cleared here and not for each photo, so they add up
            // over the level's three photos.
            m_leftPlayerScoreForVSMode = m_rightPlayerScoreForVSMode = 0;
            m_leftPlayerNumCorrect = m_leftPlayerNumIncorrect = 0;
            m_rightPlayerNumCorrect = m_rightPlayerNumIncorrect = 0;
            break;
        case GameModeChallenge:
            m_scoreForChallengeMode = 0;
            m_hint = 8;
            m_numDiffs = 3;
            m_timeLimit = 600;
            m_numImagePlayedInChallengeMode = 1;
            // A challenge run draws its own level and image but stays in the world already chosen,
            // while endless draws the world as well.
            m_level = randomBetween(1, 8);
            m_image = randomBetween(1, 3);
            break;
        case GameModeEndless:
            m_hint = 0;
            m_numDiffs = 3;
            m_numImagePlayedInEndlessMode = 1;
            m_world = randomBetween(1, 15);
            m_level = randomBetween(1, 8);
            m_image = randomBetween(1, 3);
            break;
        default:
            break;
    }
    // This has to follow the switch, because the challenge rules read the photo counter set there.
    setUpStuffThatAreForEveryImageInsteadOfLevels();
}

void GameManager::setUpStuffThatAreForEveryImageInsteadOfLevels() {
    m_found = 0;
    m_lostPhoto = PhotoRecord();
    switch (gameMode_) {
        case GameModeClassic:
            m_mirrorFlip = false;
            m_withMask = false;
            break;
        case GameModeMM:
            // In 95 of 100 cases just one effect is used: draws 0 and 1 mirror, draw 2 masks. That
            // makes about 63 % mirror only, 32 % mask only and 5 % both.
            if (fraction() < 0.95) {
                const bool maskOnly = randomBetween(0, 2) == 2;
                m_mirrorFlip = !maskOnly;
                m_withMask = maskOnly;
            } else {
                m_mirrorFlip = m_withMask = true;
            }
            break;
        case GameModeChallenge: {
            const int n = m_numImagePlayedInChallengeMode;
            // Photos 1 to 8 are plain, 9 and 10 are mirrored, 11 is masked and 12 has both.
            m_mirrorFlip = n == 9 || n == 10 || n >= 12;
            m_withMask = n >= 11;
            break;
        }
        case GameModeVS:
            m_withMask = false;
            m_mirrorFlip = fraction() <= 0.2;
            break;
        case GameModeEndless:
            // Two separate draws, so about one photo in 25 gets both effects.
            m_mirrorFlip = fraction() <= 0.2;
            m_withMask = fraction() <= 0.2;
            break;
        default:
            break;
    }
    // Versus keeps tallies for each player instead, and those must last from photo to photo.
    if (gameMode_ != GameModeVS) {
        m_numCorrect = 0;
        m_numIncorrect = 0;
    }
}

// Moves on within a run. A finished run goes to its result screen and returns early, leaving the
// scores and counters in place; otherwise the new photo is prepared and the play screen replaced.
void GameManager::nextImage() {
    switch (gameMode_) {
        case GameModeClassic:
        case GameModeMM:
        case GameModeVS:
            // Each image number once per level, in the order drawn.
            if (m_image == m_thirdImage) {
                Helper::replaceOtherKindWithTargetScene(
                    gameMode_ == GameModeVS ? TargetSceneVSResult : TargetSceneClassicOrMMResult);
                return;
            }
            if (m_image == m_firstImage) {
                // Starting from the first image makes the loop run at least once. If the first was
                // 2, draws repeat until 1 or 3 comes up.
                m_secondImage = m_firstImage;
                while (m_secondImage == m_firstImage) m_secondImage = randomBetween(1, 3);
                m_image = m_secondImage;
            } else if (m_image == m_secondImage) {
                m_thirdImage = m_firstImage;
                // Only one number can pass: after 2 and 3 the loop ends on 1.
                while (m_thirdImage == m_firstImage || m_thirdImage == m_secondImage) {
                    m_thirdImage = randomBetween(1, 3);
                }
                m_image = m_thirdImage;
            }
            break;
        case GameModeChallenge: {
            // The counter goes up before the test, so leaving photo 12 makes it 13 and ends the
            // run.
            if (++m_numImagePlayedInChallengeMode > kPhotosPerChallengeRun) {
                Helper::replaceOtherKindWithTargetScene(TargetSceneChallengeResult);
                return;
            }
            const int lastLevel = m_level;
            const int lastImage = m_image;
            // Only the photo just played is ruled out; the same level with another image may
            // follow, and earlier photos may return.
            do {
                m_level = randomBetween(1, 8);
                m_image = randomBetween(1, 3);
            } while (m_level == lastLevel && m_image == lastImage);
            break;
        }
        case GameModeEndless: {
            ++m_numImagePlayedInEndlessMode;
            const int lastWorld = m_world;
            const int lastLevel = m_level;
            const int lastImage = m_image;
            do {
                m_world = randomBetween(1, 15);
                m_level = randomBetween(1, 8);
                m_image = randomBetween(1, 3);
            } while (m_world == lastWorld && m_level == lastLevel && m_image == lastImage);
            break;
        }
        default:
            return;
    }
    // The order matters: the effects depend on the counter raised above, and they must be settled
    // before startGame brings in the new play screen.
    setUpStuffThatAreForEveryImageInsteadOfLevels();
    startGame();
}

void GameManager::nextLevel() {
    // Level 8 ends a world, so the player returns to the level selection and the stored level
    // stays at 8.
    if (m_level == 8) {
        Helper::replaceRootToSubWithTargetScene(false, TargetSceneLevelSelection);
        if (m_world == 15 && (gameMode_ == GameModeClassic || gameMode_ == GameModeMM)) {
            m_isLastLevelOfLastWorldForAlert = true;
        }
        return;
    }
    ++m_level;
    // setUp works on the raised level: it draws a new first image and clears the time used and, in
    // versus, the scores.
    setUp();
    startGame();
}

// One tick of the clock. With a limit of 180 the first tick shows 179, the tick at 170 starts the
// pulse and the tick at 180 ends the game.
void GameManager::count() {
    ++m_duration;
    const bool countsDown = clockCountsDown(gameMode_);
    showOnPlayScreenLabel(kTagTimeLabel, countsDown ? m_timeLimit - m_duration : m_duration);
    if (!countsDown) return;
    // The test is for equality, so the pulse starts once and not on every later tick. A found
    // difference can set the clock back, for example from 172 to 162, and the pulse then starts
    // again at 170.
    if (m_timeLimit - m_duration == 10) Helper::animatePulseWithNode(playScreenNode(kTagClockIcon));
    if (m_duration >= m_timeLimit) endGame();
}

void GameManager::scheduleCount() {
    // A completed photo keeps its time: resuming from the pause screen before its
    // interstitial must not tick the clock again (nor end a challenge run on time).
    if (scheduler().isScheduled(this, kImageClearKey)) return;
    scheduler().schedule(
        this, kCountKey, [this](float) { count(); }, 1.0f, false);
}

void GameManager::unscheduleCount() {
    scheduler().unschedule(this, kCountKey);
}

void GameManager::addFound() {
    ++m_found;
    updatePlayScreenFoundLabel();
    switch (gameMode_) {
        case GameModeClassic:
        case GameModeMM:
            // The floor of 0 keeps the time left within the limit: a find after 4 seconds gives 0
            // used, not -6.
            m_duration = std::max(0, m_duration - kFoundTimeBonus);
            showOnPlayScreenLabel(kTagTimeLabel, m_timeLimit - m_duration);
            break;
        case GameModeChallenge:
            m_scoreForChallengeMode += 100;
            showOnPlayScreenLabel(kTagScoreLabel, m_scoreForChallengeMode);
            break;
        default:
            break;
    }
    // From here on the photo is complete. The found label was refreshed above while the full count
    // still stood, so the reset below does not show in it.
    if (m_found != m_numDiffs) return;
    m_found = 0;
    unscheduleCount();
    // Touches stop during the 1.5 seconds before the clear screen, so no further spot can be
    // counted on a finished photo.
    if (GameScene* screen = GameScene::sharedScene()) screen->setTouchEnabled(false);
    // On the director, not the play screen: a pushed pause screen must not hold it back.
    scheduler().schedule(
        this, kImageClearKey, [this](float) { imageClear(); }, kImageClearDelay, false);
}

void GameManager::
    addScoreThisMethodDontAddFoundAgainSoUseSeperatelyWithAddFoundFromLeftIsYesCorrectIsYes(
        bool fromLeft, bool correct) {
    // Both references are bound to the chosen player's own members, so the two updates below
    // change the manager itself.
    int& tally = fromLeft ? (correct ? m_leftPlayerNumCorrect : m_leftPlayerNumIncorrect)
                          : (correct ? m_rightPlayerNumCorrect : m_rightPlayerNumIncorrect);
    int& score = fromLeft ? m_leftPlayerScoreForVSMode : m_rightPlayerScoreForVSMode;
    ++tally;
    // Three right and one wrong give 3 * 2 - 1 = 5. There is no floor, so a player who starts with
    // a mistake stands at -1.
    score += correct ? 2 : -1;
    updatePlayScreenFoundLabel();
}

void GameManager::imageClear() {
    // The timer would otherwise fire again. Removing its key also lets scheduleCount start the
    // clock for the next photo, as it refuses while the key is scheduled.
    unscheduleImageClear();
    m_gaming = false;
    Helper::replaceLoadingWithTargetScene(TargetSceneClear);
}

void GameManager::unscheduleImageClear() {
    scheduler().unschedule(this, kImageClearKey);
}

void GameManager::startToCheckMusicEverySec() {
    scheduler().schedule(
        this, kMusicCheckKey, [this](float) { checkMusicPlaying(); }, 1.0f, false);
}

void GameManager::checkMusicPlaying() {
    engine::Audio& audio = engine::Audio::instance();
    // Polling once a second means a new track follows within about a second after the last one
    // stops. With sound disabled nothing is started.
    if (!m_soundEnabled || audio.isMusicPlaying()) return;
    m_musicTrack = randomBetween(1, 15);
    audio.playMusic("bgmusic" + std::to_string(m_musicTrack) + ".mp3", false);
}

// Turns the image number into its place in the drawing order: with 2 drawn first and 3 second,
// image 3 gives 2. In challenge and endless the drawn numbers stay 0, so the answer there is 3.
int GameManager::getImageAccordingToIndex() const {
    if (m_image == m_firstImage) return 1;
    if (m_image == m_secondImage) return 2;
    return 3;
}

void GameManager::startGame() {
    m_gaming = true;
    Helper::replaceToGameScene();
}

void GameManager::pauseGame() {
    m_gaming = false;
    // The pause scene is pushed on top, so the play screen stays on the stack with its state and
    // resumeGame only has to pop.
    engine::Director::instance().pushScene(PauseScene::scene());
}

void GameManager::resumeGame() {
    m_gaming = true;
    engine::Director::instance().popScene();
}

void GameManager::quitGameToMain() {
    m_gaming = false;
    Helper::replaceToMainScene();
}

void GameManager::quitGameToLevel() {
    m_gaming = false;
    Helper::replaceToLevelSelectionScene();
}

// count comes here when the limit is reached, so the clock ends classic, expert and challenge runs
// but not versus or endless ones.
void GameManager::endGame() {
    m_gaming = false;
    // The game-over screen replaces the play screen: keep what it needs to show first.
    m_lostPhoto = PhotoRecord::ofPlayScreen(m_world, m_level, m_image, GameScene::sharedScene());
    Helper::replaceRootToSubWithTargetScene(true, TargetSceneLose);
}
