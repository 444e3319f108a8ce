#include "OwnPhotos.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "Helper.h"
#include "PackageData.h"
#include "engine/base/log.h"
#include "engine/platform/event_log.h"
#include "engine/platform/file_utils.h"
#include "engine/render/texture_cache.h"
#include "engine/storage/settings_store.h"

#ifndef CORVANA_PHOTO_IMPORT
#define CORVANA_PHOTO_IMPORT 0
#endif
#if CORVANA_PHOTO_IMPORT
#include "Import.h"
#endif

namespace fs = std::filesystem;

namespace {

constexpr const char* kFolderName = "yours";
// The photos of one import, linked from where the player keeps them.
constexpr const char* kDroppedFolderName = "yours-photos";
// Which package the progress on it was kept for: a digest of its data file.
constexpr const char* kMadeKey = "yours_made";
// A build without the import (the browser's, whose page imports) starts no thread either.
constexpr bool kImportBuilt = CORVANA_PHOTO_IMPORT;

// Where the package's folder goes; empty: the writable folder.
std::string& keptFolder() {
    static std::string folder;
    return folder;
}

std::string writable(const char* name) {
    return engine::FileUtils::instance().writablePath() + name;
}

int packageDigest() {
    const auto bytes =
        engine::FileUtils::instance().read(corvana::format::packageDataName(OwnPhotos::kWorld));
    if (!bytes) return 0;
    const std::string text(bytes->begin(), bytes->end());
    // Zero is "no package"; a digest of zero is moved off it.
    return std::max(1, static_cast<int>(std::hash<std::string>{}(text)&0x7fffffff));
}

// Every name the package has, at every density: their plain copies and cached pictures go
// when it changes.
std::vector<std::string> packageFileNames() {
    using namespace corvana::format;
    std::vector<std::string> names;
    for (int level = 1; level <= kLevels; ++level) {
        for (int image = 1; image <= kImages; ++image) {
            for (Density density : kDensities) {
                names.push_back(photoName(OwnPhotos::kWorld, level, image, density));
                for (int patch = 1; patch <= kPatches; ++patch) {
                    names.push_back(patchName(OwnPhotos::kWorld, level, image, patch, density));
                }
            }
        }
    }
    return names;
}

// A link to `file` in `folder` under a name of its own (two folders may hold the same name).
void linkPhoto(const fs::path& file, const fs::path& folder, int& count) {
    std::error_code error;
    const fs::path link = folder / (std::to_string(++count) + "-" + file.filename().string());
    fs::create_symlink(fs::absolute(file, error), link, error);
    if (error) engine::log("cannot take %s: %s", file.c_str(), error.message().c_str());
}

}  // namespace

int OwnPhotos::Result::morePhotosWanted() const {
    if (made || used == 0 || slotsFilled == 0) return std::max(made ? 0 : 1, kFewestPhotos - used);
    // A photo shown again must change other things, so each fills only a few slots: as many
    // more photos as those given would take to fill the rest at the rate they filled theirs.
    const int slots = corvana::format::kLevels * corvana::format::kImages;
    const int wanted = (slots * used + slotsFilled - 1) / slotsFilled;
    return std::max({1, kFewestPhotos - used, wanted - used});
}

OwnPhotos& OwnPhotos::instance() {
    static OwnPhotos photos;
    return photos;
}

OwnPhotos::~OwnPhotos() {
    m_cancel = true;
    if (m_thread.joinable()) m_thread.join();
}

void OwnPhotos::keepIn(const std::string& folder) {
    keptFolder() = folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

std::string OwnPhotos::folder() {
    return keptFolder().empty() ? writable(kFolderName) : keptFolder() + kFolderName;
}

bool OwnPhotos::exists() {
    return fs::is_regular_file(fs::path(folder()) / corvana::format::packageDataName(kWorld));
}

std::string OwnPhotos::firstPhotoName() {
    return corvana::format::photoName(kWorld, 1, 1);
}

void OwnPhotos::install() {
    engine::FileUtils::instance().setLocalPackageDir(folder());
    engine::photo_picker::setPackageFolder(folder());
    engine::photo_picker::setStartListener(
        [] { Helper::replaceOtherKindWithTargetScene(TargetSceneImport); });
    if (!exists()) return;
    if (engine::SettingsStore::instance().getInt(kMadeKey, 0) != packageDigest()) {
        packageChanged();
    } else {
        Helper::unlockFirstLevelWithWorld(kWorld);
    }
}

void OwnPhotos::packageChanged() {
    engine::TextureCache& cache = engine::TextureCache::instance();
    for (const std::string& name : packageFileNames()) {
        const std::string plain = getWriteablePath(name, false);
        cache.forgetPath(plain);
        std::remove(plain.c_str());
    }
    Helper::resetProgressWithWorld(kWorld);
    engine::SettingsStore& store = engine::SettingsStore::instance();
    store.setInt(kMadeKey, packageDigest());
    store.flush();
}

void OwnPhotos::addPhotos(const std::string& path) {
    if (m_running) {
        engine::log("an import is running; %s waits for the next", path.c_str());
        return;
    }
    m_pending.push_back(path);
}

bool OwnPhotos::start() {
    if (m_running || m_pending.empty()) return false;
    if (m_thread.joinable()) m_thread.join();
    // A folder of links to every photo given: dropped files and the files of dropped folders.
    const fs::path photos = writable(kDroppedFolderName);
    std::error_code error;
    fs::remove_all(photos, error);
    fs::create_directories(photos, error);
    int count = 0;
    for (const std::string& given : m_pending) {
        if (fs::is_directory(given, error)) {
            std::vector<fs::path> files;
            for (const auto& entry : fs::directory_iterator(given, error)) {
                files.push_back(entry.path());
            }
            std::sort(files.begin(), files.end());
            for (const fs::path& file : files) linkPhoto(file, photos, count);
        } else {
            linkPhoto(given, photos, count);
        }
    }
    m_pending.clear();
    {
        const std::lock_guard lock(m_mutex);
        m_progress = Progress{};
        m_result = Result{};
        m_ended = false;
    }
    m_cancel = false;
    m_running = true;
    if (kImportBuilt) {
        m_thread = std::thread(&OwnPhotos::run, this, photos.string());
    } else {
        run(photos.string());
    }
    return true;
}

void OwnPhotos::cancel() {
    m_cancel = true;
    if (engine::photo_picker::running()) engine::photo_picker::cancel();
}

#if CORVANA_PHOTO_IMPORT
void OwnPhotos::run(std::string photos) {
    namespace pack = corvana::pack;
    pack::ImportOptions options;
    options.package = kWorld;
    options.seed = static_cast<std::uint32_t>(std::hash<std::string>{}(photos) ^ time(nullptr));
    // The game keeps a core to draw on.
    constexpr unsigned kMostJobs = 4;
    const unsigned cores = std::thread::hardware_concurrency();
    options.jobs = static_cast<int>(std::clamp(cores > 1 ? cores - 1 : 1, 1u, kMostJobs));
    options.cancel = &m_cancel;
    options.progress = [this](const pack::ImportProgress& p) {
        const std::lock_guard lock(m_mutex);
        m_progress = Progress{p.photo, p.photos, p.secondsLeft};
    };
    std::vector<std::string> messages;
    pack::ImportSummary summary;
    const pack::ImportOutcome outcome =
        pack::importPackage(photos, folder(), options, messages, &summary);
    for (const std::string& line : messages) engine::logLine("import: " + line);
    std::error_code error;
    fs::remove_all(photos, error);
    const std::lock_guard lock(m_mutex);
    m_result.made = outcome == pack::ImportOutcome::Written;
    m_result.cancelled = outcome == pack::ImportOutcome::Cancelled;
    m_result.photos = summary.photos;
    m_result.used = summary.used;
    m_result.slotsFilled = summary.slotsFilled;
    // The links' numbers are ours, not the player's.
    for (auto& [file, why] : summary.refused) {
        const std::size_t dash = file.find('-');
        m_result.refused.emplace_back(dash == std::string::npos ? file : file.substr(dash + 1),
                                      why);
    }
    m_ended = true;
    m_running = false;
}
#else
// This build carries no photo decoding or editing.
void OwnPhotos::run(std::string photos) {
    engine::log("this build cannot make a package of %s", photos.c_str());
    const std::lock_guard lock(m_mutex);
    m_ended = true;
    m_running = false;
}
#endif

OwnPhotos::Progress OwnPhotos::progress() const {
    if (engine::photo_picker::running()) return engine::photo_picker::progress();
    const std::lock_guard lock(m_mutex);
    return m_progress;
}

bool OwnPhotos::takeOutcome(Result& result) {
    engine::photo_picker::Outcome outcome;
    if (engine::photo_picker::takeOutcome(outcome)) {
        result.made = outcome.made;
        result.cancelled = outcome.cancelled;
        result.failed = outcome.failed;
        result.photos = outcome.photos;
        result.used = outcome.used;
        result.slotsFilled = outcome.slotsFilled;
        result.refused = std::move(outcome.refused);
        return true;
    }
    const std::lock_guard lock(m_mutex);
    if (!m_ended) return false;
    m_ended = false;
    result = m_result;
    return true;
}

bool OwnPhotos::takeResult(Result& result) {
    if (!takeOutcome(result)) return false;
    if (m_thread.joinable()) m_thread.join();
    if (result.made) packageChanged();
    const int levels = result.made ? corvana::format::kLevels : 0;
    engine::EventLog::instance().write("import",
                                       "\"photos\":" + std::to_string(result.photos) +
                                           ",\"levels\":" + std::to_string(levels) +
                                           ",\"refused\":" + std::to_string(result.refused.size()));
    return true;
}
