#include "engine/audio/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "engine/base/log.h"
#include "engine/director/director.h"
#include "engine/platform/event_log.h"
#include "engine/platform/file_utils.h"
#include "platform/device_files.h"

namespace engine {

namespace {

constexpr int kFrequency = 44100;
constexpr int kChannels = 2;
constexpr int kChunkSize = 2048;
// The silent device's thread sleeps two chunks' time between wakes, and closing it waits out
// that sleep (about 90 ms at the real size, a tenth of the launch): it mixes nothing, so small
// chunks cost nothing.
constexpr int kSilentChunkSize = 128;
// How often a track waiting for its file looks again (game seconds).
constexpr float kWaitingTrackCheck = 0.25f;
constexpr const char* kWaitingTrackKey = "audio.waitingTrack";

int mixerVolume(float volume) {
    return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * 128);
}

double now() {
    return Director::instance().totalTime();
}

}  // namespace

// Silent (headless, or no device could be opened): files still load through the "dummy"
// driver, so missing sounds are noticed and music lengths are real, but nothing is mixed and
// music runs on the game clock instead.
struct Audio::Impl {
    bool silent = true;
    bool mixerOpen = false;
    // Nothing is opened until the user's permission comes (a browser before the first gesture).
    bool awaitingPermission = false;
    std::map<std::string, Mix_Chunk*> chunks;
    std::set<std::string> reported;

    Mix_Music* music = nullptr;
    // A track asked for that cannot start yet: sound is not allowed yet, or its file is still
    // arriving. It counts as playing.
    std::string waitingTrack;
    std::string waitingPath;
    bool musicLoop = false;
    double musicLength = 0;
    double musicStart = 0;
    double pausedAt = -1;  // game time the music was paused at; negative when running
    double pausedTotal = 0;

    ~Impl() {
        Director::instance().scheduler().unschedule(this, kWaitingTrackKey);
        freeMusic();
        for (auto& entry : chunks) Mix_FreeChunk(entry.second);
        if (!mixerOpen) return;
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool openMixer(const char* driver, int chunkSize) {
        if (driver) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
        const bool initialised = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        // The override must not outlive this open: a later real init picks its own driver.
        if (driver) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        if (!initialised) return false;
        if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kChannels, chunkSize) == 0) {
            mixerOpen = true;
            return true;
        }
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }

    void open(bool headless) {
        silent = headless;
        if (!headless && openMixer(nullptr, kChunkSize)) return;
        if (!headless) log("audio: no device (%s), playing silently", SDL_GetError());
        silent = true;
        if (!openMixer("dummy", kSilentChunkSize))
            log("audio: cannot load sounds: %s", SDL_GetError());
    }

    // Logs a bad file once, so a retried missing track does not flood the log.
    void report(const std::string& file) {
        if (reported.insert(file).second) {
            log("audio: cannot load [%s]: %s", file.c_str(), Mix_GetError());
        }
    }

    Mix_Chunk* chunk(const std::string& file) {
        const auto found = chunks.find(file);
        if (found != chunks.end()) return found->second;
        if (!mixerOpen) return nullptr;
        Mix_Chunk* loaded = Mix_LoadWAV(FileUtils::instance().fullPath(file).c_str());
        if (!loaded) {
            report(file);
            return nullptr;
        }
        chunks[file] = loaded;
        return loaded;
    }

    // Loads and starts a track; one asked for before sound is allowed, or whose file is still
    // arriving, waits instead.
    void begin(const std::string& file) {
        waitingTrack.clear();
        // Asking for the path starts the file's download where it needs one.
        const std::string path = FileUtils::instance().fullPath(file);
        if (awaitingPermission) {
            waitingTrack = file;
            return;
        }
        if (!mixerOpen || start(file, path)) return;
        if (platform::packageFileArriving(file)) {
            waitForFile(file, path);
        } else {
            report(file);
        }
    }

    // False when the file does not load.
    bool start(const std::string& file, const std::string& path) {
        music = Mix_LoadMUS(path.c_str());
        if (!music) return false;
        musicLength = std::max(0.0, Mix_MusicDuration(music));
        musicStart = now();
        pausedAt = -1;
        pausedTotal = 0;
        // SDL_mixer plays a track once for 1 loop, forever for -1.
        if (!silent && Mix_PlayMusic(music, musicLoop ? -1 : 1) != 0) report(file);
        return true;
    }

    void waitForFile(const std::string& file, const std::string& path) {
        waitingTrack = file;
        waitingPath = path;
        Director::instance().scheduler().schedule(
            this, kWaitingTrackKey, [this](float) { retryWaitingTrack(); }, kWaitingTrackCheck);
    }

    // Once the download ended the track starts, or is told missing once. The path, not the
    // name, is opened: asking for the name again would start another download.
    void retryWaitingTrack() {
        if (pausedAt >= 0 || platform::packageFileArriving(waitingTrack)) return;
        const std::string file = std::exchange(waitingTrack, {});
        Director::instance().scheduler().unschedule(this, kWaitingTrackKey);
        if (!start(file, waitingPath)) report(file);
    }

    void forgetMusic() {
        waitingTrack.clear();
        Director::instance().scheduler().unschedule(this, kWaitingTrackKey);
        freeMusic();
    }

    void freeMusic() {
        if (!music) return;
        Mix_HaltMusic();
        Mix_FreeMusic(music);
        music = nullptr;
    }

    double elapsed() const {
        const double end = pausedAt >= 0 ? pausedAt : now();
        return std::max(0.0, end - musicStart - pausedTotal);
    }

    bool musicPlaying() const {
        if (!waitingTrack.empty()) return true;
        if (!music) return false;
        if (!silent) return Mix_PlayingMusic() != 0;
        return musicLoop || elapsed() < musicLength;
    }
};

Audio& Audio::instance() {
    static Audio audio;
    return audio;
}

void Audio::init(bool headless) {
    if (m_impl && !m_impl->awaitingPermission && m_headless == headless) return;
    // A track that was waiting goes on waiting, or starts, on what opens now.
    const std::string waiting = m_impl ? m_impl->waitingTrack : std::string();
    const bool loop = m_impl && m_impl->musicLoop;
    shutdown();
    m_headless = headless;
    m_impl = new Impl;
    m_impl->open(headless);
    setEffectsVolume(m_effectsVolume);
    setMusicVolume(m_musicVolume);
    if (waiting.empty()) return;
    m_impl->musicLoop = loop;
    m_impl->begin(waiting);
}

void Audio::waitForPermission() {
    if (m_impl && m_impl->awaitingPermission) return;
    shutdown();
    m_headless = true;
    m_impl = new Impl;
    m_impl->awaitingPermission = true;
}

void Audio::ensureOpen() {
    if (!m_impl) init(m_headless);
}

void Audio::shutdown() {
    delete m_impl;
    m_impl = nullptr;
}

void Audio::preloadEffect(const std::string& file) {
    ensureOpen();
    m_impl->chunk(file);
}

void Audio::playEffect(const std::string& file) {
    ensureOpen();
    m_record.push_back("effect " + file);
    EventLog::instance().write("effect", "\"file\":" + EventLog::quote(file));
    Mix_Chunk* chunk = m_impl->chunk(file);
    if (chunk && !m_impl->silent) Mix_PlayChannel(-1, chunk, 0);
}

void Audio::stopAllEffects() {
    ensureOpen();
    m_record.push_back("stop effects");
    EventLog::instance().write("effect", "\"action\":\"stop\"");
    if (!m_impl->silent) Mix_HaltChannel(-1);
}

void Audio::setEffectsVolume(float volume) {
    m_effectsVolume = std::clamp(volume, 0.0f, 1.0f);
    if (m_impl && m_impl->mixerOpen) Mix_Volume(-1, mixerVolume(m_effectsVolume));
}

void Audio::playMusic(const std::string& file, bool loop) {
    ensureOpen();
    m_record.push_back("music " + file);
    EventLog::instance().write("music", "\"file\":" + EventLog::quote(file));
    Impl& impl = *m_impl;
    impl.forgetMusic();
    impl.musicLoop = loop;
    impl.pausedAt = -1;
    impl.begin(file);
}

bool Audio::isMusicPlaying() const {
    return m_impl && m_impl->musicPlaying();
}

void Audio::pauseMusic() {
    ensureOpen();
    m_record.push_back("music pause");
    EventLog::instance().write("music", "\"action\":\"pause\"");
    Impl& impl = *m_impl;
    if ((!impl.music && impl.waitingTrack.empty()) || impl.pausedAt >= 0) return;
    impl.pausedAt = now();
    if (impl.music && !impl.silent) Mix_PauseMusic();
}

void Audio::resumeMusic() {
    ensureOpen();
    m_record.push_back("music resume");
    EventLog::instance().write("music", "\"action\":\"resume\"");
    Impl& impl = *m_impl;
    if (impl.pausedAt < 0) return;
    impl.pausedTotal += std::max(0.0, now() - impl.pausedAt);
    impl.pausedAt = -1;
    if (impl.music && !impl.silent) Mix_ResumeMusic();
}

void Audio::stopMusic() {
    ensureOpen();
    m_record.push_back("music stop");
    EventLog::instance().write("music", "\"action\":\"stop\"");
    m_impl->forgetMusic();
}

void Audio::setMusicVolume(float volume) {
    m_musicVolume = std::clamp(volume, 0.0f, 1.0f);
    if (m_impl && m_impl->mixerOpen) Mix_VolumeMusic(mixerVolume(m_musicVolume));
}

}  // namespace engine
