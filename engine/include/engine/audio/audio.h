// Sound effects (cached chunks) and background music (unlooped) on SDL2_mixer. Headless, no
// device is opened, but every call is recorded and music reports playing for its real length.
// A missing sound is silence and one log line.
#pragma once

#include <string>
#include <vector>

namespace engine {

class Audio {
  public:
    static Audio& instance();

    /// Opens the device (or not, headless). Safe to call again.
    void init(bool headless);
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
    struct Impl;
    bool m_headless = true;
    float m_effectsVolume = 1;
    float m_musicVolume = 1;
    std::vector<std::string> m_record;
    Impl* m_impl = nullptr;
};

}  // namespace engine
