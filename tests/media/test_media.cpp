// The pack's pictures, sounds, music and particles: generation, determinism and the check.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "TempDir.h"
#include "media/generate.h"
#include "media/media.h"
#include "media/mp3.h"
#include "media/pictures.h"
#include "media/sounds.h"

namespace fs = std::filesystem;
using namespace corvana::pack;

namespace {

using corvana::pack::testing::TempDir;

// A file that cannot be opened reads as empty, with no error. A comparison of two missing files
// would therefore pass, so callers that compare contents check for emptiness first.
std::vector<char> bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces whatever the file held. The stream is a temporary, so it is closed and flushed by the
// end of the statement, and a check run right after reads the whole text.
void writeText(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

// Plain substring search within single messages, so a test can give just the start of a fault and
// need not know its full wording.
bool mentions(const std::vector<std::string>& errors, const std::string& text) {
    return std::any_of(errors.begin(), errors.end(),
                       [&](const std::string& e) { return e.find(text) != std::string::npos; });
}

}  // namespace

TEST(MediaPack, GeneratesEveryFileTheGameNamesAndPassesItsCheck) {
    TempDir dir("full");
    std::vector<std::string> errors;
    ASSERT_TRUE(generateMedia(dir.path(), 7, 4, errors)) << errors.front();
    checkMedia(dir.path(), errors);
    // The streamed message is evaluated only when the expectation fails, which here means the list
    // has at least one entry, so front() is valid.
    EXPECT_TRUE(errors.empty()) << errors.front();

    // A sample across the kinds of file. For the numbered avatars and tracks it takes the first
    // and the last, which catches a series that starts or stops one off.
    for (const char* name :
         {"star.png", "licon.png", "ph1.png", "ph30.png", "click.mp3", "spotwrong.mp3",
          "bgmusic1.mp3", "bgmusic15.mp3", "snow.plist", "best.plist"}) {
        EXPECT_TRUE(fs::is_regular_file(dir.path() / name)) << name;
    }
    // Sizes the layouts rely on.
    struct Size {
        const char* name;
        int width, height;
    };
    for (const Size& s : {Size{"licon.png", 150, 150}, Size{"star.png", 44, 44},
                          Size{"starbig.png", 180, 180}, Size{"dialogBox.png", 420, 260},
                          Size{"dialogButton.png", 140, 50}, Size{"ph12.png", 200, 200}}) {
        media::PngFacts facts;
        // readPng returns the fault as text and an empty string on success; facts is filled on the
        // way, so the sizes below mean something only if this holds.
        EXPECT_EQ(media::readPng(dir.path() / s.name, facts), "") << s.name;
        EXPECT_EQ(facts.width, s.width) << s.name;
        EXPECT_EQ(facts.height, s.height) << s.name;
    }
}

TEST(MediaPack, SameSeedGivesTheSameBytesWhateverTheThreadCount) {
    // The sample mixes pictures, a particle definition, an effect and music, as each could depend
    // on thread order in its own way. ph7.png and bgmusic3.mp3 are made again below with another
    // seed.
    const std::vector<std::string> sample = {"star.png",  "ph7.png",          "snow.plist",
                                             "spark.png", "win.mp3",          "bgmusic3.mp3",
                                             "ph22.png",  "scratchcircle.png"};
    TempDir one("one");
    TempDir three("three");
    TempDir other("other");
    std::vector<std::string> errors;
    ASSERT_TRUE(media::generateMediaFiles(one.path(), 7, 1, sample, errors));
    // Same seed as above with three threads instead of one: the files may be finished in another
    // order, but their contents must not depend on it.
    ASSERT_TRUE(media::generateMediaFiles(three.path(), 7, 3, sample, errors));
    ASSERT_TRUE(media::generateMediaFiles(other.path(), 8, 3, {"ph7.png", "bgmusic3.mp3"}, errors));
    for (const std::string& name : sample) {
        const std::vector<char> bytes = bytesOf(one.path() / name);
        // Without this, a file missing from both folders would count as equal, since both reads
        // would give empty vectors.
        EXPECT_FALSE(bytes.empty()) << name;
        EXPECT_EQ(bytes, bytesOf(three.path() / name)) << name;
    }
    // The seed reaches the generated parts.
    EXPECT_NE(bytesOf(one.path() / "ph7.png"), bytesOf(other.path() / "ph7.png"));
    EXPECT_NE(bytesOf(one.path() / "bgmusic3.mp3"), bytesOf(other.path() / "bgmusic3.mp3"));
}

TEST(MediaPack, UnknownNamesAreFaults) {
    TempDir dir("unknown");
    std::vector<std::string> errors;
    // An unknown name makes the whole call return false and is named in the errors, so a misspelt
    // file cannot go unnoticed.
    EXPECT_FALSE(media::generateMediaFiles(dir.path(), 7, 1, {"nosuch.png"}, errors));
    EXPECT_TRUE(mentions(errors, "nosuch.png"));
}

TEST(MediaCheck, ReportsMissingGarbageAndTruncatedFilesByName) {
    TempDir dir("faults");
    std::vector<std::string> errors;
    // Only these five files exist at first, so level.png and bgmusic9.mp3 are among the missing
    // ones expected below. win.mp3 and spark.png start out valid and are spoiled later.
    ASSERT_TRUE(media::generateMediaFiles(
        dir.path(), 7, 2, {"star.png", "click.mp3", "win.mp3", "best.plist", "spark.png"}, errors));
    writeText(dir.path() / "clock.png", "this is not a picture");
    writeText(dir.path() / "ph3.png", "");
    // A cut-off MP3: the header of its first frame and nothing after.
    const std::vector<char> mp3 = bytesOf(dir.path() / "win.mp3");
    writeText(dir.path() / "win.mp3", std::string(mp3.begin(), mp3.begin() + 200));
    // Long enough not to fail for its size alone, but no byte is 0xFF, so there is no frame sync
    // to find anywhere in it.
    writeText(dir.path() / "bgmusic2.mp3", std::string(5000, 'x'));
    // A particle definition that names no texture, and one whose texture is garbage.
    writeText(dir.path() / "snow.plist",
              "<plist><dict><key>maxParticles</key><integer>5</integer></dict></plist>");
    // best.plist itself stays as generated. Only the texture it names is spoiled, and the fault
    // must be listed under the definition that uses it.
    writeText(dir.path() / "spark.png", "garbage");
    // Pictures that decode but cannot serve: a dark picture the game tints, and a veil window
    // whose middle is not clear.
    const std::string dark =
        "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 10 10'>"
        "<rect width='10' height='10' fill='#402010'/></svg>";
    ASSERT_EQ(media::rasterizeSvg(dark, 44, 44, dir.path() / "starbig.png"), "");
    const std::string white =
        "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 10 10'>"
        "<rect width='10' height='10' fill='#ffffff'/></svg>";
    // The picture is 160 by 160 and so already square; its opaque white middle is what has to trip
    // the check.
    ASSERT_EQ(media::rasterizeSvg(white, 160, 160, dir.path() / "scratchcircle.png"), "");
    ASSERT_EQ(media::rasterizeSvg(dark, 80, 80, dir.path() / "home.png"), "");

    checkMedia(dir.path(), errors);
    for (const char* fault :
         {"level.png: missing", "clock.png: not a PNG", "ph3.png: not a PNG", "win.mp3: not an MP3",
          "bgmusic2.mp3: not an MP3", "bgmusic9.mp3: missing", "snow.plist: no number",
          "best.plist: texture spark.png not a PNG", "starbig.png: too dark",
          "scratchcircle.png: needs to be square"}) {
        EXPECT_TRUE(mentions(errors, fault)) << fault;
    }
    // A dark picture the game does not tint is fine.
    for (const char* fine : {"star.png", "click.mp3", "home.png"}) {
        // The search is by substring, but "star.png" does not occur in "starbig.png", so the fault
        // expected for the big star does not count against the small one.
        EXPECT_FALSE(mentions(errors, fine)) << fine;
    }
}

TEST(MediaCheck, ReadsParticleDefinitionsAsTheGameDoes) {
    TempDir dir("particles");
    std::vector<std::string> errors;
    ASSERT_TRUE(media::generateMediaFiles(
        dir.path(), 7, 2, {"snow.plist", "best.plist", "snowflake.png", "spark.png"}, errors));
    // Adds keys to a generated definition and leaves the rest as it was, so the faults found come
    // from the added values alone.
    auto spoil = [&](const char* name, const std::string& extra) {
        const std::vector<char> bytes = bytesOf(dir.path() / name);
        std::string text(bytes.begin(), bytes.end());
        // The last closing tag belongs to the outermost dictionary, so the extra keys land behind
        // all the generated ones. If the tag were absent, rfind would give npos and insert would
        // throw.
        text.insert(text.rfind("</dict>"), extra);
        writeText(dir.path() / name, text);
    };
    // Later keys win: the game's reader takes the last of a repeated key.
    spoil("best.plist",
          "<key>emitterType</key><real>1e20</real>"
          "<key>blendFuncDestination</key><real>1e20</real>");
    // The variance has to be zero as well: with a spread around 0 some particles could still get a
    // positive life. The huge emission rate does not help when each particle dies at birth.
    spoil("snow.plist",
          "<key>particleLifespan</key><real>0</real>"
          "<key>particleLifespanVariance</key><real>0</real>"
          "<key>emissionRate</key><real>1e10</real>");
    checkMedia(dir.path(), errors);
    // Both values are expected in one message, in this order. 1e20 is beyond even a 64-bit
    // integer, which ends near 9.2e18, so it has to be caught before any conversion to a whole
    // number.
    EXPECT_TRUE(mentions(errors,
                         "best.plist: values out of range: emitterType=1e20 "
                         "blendFuncDestination=1e20"));
    EXPECT_TRUE(mentions(errors, "snow.plist: no particle lives (particleLifespan 0)"));
}

TEST(Mp3, PlayingTimeComesFromTheFrames) {
    // As many samples as the rate per second, so exactly one second of sound.
    synth::Samples second(synth::kSampleRate);
    for (std::size_t i = 0; i < second.size(); ++i) {
        second[i] = static_cast<float>(0.5 * std::sin(2 * M_PI * 440.0 * i / synth::kSampleRate));
    }
    std::vector<std::uint8_t> mp3 = media::encodeMp3(second, 64);
    ASSERT_FALSE(mp3.empty());
    // LAME pads by up to two frames (52 ms) at the ends.
    EXPECT_NEAR(media::mp3Seconds(mp3), 1.0, 0.06);

    // An ID3v2 tag in front is skipped by its size.
    std::vector<std::uint8_t> tagged = {'I', 'D', '3', 4, 0, 0, 0, 0, 0, 20};
    // The size field in a tag header counts only what follows the ten header bytes: 10 + 20 = 30
    // bytes before the first frame.
    tagged.resize(30, 0);
    tagged.insert(tagged.end(), mp3.begin(), mp3.end());
    EXPECT_DOUBLE_EQ(media::mp3Seconds(tagged), media::mp3Seconds(mp3));

    EXPECT_EQ(media::mp3Seconds({}), 0.0);
    // The first 300 bytes alone count as no playing time at all, not as a fraction of a second.
    EXPECT_EQ(media::mp3Seconds(std::vector<std::uint8_t>(mp3.begin(), mp3.begin() + 300)), 0.0);
    // Each position here looks like a frame sync, which is eleven set bits, but the bit rate and
    // sample rate fields are then invalid. A reader that trusted the sync alone would find frames.
    EXPECT_EQ(media::mp3Seconds(std::vector<std::uint8_t>(4000, 0xFF)), 0.0);
}

TEST(Avatars, ThirtyDistinctFacesForASeed) {
    const std::vector<std::string> faces = media::avatarSvgs(3);
    ASSERT_EQ(faces.size(), 30u);
    // A set drops duplicates, so it keeps 30 entries only if no two faces share the same text.
    EXPECT_EQ(std::set<std::string>(faces.begin(), faces.end()).size(), 30u);
    EXPECT_EQ(faces, media::avatarSvgs(3));
    EXPECT_NE(faces, media::avatarSvgs(4));
}

namespace {

// While levelOf runs, rms holds the sum of squares; it becomes the root mean square only at the
// end.
struct Level {
    double peak = 0.0;
    double rms = 0.0;
    bool finite = true;
};

Level levelOf(const synth::Samples& s) {
    Level l;
    for (float v : s) {
        // Tracked separately because std::max keeps the old peak when compared with a NaN, so a
        // broken sample would not show in the peak.
        l.finite = l.finite && std::isfinite(v);
        l.peak = std::max(l.peak, static_cast<double>(std::abs(v)));
        l.rms += static_cast<double>(v) * v;
    }
    // Samples 0.3 and -0.4 give a sum of 0.25 and sqrt(0.25 / 2) = 0.354. An empty sound gives 0
    // instead of a division by zero.
    l.rms = s.empty() ? 0.0 : std::sqrt(l.rms / s.size());
    return l;
}

// Zero crossings per second over the part louder than a tenth of the peak: a rough pitch.
double crossingRate(const synth::Samples& s) {
    // Both ends are trimmed while samples stay below 0.08, so a quiet tail does not thin out the
    // rate. Quiet stretches between louder ones remain.
    std::size_t begin = 0;
    std::size_t end = s.size();
    while (begin < end && std::abs(s[begin]) < 0.08f) ++begin;
    while (end > begin && std::abs(s[end - 1]) < 0.08f) --end;
    int crossings = 0;
    // Zero counts as not negative, so a sample of exactly 0 between two positive ones adds no
    // crossing.
    for (std::size_t i = begin + 1; i < end; ++i) crossings += (s[i - 1] < 0) != (s[i] < 0);
    // A wave crosses zero twice per cycle, hence the halving: one second at 440 Hz has about 880
    // crossings and gives about 440. A sound that never reaches 0.08 gives 0.
    return end > begin ? crossings / 2.0 / ((end - begin) / double(synth::kSampleRate)) : 0.0;
}

}  // namespace

TEST(Effects, EachHasTheLengthAndRegisterOfItsMoment) {
    struct Expect {
        const char* name;
        double maxSeconds;
        double minRate, maxRate;  // crossings per second
    };
    const Expect table[] = {
        {"click.mp3", 0.1, 3000, 20000},     // a short high tick
        {"spotright.mp3", 1.0, 1500, 8000},  // a bright chime
        {"spotwrong.mp3", 0.5, 50, 300},     // a low buzz
        {"win.mp3", 1.2, 500, 8000},        {"bonusup.mp3", 0.5, 800, 3000},
        {"usehint.mp3", 1.0, 2000, 12000},  {"best.mp3", 2.0, 300, 3000},
        {"turnpage.mp3", 0.6, 300, 5000},   {"warn.mp3", 0.8, 500, 1200},
        {"ah.mp3", 1.5, 150, 500},
    };
    // A new effect without a row here fails at once instead of going untested.
    ASSERT_EQ(std::size(table), media::effectNames().size());
    for (const Expect& e : table) {
        const synth::Samples s = media::renderEffect(e.name);
        ASSERT_FALSE(s.empty()) << e.name;
        const Level l = levelOf(s);
        EXPECT_TRUE(l.finite) << e.name;
        EXPECT_LE(s.size(), e.maxSeconds * synth::kSampleRate) << e.name;
        EXPECT_LT(l.peak, 0.95) << e.name;  // headroom for the encoder
        // One loudness for all: a buzzer must not shout over a chime.
        EXPECT_GT(l.rms, 0.1) << e.name;
        // From 0.1 to 0.21 is a factor of about two, so any two effects stay within some 6 dB of
        // each other.
        EXPECT_LT(l.rms, 0.21) << e.name;
        // The sound starts at once: a tap must not feel late.
        const auto onset =
            std::find_if(s.begin(), s.end(), [](float v) { return std::abs(v) > 0.05f; });
        // A fiftieth of a second, or 20 ms. If no sample passes 0.05, onset is the end and the
        // distance is the whole length.
        EXPECT_LT(onset - s.begin(), synth::kSampleRate / 50) << e.name;
        const double rate = crossingRate(s);
        EXPECT_GE(rate, e.minRate) << e.name;
        EXPECT_LE(rate, e.maxRate) << e.name;
    }
    EXPECT_TRUE(media::renderEffect("nosuch.mp3").empty());
}

class BackgroundTrack : public ::testing::TestWithParam<int> {};

// Runs once per track number, with seed 1 throughout. The last expectation compares a track with
// its successor, the final one wrapping round to track 1.
TEST_P(BackgroundTrack, IsACalmTuneOfFortyFiveToNinetySeconds) {
    const synth::Samples s = media::composeTrack(1, GetParam());
    const double seconds = static_cast<double>(s.size()) / synth::kSampleRate;
    EXPECT_GE(seconds, 45.0);
    EXPECT_LE(seconds, 90.0);
    const Level l = levelOf(s);
    EXPECT_TRUE(l.finite);
    EXPECT_LT(l.peak, 0.95);
    EXPECT_GT(l.rms, 0.05);  // music all the way, not a blip in silence
    // It fades to silence rather than stopping mid-note.
    EXPECT_LT(levelOf(synth::Samples(s.end() - 2205, s.end())).peak, 0.05);
    // Every ten seconds has something playing.
    for (std::size_t at = 0; at + 441000 <= s.size(); at += 441000) {
        // Windows of 441000 samples are ten seconds each; a remainder shorter than that is not
        // looked at here. A 45 second track gets four windows.
        EXPECT_GT(levelOf(synth::Samples(s.begin() + at, s.begin() + at + 441000)).rms, 0.02)
            << "at " << at / synth::kSampleRate << " s";
    }
    // Another track is another tune.
    EXPECT_NE(s, media::composeTrack(1, GetParam() % media::kMusicTracks + 1));
}

// Range leaves out its end, so the + 1 is what brings in the last track.
INSTANTIATE_TEST_SUITE_P(AllTracks, BackgroundTrack, ::testing::Range(1, media::kMusicTracks + 1));
