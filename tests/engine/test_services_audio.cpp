// Audio, headless unless said otherwise: what was asked is recorded and logged, music runs for the
// track's real length on the game clock, and bad files are silence with one log line each.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>

#include "engine/audio/audio.h"
#include "engine/platform/event_log.h"
#include "engine/platform/file_utils.h"
#include "engine/testing/harness.h"
#include "services_support.h"
#include "test_design.h"

using engine::Audio;
using engine::testing::Harness;
using services_test::LogCapture;
using services_test::TempDir;

namespace {

// Drives the shared Audio object through a Google Test fixture and checks its request record, its
// log lines and whether music counts as playing. The suite builds a two-second tone once, has lame
// encode it to MP3 and leaves it beside a garbage file in a temporary folder, which serves as the
// package folder. Time moves by the harness's advance, not by waiting. Audio and the package
// folder are shared by the whole process, so SetUp goes headless and clears what an earlier test
// left, and TearDown puts the old package folder back.
constexpr double kToneSeconds = 2.0;

// A mono 16-bit PCM sine: enough for lame to make a track of a known length.
void writeTone(const std::string& path, double seconds) {
    constexpr std::uint32_t kRate = 22050;
    const auto samples = static_cast<std::uint32_t>(seconds * kRate);
    std::ofstream out(path, std::ios::binary);
    // The bytes go out in memory order, and RIFF wants the lowest byte first, so this relies on a
    // little-endian host.
    const auto put32 = [&out](std::uint32_t v) { out.write(reinterpret_cast<char*>(&v), 4); };
    const auto put16 = [&out](std::uint16_t v) { out.write(reinterpret_cast<char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first eight bytes: 36 bytes of headers plus two bytes a
    // sample. Two seconds make 44100 samples, so 36 + 88200 = 88236.
    put32(36 + samples * 2);
    out.write("WAVEfmt ", 8);
    put32(16);
    put16(1);
    put16(1);
    put32(kRate);
    put32(kRate * 2);
    put16(2);
    put16(16);
    out.write("data", 4);
    put32(samples * 2);
    for (std::uint32_t i = 0; i < samples; ++i) {
        // The cast to a signed type comes first because turning a negative double straight into an
        // unsigned type is undefined. The amplitude of 8000 stays well inside the 16-bit range.
        put16(static_cast<std::uint16_t>(static_cast<std::int16_t>(
            8000 * std::sin(2 * M_PI * 440 * i / static_cast<double>(kRate)))));
    }
}

class AudioPlayer : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        s_dir = new TempDir;
        writeTone(*s_dir / "tone.wav", kToneSeconds);
        const std::string command =
            "lame --quiet -b 64 '" + (*s_dir / "tone.wav") + "' '" + (*s_dir / "tone.mp3") + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        // This file exists and has content, so it fails in another way than a missing name does.
        services_test::writeFile(*s_dir / "garbage.mp3", std::string(4096, '\x13'));
    }
    static void TearDownTestSuite() {
        delete s_dir;
        s_dir = nullptr;
    }

    void SetUp() override {
        m_oldPackage = engine::FileUtils::instance().packageDir();
        engine::FileUtils::instance().setPackageDir(s_dir->path());
        m_audio.init(true);
        // Music is stopped before the record is cleared, because a stop can itself add "music
        // stop" to the record.
        m_audio.stopMusic();
        m_audio.clearRecord();
    }
    void TearDown() override {
        m_audio.stopMusic();
        m_audio.clearRecord();
        engine::FileUtils::instance().setPackageDir(m_oldPackage);
    }

    static TempDir* s_dir;
    Harness m_harness{kTestDesign};
    Audio& m_audio = Audio::instance();
    std::string m_oldPackage;
};

TempDir* AudioPlayer::s_dir = nullptr;

TEST_F(AudioPlayer, RecordsEveryRequestInOrderAndLogsEvents) {
    const std::string eventsPath = *s_dir / "audio-events.jsonl";
    ASSERT_TRUE(engine::EventLog::instance().open(eventsPath));
    m_audio.preloadEffect("tone.mp3");
    m_audio.playEffect("tone.mp3");
    m_audio.playMusic("tone.mp3");
    m_audio.pauseMusic();
    m_audio.resumeMusic();
    m_audio.stopAllEffects();
    m_audio.stopMusic();
    // Closing here also keeps the stopMusic in TearDown out of the file.
    engine::EventLog::instance().close();

    // Seven calls leave six entries: the preload is not recorded.
    const std::vector<std::string> expected = {"effect tone.mp3", "music tone.mp3", "music pause",
                                               "music resume",    "stop effects",   "music stop"};
    EXPECT_EQ(m_audio.record(), expected);
    const std::string events = services_test::readFile(eventsPath);
    for (const char* member :
         {R"("type":"effect","file":"tone.mp3")", R"("type":"music","file":"tone.mp3")",
          R"("type":"music","action":"pause")", R"("type":"music","action":"resume")",
          R"("type":"effect","action":"stop")", R"("type":"music","action":"stop")"}) {
        EXPECT_NE(events.find(member), std::string::npos) << member << "\n" << events;
    }
}

TEST_F(AudioPlayer, MusicPlaysForTheTracksLengthOnTheGameClock) {
    m_audio.playMusic("tone.mp3");
    EXPECT_TRUE(m_audio.isMusicPlaying());
    // The checks fall at 1.8 and 2.2 seconds of a 2.0 second track, which leaves room for encoder
    // padding and for the size of a clock step.
    m_harness.advance(static_cast<float>(kToneSeconds) - 0.2f);
    EXPECT_TRUE(m_audio.isMusicPlaying());
    m_harness.advance(0.4f);
    EXPECT_FALSE(m_audio.isMusicPlaying());
}

TEST_F(AudioPlayer, PausedMusicDoesNotAdvance) {
    m_audio.playMusic("tone.mp3");
    m_harness.advance(1.0f);
    m_audio.pauseMusic();
    m_harness.advance(10.0f);
    EXPECT_TRUE(m_audio.isMusicPlaying());
    m_audio.resumeMusic();
    // One second was played before the pause, so this reaches 1.8 seconds of the track and the
    // next step 2.2. Had the ten paused seconds counted, the music would be over by now.
    m_harness.advance(static_cast<float>(kToneSeconds) - 1.2f);
    EXPECT_TRUE(m_audio.isMusicPlaying());
    m_harness.advance(0.4f);
    EXPECT_FALSE(m_audio.isMusicPlaying());
}

TEST_F(AudioPlayer, StopAndLoopEndTheTrackOrKeepItGoing) {
    m_audio.playMusic("tone.mp3", true);
    m_harness.advance(static_cast<float>(kToneSeconds) * 3);
    EXPECT_TRUE(m_audio.isMusicPlaying());
    m_audio.stopMusic();
    EXPECT_FALSE(m_audio.isMusicPlaying());
}

TEST_F(AudioPlayer, BadFilesAreSilenceWithOneLogLineEach) {
    LogCapture logs;
    for (int attempt = 0; attempt < 3; ++attempt) {
        m_audio.playEffect("missing.mp3");
        m_audio.playMusic("garbage.mp3");
        EXPECT_FALSE(m_audio.isMusicPlaying());
        m_audio.playMusic("missing-track.mp3");
        EXPECT_FALSE(m_audio.isMusicPlaying());
    }
    // Nine requests name three different bad files. One line a file makes three; one line a
    // request would make nine.
    EXPECT_EQ(logs.lines().size(), 3u);
    // Still recorded: the record is what was asked, not what could be played.
    EXPECT_EQ(m_audio.record().size(), 9u);
}

TEST_F(AudioPlayer, VolumesAreClampedToTheUnitRange) {
    m_audio.setEffectsVolume(0.6f);
    EXPECT_FLOAT_EQ(m_audio.effectsVolume(), 0.6f);
    m_audio.setEffectsVolume(-1);
    EXPECT_FLOAT_EQ(m_audio.effectsVolume(), 0);
    m_audio.setMusicVolume(3);
    EXPECT_FLOAT_EQ(m_audio.musicVolume(), 1);
}

// As in a browser before the first touch: nothing opens, and a track asked for waits (counting as
// playing, so the game asks for no other) until the device opens, then plays from its start.
TEST_F(AudioPlayer, BeforePermissionATrackWaitsAndStartsWithTheDevice) {
    LogCapture logs;
    m_audio.waitForPermission();
    m_audio.playEffect("tone.mp3");
    m_audio.playMusic("tone.mp3");
    // Six seconds pass with nothing open. The track must use up none of its two seconds meanwhile,
    // or it would be over soon after the device opens.
    m_harness.advance(static_cast<float>(kToneSeconds) * 3);
    EXPECT_TRUE(m_audio.isMusicPlaying());

    m_audio.init(true);
    m_harness.advance(static_cast<float>(kToneSeconds) - 0.2f);
    EXPECT_TRUE(m_audio.isMusicPlaying());
    m_harness.advance(0.4f);
    EXPECT_FALSE(m_audio.isMusicPlaying());
    EXPECT_TRUE(logs.lines().empty());
    const std::vector<std::string> expected = {"effect tone.mp3", "music tone.mp3"};
    EXPECT_EQ(m_audio.record(), expected);
}

TEST_F(AudioPlayer, BeforePermissionAMissingTrackIsToldOnceTheDeviceOpens) {
    LogCapture logs;
    m_audio.waitForPermission();
    m_audio.playMusic("missing-track.mp3");
    m_audio.pauseMusic();
    m_audio.resumeMusic();
    EXPECT_TRUE(m_audio.isMusicPlaying());
    EXPECT_TRUE(logs.lines().empty());
    m_audio.init(true);
    EXPECT_FALSE(m_audio.isMusicPlaying());
    // The test of bad files asks for this same name, so when both run in one process, what was
    // already logged must not carry over to this test.
    EXPECT_EQ(logs.lines().size(), 1u);
}

// With a device (SDL's dummy one here) the mixer itself plays: same record, real state.
TEST_F(AudioPlayer, ADeviceMixerPlaysPausesAndStops) {
    // SDL reads this variable when it opens audio, so it has to be set before init(false).
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    m_audio.init(false);
    EXPECT_FALSE(m_audio.isHeadless());
    m_audio.playEffect("tone.mp3");
    m_audio.playMusic("tone.mp3");
    EXPECT_TRUE(m_audio.isMusicPlaying());
    m_audio.pauseMusic();
    EXPECT_TRUE(m_audio.isMusicPlaying());
    m_audio.resumeMusic();
    m_audio.stopAllEffects();
    m_audio.stopMusic();
    EXPECT_FALSE(m_audio.isMusicPlaying());
    EXPECT_EQ(m_audio.record().size(), 6u);
    m_audio.init(true);
    EXPECT_TRUE(m_audio.isHeadless());
}

}  // namespace
