// Background tracks: a key, a mode, a tempo and two chord progressions per track, a melody
// built from repeated phrases (A A' B A'...), chords, bass and sometimes a soft shaker, mixed
// with echo and a little room. Each track draws from its own random stream.
#include <algorithm>
#include <array>
#include <cmath>

#include "Rng.h"
#include "media/sounds.h"

namespace corvana::pack::media {
namespace {

using synth::Samples;
using synth::Tone;
using synth::Wave;

// Each scale degree d in 0..6 indexes steps, which gives semitones above the tonic. Progressions
// use the same degrees as chord roots. A mode needs at least two progressions, because planTrack
// draws an A and a different B from the list.
struct Mode {
    std::array<int, 7> steps;
    std::vector<std::array<int, 4>> progressions;  // scale degrees, one chord a bar
};

// The order matters: planTrack takes entry 0 half the time and otherwise one of entries 1 to 3.
// The table is static, so the Mode pointer kept in a Plan stays valid.
const std::array<Mode, 4>& modes() {
    static const std::array<Mode, 4> kModes = {{
        {{0, 2, 4, 5, 7, 9, 11},  // major
         {{0, 4, 5, 3},
          {5, 3, 0, 4},
          {0, 5, 3, 4},
          {0, 3, 5, 4},
          {1, 4, 0, 5},
          {3, 4, 2, 5},
          {0, 2, 3, 4},
          {3, 0, 3, 4}}},
        {{0, 2, 4, 5, 7, 9, 10},  // mixolydian
         {{0, 6, 3, 0}, {0, 3, 6, 3}, {0, 4, 6, 3}, {3, 6, 0, 0}}},
        {{0, 2, 3, 5, 7, 9, 10},  // dorian
         {{0, 3, 0, 3}, {0, 2, 3, 0}, {0, 6, 3, 4}, {0, 3, 6, 0}}},
        {{0, 2, 3, 5, 7, 8, 10},  // natural minor
         {{0, 5, 2, 6}, {0, 3, 5, 4}, {0, 6, 5, 6}, {5, 6, 0, 0}, {0, 5, 3, 6}}},
    }};
    return kModes;
}

// Rhythms of one bar in eighth notes.
const std::vector<std::vector<int>>& barRhythms(int beats) {
    // Every row must add up to eight eighths, as in 3+1+2+2. phrase() starts each bar at a fixed
    // beat, so a longer row would run into the next bar and a shorter one would leave a hole.
    static const std::vector<std::vector<int>> kFour = {
        {2, 2, 2, 2}, {3, 1, 2, 2}, {2, 1, 1, 4}, {4, 2, 2}, {1, 1, 2, 2, 2}, {2, 2, 4}, {3, 3, 2}};
    // Three beats a bar, so these rows add up to six eighths.
    static const std::vector<std::vector<int>> kThree = {
        {2, 2, 2}, {3, 1, 2}, {4, 2}, {2, 4}, {1, 1, 2, 2}};
    return beats == 4 ? kFour : kThree;
}

const std::vector<std::vector<int>>& endingRhythms(int beats) {
    // These fill a bar just as the ordinary rhythms do, but have at most three notes, so a phrase
    // comes to rest in its fourth bar.
    static const std::vector<std::vector<int>> kFour = {{4, 4}, {2, 6}, {8}, {2, 2, 4}};
    static const std::vector<std::vector<int>> kThree = {{6}, {2, 4}, {4, 2}};
    return beats == 4 ? kFour : kThree;
}

struct Note {
    // Times are in beats, not seconds; composeTrack multiplies them by Plan::beat when it plays
    // the phrase.
    double beat;    // from the phrase's start
    double beats;   // length
    int degree;     // scale degree above the bass root; <0 is a rest
    double accent;  // 1 on the bar's first note, softer after
};

struct Plan {
    int root = 57;  // MIDI note of the tonic in the bass register
    int beats = 4;
    double beat = 0.7;  // seconds
    const Mode* mode = nullptr;
    int melodyVoice = 0;
    int chordStyle = 0;
    bool shaker = false;
    std::array<int, 4> progressionA{};
    std::array<int, 4> progressionB{};
};

// Turns a scale degree of any octave into a MIDI note. Subtracting 6 before dividing rounds
// negative degrees down, so the index into steps stays in 0..6: degree -1 gives octave -1 and step
// 6. With root 57 in major, degree 9 gives octave 1 and step 2, so 57 + 12 + 4 = 73.
int pitchOf(const Plan& plan, int degree) {
    const int octave = degree >= 0 ? degree / 7 : (degree - 6) / 7;
    return plan.root + 12 * octave + plan.mode->steps[degree - 7 * octave];
}

// Compares modulo an octave, so root, third and fifth count in any register. The second % is
// needed because C++ keeps the sign of a negative remainder: degree 13 against chord 14 gives -1,
// which becomes 6 and is no chord tone.
bool isChordTone(int degree, int chord) {
    const int interval = ((degree - chord) % 7 + 7) % 7;
    return interval == 0 || interval == 2 || interval == 4;
}

// A four-bar phrase between degrees 7 and 18: from an octave over the bass root up an octave
// and a half, above the chords' middle.
std::vector<Note> phrase(Rng& rng, const Plan& plan, const std::array<int, 4>& chords,
                         bool endOnTonic) {
    // endOnTonic must not affect how many random draws are made: composeTrack runs this twice from
    // equal generator states and relies on getting the same notes up to the last one.
    const auto& rhythms = barRhythms(plan.beats);
    const std::vector<int>& first = rhythms[rng.between(0, static_cast<int>(rhythms.size()) - 1)];
    const std::vector<int>& second = rhythms[rng.between(0, static_cast<int>(rhythms.size()) - 1)];
    const auto& endings = endingRhythms(plan.beats);
    const std::vector<int>& last = endings[rng.between(0, static_cast<int>(endings.size()) - 1)];
    // The third bar reuses the first bar's rhythm, which makes the phrase hang together even
    // though its pitches are drawn afresh.
    const std::vector<int>* bars[4] = {&first, &second, &first, &last};

    std::vector<Note> notes;
    int degree = 11 + 2 * rng.between(0, 2);
    int direction = rng.chance(0.5) ? 1 : -1;
    for (int bar = 0; bar < 4; ++bar) {
        double at = bar * plan.beats;
        const int chord = chords[bar] + 14;
        for (std::size_t i = 0; i < bars[bar]->size(); ++i) {
            const double length = (*bars[bar])[i] * 0.5;
            const bool lastNote = bar == 3 && i + 1 == bars[bar]->size();
            if (lastNote) {
                // The loops shift the target by octaves until it lies within three degrees of the
                // melody, so the close comes without a leap. For chord root 18 and a melody at 11,
                // the difference of 7 brings the target down to 11.
                int target = endOnTonic ? 14 : chord;
                while (target - degree > 3) target -= 7;
                while (degree - target > 3) target += 7;
                degree = std::clamp(target, 7, 18);
            } else if (i == 0) {
                // Strong beats land on the nearest chord tone, up or down.
                int best = degree;
                // Seven neighbouring degrees cover each step of the scale once, so this range
                // holds all three chord tones and the search cannot come up empty.
                for (int d = -3; d <= 3; ++d) {
                    if (isChordTone(degree + d, chord) &&
                        (best == degree || std::abs(d) < std::abs(best - degree) ||
                         (std::abs(d) == std::abs(best - degree) && rng.chance(0.5)))) {
                        best = degree + d;
                    }
                }
                degree = best;
            } else {
                // Half the draws move one degree along the current direction; the rest skip a
                // degree, repeat the note or step back, one in six each.
                static constexpr int kSteps[] = {1, 1, 1, 2, 0, -1};
                degree += direction * kSteps[rng.between(0, 5)];
                if (rng.chance(0.25)) direction = -direction;
            }
            // Turning round near the limits keeps the walk from sticking to the edge, where the
            // clamp alone would repeat the same note.
            if (degree > 17) direction = -1;
            if (degree < 8) direction = 1;
            degree = std::clamp(degree, 7, 18);
            // A rest hides the note but leaves degree untouched, so the line carries on from the
            // silent pitch. A bar's first note and the phrase's last are never rests.
            const bool rest = !lastNote && i > 0 && rng.chance(0.08);
            notes.push_back({at, length, rest ? -1 : degree, i == 0 ? 1.0 : 0.8});
            at += length;
        }
    }
    return notes;
}

void playMelodyNote(Samples& bus, const Plan& plan, double start, double seconds, int degree,
                    double accent, int voice, std::uint32_t seed) {
    // The melody gets no octave shift here: its degrees start at 7, so they already lie at least
    // an octave above the root.
    const double hz = synth::midiToHz(pitchOf(plan, degree));
    switch (voice) {
        case 0: {  // soft electric piano
            Tone t;
            t.frequency = hz;
            t.length = seconds;
            t.attack = 0.004;
            t.decay = 0.6;
            t.sustain = 0.25;
            t.release = 0.35;
            t.gain = 0.35 * accent;
            t.fmRatio = 1.0;
            t.fmIndex = 1.2;
            t.fmDecay = 3.0;
            synth::addTone(bus, start, t);
            break;
        }
        case 1:  // nylon-ish pluck
            synth::addPluck(bus, start, hz, seconds + 0.3, 0.45 * accent, 0.55, seed);
            break;
        case 2: {  // breathy flute
            Tone t;
            t.frequency = hz;
            t.length = seconds;
            t.attack = 0.06;
            t.decay = 0.4;
            t.sustain = 0.7;
            t.release = 0.2;
            t.gain = 0.3 * accent;
            t.vibratoHz = 4.8;
            t.vibratoCents = 9.0;
            synth::addTone(bus, start, t);
            // Copying the tone gives the noise the same envelope, and its cutoff follows the
            // pitch. Its gain ignores the accent, so the breath stays equally faint on loud and
            // soft notes.
            Tone breath = t;
            breath.wave = Wave::Noise;
            breath.gain = 0.015;
            breath.cutoff = hz * 3;
            breath.vibratoCents = 0.0;
            breath.noiseSeed = seed;
            synth::addTone(bus, start, breath);
            break;
        }
        default: {  // music box
            Tone t;
            t.frequency = hz;
            t.length = seconds + 0.4;
            t.attack = 0.002;
            t.decay = 0.5;
            t.sustain = 0.0;
            t.release = 0.3;
            t.gain = 0.28 * accent;
            // A ratio that is not whole puts the FM sidebands off the harmonic series, which makes
            // the metallic ring. With no sustain, the note dies away by its decay however long it
            // is.
            t.fmRatio = 3.5;
            t.fmIndex = 0.9;
            t.fmDecay = 6.0;
            synth::addTone(bus, start, t);
            break;
        }
    }
}

// Chord tones in the middle register, voiced closest to the chord before.
std::array<int, 3> voicing(const Plan& plan, int chord, const std::array<int, 3>& previous) {
    // Tries three inversions in two octaves and keeps the one whose voices move the fewest
    // semitones in total; a tie keeps the earlier candidate. In major with root 57, going from
    // chord 4 at 76, 80, 83 to chord 0 picks 76, 81, 85, a distance of 0 + 1 + 2 = 3, over root
    // position at 69, 73, 76, a distance of 21.
    std::array<int, 3> best{};
    int bestDistance = 1 << 30;
    for (int inversion = 0; inversion < 3; ++inversion) {
        for (int octave = 0; octave <= 1; ++octave) {
            std::array<int, 3> v{};
            for (int k = 0; k < 3; ++k) {
                const int degree =
                    chord + 2 * ((k + inversion) % 3) + 7 * (octave + (k + inversion) / 3);
                v[k] = pitchOf(plan, degree) + 12;
            }
            std::sort(v.begin(), v.end());
            int distance = 0;
            for (int k = 0; k < 3; ++k) distance += std::abs(v[k] - previous[k]);
            if (v[0] < plan.root + 7) distance += 24;  // keep clear of the bass
            if (distance < bestDistance) {
                bestDistance = distance;
                best = v;
            }
        }
    }
    return best;
}

void playChordBar(Samples& bus, const Plan& plan, double start, const std::array<int, 3>& chord,
                  std::uint32_t seed) {
    const double bar = plan.beats * plan.beat;
    if (plan.chordStyle == 0) {  // warm pad
        for (int note : chord) {
            Tone t;
            t.wave = Wave::Saw;
            t.frequency = synth::midiToHz(note);
            t.length = bar;
            // The 0.7 s release runs past the bar line while the next chord takes 0.5 s to swell,
            // so the pads cross-fade instead of leaving a dip.
            t.attack = 0.5;
            t.decay = 1.0;
            t.sustain = 0.8;
            t.release = 0.7;
            t.gain = 0.09;
            t.detuneCents = 9.0;
            t.cutoff = 1400.0;
            t.cutoffEnd = 700.0;
            synth::addTone(bus, start, t);
        }
        return;
    }
    // Broken chords in eighths, plucked or on a soft piano.
    static constexpr int kPattern[] = {0, 1, 2, 1, 0, 2, 1, 2};
    // The pattern indexes the sorted voicing, 0 being the lowest note. A bar of three beats uses
    // just its first six entries.
    for (int i = 0; i < plan.beats * 2; ++i) {
        const double hz = synth::midiToHz(chord[kPattern[i % 8]]);
        const double at = start + i * plan.beat * 0.5;
        if (plan.chordStyle == 1) {
            // Up to eight consecutive seeds go into a bar, fewer than the gap composeTrack leaves
            // before the next seed it hands out, so no two plucks share one.
            synth::addPluck(bus, at, hz, plan.beat * 0.9, 0.2, 0.4, seed + i);
        } else {
            Tone t;
            t.frequency = hz;
            t.length = plan.beat * 0.5;
            t.attack = 0.004;
            t.decay = 0.4;
            t.sustain = 0.2;
            t.release = 0.4;
            t.gain = 0.13;
            t.fmRatio = 1.0;
            t.fmIndex = 0.8;
            t.fmDecay = 4.0;
            synth::addTone(bus, at, t);
        }
    }
}

void playBassBar(Samples& bus, const Plan& plan, double start, int chord) {
    Tone t;
    t.wave = Wave::Triangle;
    t.attack = 0.01;
    t.decay = 0.5;
    t.sustain = 0.5;
    t.release = 0.35;
    t.gain = 0.3;
    t.cutoff = 700.0;
    // Bass notes stay in the octave and a half below the root's register.
    auto low = [&](int degree) {
        // The result lies between root - 15 and root - 4. With root 57 in major, degree 4 gives 64
        // - 12 = 52 and stays, while degree 8 gives 71 - 12 = 59 and drops another octave to 47.
        int note = pitchOf(plan, degree) - 12;
        while (note > plan.root - 4) note -= 12;
        return note;
    };
    t.frequency = synth::midiToHz(low(chord));
    if (plan.beats == 4) {
        t.length = plan.beat * 1.9;
        synth::addTone(bus, start, t);
        // The fifth of the chord answers on the third beat. A length of 1.9 beats lets each note
        // begin its release just before the next starts.
        t.frequency = synth::midiToHz(low(chord + 4));
        synth::addTone(bus, start + 2 * plan.beat, t);
    } else {
        t.length = plan.beat * 2.7;
        synth::addTone(bus, start, t);
    }
}

void playShakerBar(Samples& bus, const Plan& plan, double start, std::uint32_t seed) {
    Tone t;
    t.wave = Wave::Noise;
    t.length = 0.02;
    t.attack = 0.003;
    t.decay = 0.02;
    t.sustain = 0.0;
    t.release = 0.03;
    t.cutoff = 9000.0;
    for (int i = 0; i < plan.beats * 2; ++i) {
        // Odd eighths fall between the beats and are the louder ones, which gives the shaker its
        // lilt.
        t.gain = i % 2 == 0 ? 0.05 : 0.09;
        t.noiseSeed = seed + i;
        synth::addTone(bus, start + i * plan.beat * 0.5, t);
    }
}

// The order of the draws is part of the result: adding, removing or moving one changes every later
// choice, and the phrases too, since composeTrack goes on with the same generator.
Plan planTrack(Rng& rng) {
    Plan plan;
    plan.root = 50 + rng.between(0, 9);
    plan.beats = rng.chance(0.25) ? 3 : 4;
    plan.beat = 60.0 / rng.range(plan.beats == 3 ? 84.0 : 68.0, plan.beats == 3 ? 108.0 : 90.0);
    plan.mode = &modes()[rng.chance(0.5) ? 0 : rng.between(1, 3)];
    const auto& progressions = plan.mode->progressions;
    const int count = static_cast<int>(progressions.size());
    const int a = rng.between(0, count - 1);
    // An offset of 1 to count - 1 can never lead back to a: with four progressions, a = 3 and
    // offset 2 give b = 1.
    const int b = (a + rng.between(1, count - 1)) % count;
    plan.progressionA = progressions[a];
    plan.progressionB = progressions[b];
    plan.melodyVoice = rng.between(0, 3);
    plan.chordStyle = rng.between(0, 2);
    plan.shaker = rng.chance(0.4);
    return plan;
}

}  // namespace

synth::Samples composeTrack(std::uint32_t seed, int track) {
    Rng rng({seed, 0x6d75736963ull, static_cast<std::uint64_t>(track)});
    const Plan plan = planTrack(rng);
    const double bar = plan.beats * plan.beat;
    constexpr double kTail = 3.0;
    // Intro and outro bars around phrases of four bars; 45 to 90 seconds in all.
    auto seconds = [&](int phrases) { return (3 + 4 * phrases) * bar + kTail; };
    // Bars of 3.2 s and a target of 70 s give (67 / 3.2 - 3) / 4 = 4.48, so four phrases and 63.8
    // s. The loops then correct extremes. They cannot undo each other, since a phrase lasts at
    // most about 14 s and the window is 41 s wide.
    int phrases = std::max(2, static_cast<int>(((rng.range(55.0, 80.0) - kTail) / bar - 3) / 4));
    while (seconds(phrases) > 88.0) --phrases;
    while (seconds(phrases) < 47.0) ++phrases;

    // A' is A with a full close: the same draws, only the last note goes home.
    Rng answer = rng;
    // The copy above has to be taken before this call moves rng on; taken later, A' would be a
    // different tune.
    const std::vector<Note> phraseA = phrase(rng, plan, plan.progressionA, false);
    const std::vector<Note> phraseA2 = phrase(answer, plan, plan.progressionA, true);
    const std::vector<Note> phraseB = phrase(rng, plan, plan.progressionB, false);

    Samples melody;
    Samples chords;
    Samples bass;
    Samples shaker;
    std::array<int, 3> voiced = {plan.root + 12, plan.root + 16, plan.root + 19};
    std::uint32_t noteSeed = seed ^ static_cast<std::uint32_t>(track * 7919);
    // Bars must be played in time order, because voiced and noteSeed carry over from each bar to
    // the next.
    auto playBar = [&](int barIndex, int chord) {
        const double start = barIndex * bar;
        voiced = voicing(plan, chord, voiced);
        playChordBar(chords, plan, start, voiced, noteSeed += 13);
        playBassBar(bass, plan, start, chord);
        if (plan.shaker) playShakerBar(shaker, plan, start, noteSeed += 17);
    };

    playBar(0, plan.progressionA[0]);
    playBar(1, plan.progressionA[3]);
    for (int p = 0; p < phrases; ++p) {
        const bool isB = p % 4 == 2;
        const bool last = p + 1 == phrases;
        // Phrases run A A' B A' and repeat. A closing phrase that would be A becomes A', so five
        // phrases give A A' B A' A'.
        const std::vector<Note>& notes = isB ? phraseB : (last || p % 2 == 1 ? phraseA2 : phraseA);
        const std::array<int, 4>& progression = isB ? plan.progressionB : plan.progressionA;
        const int firstBar = 2 + 4 * p;
        for (int b = 0; b < 4; ++b) playBar(firstBar + b, progression[b]);
        // The B phrase changes colour: the next voice carries it.
        const int voice = isB ? (plan.melodyVoice + 1) % 4 : plan.melodyVoice;
        for (const Note& note : notes) {
            if (note.degree < 0) continue;
            playMelodyNote(melody, plan, firstBar * bar + note.beat * plan.beat,
                           note.beats * plan.beat * 0.95, note.degree, note.accent, voice,
                           noteSeed += 29);
        }
    }
    // Outro: the tonic, held.
    const int outroBar = 2 + 4 * phrases;
    voiced = voicing(plan, 0, voiced);
    // Called directly rather than through playBar, so the last bar has no shaker.
    playChordBar(chords, plan, outroBar * bar, voiced, noteSeed += 13);
    playBassBar(bass, plan, outroBar * bar, 0);
    playMelodyNote(melody, plan, outroBar * bar, bar, 14, 1.0, plan.melodyVoice, noteSeed + 31);

    const double length = seconds(phrases);
    // The shaker bus may still be empty here; padding brings all four to the full length before
    // effects and mixing.
    for (Samples* bus : {&melody, &chords, &bass, &shaker}) synth::padTo(*bus, length);
    // The echo is applied before mixing so that it repeats the melody alone, three quarters of a
    // beat later.
    synth::addEcho(melody, plan.beat * 0.75, 0.3, 0.25);
    Samples mix;
    synth::mixIn(mix, melody, 1.0);
    synth::mixIn(mix, chords, 0.8);
    // Reverb comes before bass and shaker are added, which keeps those two dry and the low end
    // clear.
    synth::addReverb(mix, 1.0, 0.18);
    synth::mixIn(mix, bass, 0.8);
    synth::mixIn(mix, shaker, 0.7);
    // Cutting to the exact length first makes the fade end on the track's last sample; normalising
    // last sets the level from the faded mix.
    mix.resize(static_cast<std::size_t>(length * synth::kSampleRate));
    synth::fadeOut(mix, kTail);
    synth::normalize(mix, 0.85);
    return mix;
}

}  // namespace corvana::pack::media
