// "Your photos": the package a player makes from their own photos, number 16 after the pack's
// 15. On the desktop the import runs in a thread while the game draws; where the platform picks
// and imports photos itself (a browser's page, in a worker), the game follows its reports. Either
// writes the whole package into the package's folder, which the engine searches before the pack;
// an import that is cancelled or fails leaves the package that was there. Its progress belongs
// to the photos it was made of: a package made anew starts afresh.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "AssetNames.h"
#include "engine/platform/photo_picker.h"

class OwnPhotos {
  public:
    static constexpr int kWorld = corvana::format::kOwnPhotosPackage;
    /// Photos a package wants at least, so no level shows one photo twice.
    static constexpr int kFewestPhotos = corvana::format::kImages;

    using Progress = engine::photo_picker::Progress;
    struct Result {
        bool made = false;
        bool cancelled = false;
        bool failed = false;  // the platform's fault stopped it, not the photos
        int photos = 0;       // files looked at
        int used = 0;         // photos the package shows
        int slotsFilled = 0;  // photo slots the photos filled, made or not
        std::vector<std::pair<std::string, std::string>> refused;  // file, reason
        /// Photos to add for a package (or, when one was made, so that no level shows a photo
        /// twice); 0 when none are missing.
        int morePhotosWanted() const;
    };

    static OwnPhotos& instance();
    OwnPhotos(const OwnPhotos&) = delete;
    OwnPhotos& operator=(const OwnPhotos&) = delete;
    ~OwnPhotos();

    /// Before the launch, for a host that keeps files elsewhere than in its writable folder
    /// (the browser keeps only its saved folder): the folder the package's folder goes in.
    static void keepIn(const std::string& folder);
    /// At launch: the engine finds the package's files first in its folder; a package that
    /// changed since its progress was kept (a crash right after an import) starts afresh. An
    /// import the platform begins opens the import's screen.
    void install();
    /// The package's folder, in the writable folder unless the host keeps files elsewhere.
    static std::string folder();
    /// Whether the platform's own picker chooses the photos (else they are dropped).
    static bool platformPicks() { return engine::photo_picker::available(); }
    /// Opens the platform's picker; its import starts once photos are chosen.
    static void choosePhotos() { engine::photo_picker::open(); }
    /// Whether a package was made (its data file is there).
    static bool exists();
    /// The file of the package's first photo, for its tile.
    static std::string firstPhotoName();

    /// Photos (a file or a folder of them) for the next import; several drops in a row make
    /// one import. Ignored while an import runs.
    void addPhotos(const std::string& path);
    const std::vector<std::string>& pendingPhotos() const { return m_pending; }
    void dropPending() { m_pending.clear(); }
    /// Starts the import of the photos added; false when there are none or one runs.
    bool start();
    /// Asks the running import to stop; it ends soon after, leaving the old package.
    void cancel();
    bool isRunning() const { return m_running || engine::photo_picker::running(); }
    Progress progress() const;
    /// On the main thread: true once an import ended, with what it made. A package made is in
    /// place by then, its progress reset and the pictures shown of the old one forgotten.
    bool takeResult(Result& result);

  private:
    OwnPhotos() = default;
    /// The ended import's result, from the platform's import or the thread.
    bool takeOutcome(Result& result);
    void run(std::string photos);
    void packageChanged();

    std::vector<std::string> m_pending;
    std::thread m_thread;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_cancel{false};
    mutable std::mutex m_mutex;  // guards what the thread reports
    Progress m_progress;
    Result m_result;
    bool m_ended = false;
};
