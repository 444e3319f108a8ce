#include "GameApplication.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <set>

#include "GameManager.h"
#include "Helper.h"
#include "MainScene.h"
#include "OwnPhotos.h"
#include "SaveNotice.h"
#include "Spot.h"
#include "engine/audio/audio.h"
#include "engine/director/director.h"
#include "engine/input/touch.h"
#include "engine/platform/file_utils.h"
#include "engine/storage/settings_store.h"

namespace {

using corvana::format::kImages;
using corvana::format::kLevels;
using corvana::format::kPatches;
constexpr int kWorlds = corvana::format::kPackages;

std::optional<long> g_seedOverride;

struct MenuPhoto {
    int world;
    int level;
    int image;
};
// Picked ahead of the launch by a host, or by the launch itself; each launch takes its own.
std::optional<MenuPhoto> g_menuPhoto;
// A host's own pick, taken by the next launch instead of a draw.
std::optional<MenuPhoto> g_givenMenuPhoto;

MenuPhoto pickedMenuPhoto() {
    if (!g_menuPhoto) {
        srand48(g_seedOverride.value_or(static_cast<long>(std::time(nullptr))));
        // Made first, as the launch always made it: its first set-up draws from the seed too.
        GameManager::sharedManager();
        if (g_givenMenuPhoto) {
            g_menuPhoto = g_givenMenuPhoto;
            g_givenMenuPhoto.reset();
        } else {
            const int world = Helper::getRandomIntBetweenBothInclusive(1, kWorlds);
            const int level = Helper::getRandomIntBetweenBothInclusive(1, kLevels);
            const int image = Helper::getRandomIntBetweenBothInclusive(1, kImages);
            g_menuPhoto = MenuPhoto{world, level, image};
        }
    }
    return *g_menuPhoto;
}

constexpr const char* kEffectsLoadKey = "preloadEffects";
constexpr const char* kPreloadedEffects[] = {
    "click.mp3", "bonusup.mp3",   "usehint.mp3",  "win.mp3",  "ah.mp3",
    "best.mp3",  "spotright.mp3", "turnpage.mp3", "warn.mp3", "spotwrong.mp3",
};

// Loaded once the first frame is out: the main menu plays none of them.
constexpr float kEffectsLoadDelay = 0.05f;

// Plain copies of the previous run. The folder is read once rather than each of the names
// the game could have written tried in turn (a tenth of the launch).
void deletePlainPhotoCopies() {
    std::set<std::string> copies;
    for (const std::string& name : corvana::format::allPhotoAndPatchNames()) {
        copies.insert(getWriteablePath(name, false));
    }
    std::error_code error;
    const std::string folder = engine::FileUtils::instance().writablePath();
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string path = entry.path().string();
        if (copies.count(path)) std::remove(path.c_str());
    }
}

// A director-level timer on the list itself: it outlives any application object.
void loadEffects(float) {
    engine::Director::instance().scheduler().unschedule(kPreloadedEffects, kEffectsLoadKey);
    for (const char* effect : kPreloadedEffects) engine::Audio::instance().preloadEffect(effect);
}

}  // namespace

void GameApplication::setSeedOverride(long seed) {
    g_seedOverride = seed;
}

void GameApplication::clearSeedOverride() {
    g_seedOverride.reset();
}

bool GameApplication::setMenuPhoto(const std::string& name) {
    for (int world = 1; world <= kWorlds; ++world) {
        for (int level = 1; level <= kLevels; ++level) {
            for (int image = 1; image <= kImages; ++image) {
                if (Helper::photoFileName(world, level, image) != name) continue;
                g_givenMenuPhoto = MenuPhoto{world, level, image};
                return true;
            }
        }
    }
    return false;
}

std::string GameApplication::pickMenuPhoto() {
    const MenuPhoto photo = pickedMenuPhoto();
    return Helper::photoFileName(photo.world, photo.level, photo.image);
}

std::vector<std::string> GameApplication::packIndexFiles() {
    std::vector<std::string> names;
    for (int world = 1; world <= kWorlds; ++world) names.push_back(Spot::dataFileName(world));
    return names;
}

void GameApplication::didFinishLaunching() {
    engine::Director& director = engine::Director::instance();
    engine::SettingsStore& store = engine::SettingsStore::instance();
    engine::Audio& audio = engine::Audio::instance();

    deletePlainPhotoCopies();
    SaveNotice::listenToTheStore();

    director.setDisplayStats(true);
    director.setAnimationInterval(1.0 / 60);
    engine::setMinimumTouchSize(kLeastTouchArea);

    store.setBool("v1.0", true);

    const MenuPhoto photo = pickedMenuPhoto();
    g_menuPhoto.reset();

    audio.setEffectsVolume(0.6f);
    audio.setMusicVolume(1.0f);

    for (int world = 1; world <= kWorlds; ++world) Helper::unlockFirstLevelWithWorld(world);
    OwnPhotos::instance().install();

    GameManager* manager = GameManager::sharedManager();
    manager->startToCheckMusicEverySec();
    manager->setworld(photo.world);
    manager->setlevel(photo.level);
    manager->setimage(photo.image);

    {
        // The flag's flush waits for the colour: a kill between them would keep the flag, and
        // no later launch would ever write the colour.
        engine::SettingsStore::Batch batch(store);
        if (!Helper::returnFalseAtFirstTimeRunningAndTrueLaterOn()) {
            store.setInt("theme_r", 233);
            store.setInt("theme_g", 152);
            store.setInt("theme_b", 166);
        }
    }

    director.scheduler().schedule(kPreloadedEffects, kEffectsLoadKey, loadEffects,
                                  kEffectsLoadDelay);

    director.runWithScene(MainScene::scene());

    store.flush();
}

void GameApplication::didReceivePath(const std::string& path) {
    OwnPhotos& photos = OwnPhotos::instance();
    photos.addPhotos(path);
    // The first of the photos dropped together opens the screen; it takes the rest with it.
    if (!photos.isRunning() && photos.pendingPhotos().size() == 1) {
        Helper::replaceOtherKindWithTargetScene(TargetSceneImport);
    }
}

void GameApplication::didEnterBackground() {
    engine::Director& director = engine::Director::instance();
    Helper::hideAd();
    engine::SettingsStore::instance().flush();
    director.pause();
    engine::Audio::instance().pauseMusic();
    director.purgeCachedData();
}

void GameApplication::willEnterForeground() {
    // The play screen's patch textures reload from these files when the surface comes back.
    const GameManager* manager = GameManager::sharedManager();
    for (int patch = 1; patch <= kPatches; ++patch) {
        Helper::addImageToCacheToPreventBackgroundError(
            Helper::patchFileName(manager->getworld(), manager->getlevel(), manager->getimage(),
                                  patch, Helper::playPhotoDensity()));
    }
    engine::Director::instance().resume();
    engine::Audio::instance().resumeMusic();
}
