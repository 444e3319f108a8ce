// Sound effects (cached chunks) and background music (unlooped) on SDL2_mixer. Headless, no
// device is opened, but every call is recorded and music reports playing for its real length.
// A missing sound is silence and one log line. A track whose file is still arriving (in a
// browser, large files come in the background) waits for it and then starts; meanwhile it
// counts as playing, so the game does not ask for another.
#pragma once

#include <string>
#include <vector>

namespace engine {

class Audio {
  public:
    static Audio& instance();

    /// Opens the device (or not, headless). Safe to call again.
    void init(bool headless);
    /// Opens nothing until init(false): a browser lets a page sound only from the user's first
    /// touch, key or click. Effects meanwhile are silent; a track asked for waits (counting as
    /// playing) and starts with the device.
    void waitForPermission();
    void shutdown();
    bool isHeadless() const { return m_headless; }

    void preloadEffect(const std::string& file);
    void playEffect(const std::string& file);
    void stopAllEffects();
    void setEffectsVolume(float volume);  // 0..1
    float effectsVolume() const { return m_effectsVolume; }

    void playMusic(const std::string& file, bool loop = false);
    bool isMusicPlaying() const;
    void pauseMusic();
    void resumeMusic();
    void stopMusic();
    void setMusicVolume(float volume);  // 0..1
    float musicVolume() const { return m_musicVolume; }

    /// What was asked of the player, in order: "effect click.mp3", "music bgmusic3.mp3",
    /// "music stop", "music pause", "music resume", "stop effects".
    const std::vector<std::string>& record() const { return m_record; }
    void clearRecord() { m_record.clear(); }

  private:
    Audio() = default;
    /// Every call but init opens what the last init asked for, if nothing is open yet.
    void ensureOpen();
    struct Impl;
    bool m_headless = true;
    float m_effectsVolume = 1;
    float m_musicVolume = 1;
    std::vector<std::string> m_record;
    Impl* m_impl = nullptr;
};

}  // namespace engine
