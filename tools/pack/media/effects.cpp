// Each effect is shaped for its moment in the game; they share the synth and one loudness.
#include <cmath>
#include <string>
#include <vector>

#include "media/sounds.h"

namespace corvana::pack::media {
namespace {

// Synthesises the short game sounds and names the sound files. A function per effect mixes tones
// into its own sample buffer, and kEffects ties each function to a file name. renderEffect looks a
// name up there, runs the function and levels the result, so the gains inside an effect only set
// the balance between its own parts. The buffers are local to each call, which lets several
// effects be rendered on different threads.
constexpr double kLoudest = 0.2;  // RMS

using synth::Samples;
using synth::Tone;
using synth::Wave;

// A bell-like partial stack: FM sine with a fast-fading bright edge.
Tone bell(double frequency, double length, double gain) {
    Tone t;
    t.frequency = frequency;
    t.length = length;
    t.attack = 0.002;
    t.decay = length * 0.5;
    t.sustain = 0.0;
    t.release = 0.15;
    t.gain = gain;
    t.fmRatio = 3.5;
    t.fmIndex = 1.6;
    t.fmDecay = 9.0;
    return t;
}

Samples click() {
    Samples s;
    // bell would give a decay of 0.015 s and a release of 0.15 s, five times the tick's own
    // length, so both are shortened to keep the click dry.
    Tone tick = bell(2400.0, 0.03, 0.6);
    tick.decay = 0.008;
    tick.release = 0.01;
    synth::addTone(s, 0.0, tick);
    Tone snap;
    snap.wave = Wave::Noise;
    snap.length = 0.012;
    snap.attack = 0.0005;
    snap.decay = 0.004;
    snap.sustain = 0.0;
    snap.release = 0.005;
    snap.gain = 0.3;
    snap.cutoff = 6000.0;
    synth::addTone(s, 0.0, snap);
    return s;
}

Samples spotRight() {
    Samples s;
    // The second note enters 0.07 s later and seven semitones higher, a rising fifth, while the
    // first still sounds. The reverb goes on after both so they share one tail.
    synth::addTone(s, 0.0, bell(synth::midiToHz(88), 0.5, 0.5));    // E6
    synth::addTone(s, 0.07, bell(synth::midiToHz(95), 0.6, 0.45));  // B6
    synth::addReverb(s, 0.6, 0.2);
    return s;
}

Samples spotWrong() {
    Samples s;
    // Two tones 5 Hz apart beat against each other, which gives the buzz its roughness. Both slide
    // down by 15 percent, to 83.3 and about 87.6 Hz, while the filter closes from 900 to 400 Hz.
    for (double pitch : {98.0, 103.0}) {
        Tone buzz;
        buzz.wave = Wave::Square;
        buzz.frequency = pitch;
        buzz.slideTo = pitch * 0.85;
        buzz.length = 0.28;
        buzz.attack = 0.01;
        buzz.decay = 0.3;
        buzz.sustain = 0.5;
        buzz.release = 0.08;
        buzz.gain = 0.35;
        buzz.cutoff = 900.0;
        buzz.cutoffEnd = 400.0;
        synth::addTone(s, 0.0, buzz);
    }
    return s;
}

Samples win() {
    Samples s;
    const int notes[] = {72, 76, 79, 84};  // C E G C, rising
    for (int i = 0; i < 4; ++i) {
        // Each pluck is softer than the one before, 0.7, 0.6, 0.5 and 0.4, so the rising run does
        // not get shriller. The quiet bell doubles it an octave up.
        synth::addPluck(s, i * 0.1, synth::midiToHz(notes[i]), 0.7 - i * 0.1, 0.6, 0.7, 11 + i);
        synth::addTone(s, i * 0.1, bell(synth::midiToHz(notes[i] + 12), 0.3, 0.12));
    }
    synth::addReverb(s, 0.8, 0.25);
    return s;
}

Samples bonusUp() {
    Samples s;
    Tone blip;
    blip.wave = Wave::Square;
    blip.attack = 0.002;
    blip.sustain = 0.8;
    blip.decay = 0.1;
    blip.gain = 0.3;
    blip.cutoff = 5000.0;
    blip.frequency = synth::midiToHz(83);  // B5
    blip.length = 0.07;
    blip.release = 0.01;
    synth::addTone(s, 0.0, blip);
    // The same Tone is reused: wave, attack, gain and cutoff carry over from the first note, and
    // only what is set again here differs. The second note starts at 0.075 s, just after the first
    // one's 0.07 s length.
    blip.frequency = synth::midiToHz(88);  // E6
    blip.length = 0.22;
    blip.decay = 0.12;
    blip.sustain = 0.0;
    blip.release = 0.08;
    synth::addTone(s, 0.075, blip);
    return s;
}

Samples useHint() {
    Samples s;
    const int notes[] = {84, 88, 91, 96, 100, 103};
    for (int i = 0; i < 6; ++i) {
        // Notes start 0.055 s apart but last 0.25 s, so neighbours overlap into a shimmer instead
        // of sounding as separate steps.
        synth::addTone(s, i * 0.055, bell(synth::midiToHz(notes[i]), 0.25, 0.3));
    }
    Tone shimmer;
    shimmer.wave = Wave::Noise;
    shimmer.length = 0.35;
    shimmer.attack = 0.1;
    shimmer.decay = 0.2;
    shimmer.sustain = 0.0;
    shimmer.release = 0.1;
    shimmer.gain = 0.05;
    shimmer.cutoff = 12000.0;
    shimmer.noiseSeed = 7;
    synth::addTone(s, 0.0, shimmer);
    // Echo comes before reverb so that the repeats are reverberated too.
    synth::addEcho(s, 0.11, 0.35, 0.4);
    synth::addReverb(s, 0.7, 0.2);
    return s;
}

Tone brass(double frequency, double length) {
    Tone t;
    t.wave = Wave::Saw;
    t.frequency = frequency;
    t.length = length;
    t.attack = 0.03;
    t.decay = 0.2;
    t.sustain = 0.7;
    t.release = 0.2;
    t.gain = 0.3;
    t.detuneCents = 6.0;
    t.cutoff = 3500.0;
    t.cutoffEnd = 1500.0;
    t.vibratoHz = 5.5;
    t.vibratoCents = 8.0;
    return t;
}

Samples best() {
    Samples s;
    const int lead[] = {67, 67, 67, 72};  // G G G, then a held C
    const double at[] = {0.0, 0.12, 0.24, 0.38};
    // Three short notes of 0.08 s lead in; the loop after them stacks C, E and G at 0.38 s as one
    // held chord.
    for (int i = 0; i < 3; ++i) synth::addTone(s, at[i], brass(synth::midiToHz(lead[i]), 0.08));
    for (int note : {72, 76, 79}) synth::addTone(s, at[3], brass(synth::midiToHz(note), 0.9));
    synth::addTone(s, at[3], bell(synth::midiToHz(96), 0.8, 0.1));
    synth::addReverb(s, 0.9, 0.25);
    return s;
}

Samples turnPage() {
    Samples s;
    Tone swish;
    swish.wave = Wave::Noise;
    swish.length = 0.22;
    swish.attack = 0.09;
    swish.decay = 0.1;
    swish.sustain = 0.3;
    swish.release = 0.12;
    swish.gain = 0.6;
    // The filter opens from 700 to 5000 Hz while the noise swells and fades, which makes it a
    // sweep rather than a hiss.
    swish.cutoff = 700.0;
    swish.cutoffEnd = 5000.0;
    swish.noiseSeed = 3;
    synth::addTone(s, 0.0, swish);
    return s;
}

Samples warn() {
    Samples s;
    Tone beep;
    beep.wave = Wave::Triangle;
    beep.length = 0.11;
    beep.attack = 0.005;
    beep.sustain = 0.9;
    beep.release = 0.03;
    beep.gain = 0.5;
    for (int i = 0; i < 4; ++i) {
        // Alternates 880, 660, 880, 660 Hz. With starts 0.15 s apart, a beep of 0.11 s and its
        // release of 0.03 s end before the next begins.
        beep.frequency = i % 2 == 0 ? 880.0 : 660.0;
        synth::addTone(s, i * 0.15, beep);
    }
    return s;
}

Samples ah() {
    Samples s;
    Tone voice;
    voice.wave = Wave::Saw;
    voice.frequency = synth::midiToHz(67);
    // Falls seven semitones over the note while the filter closes from 1800 to 500 Hz, so the
    // voice sinks and dulls together.
    voice.slideTo = synth::midiToHz(60);
    voice.length = 0.75;
    voice.attack = 0.05;
    voice.decay = 0.5;
    voice.sustain = 0.6;
    voice.release = 0.25;
    voice.gain = 0.4;
    voice.cutoff = 1800.0;
    voice.cutoffEnd = 500.0;
    voice.vibratoHz = 6.0;
    voice.vibratoCents = 30.0;
    synth::addTone(s, 0.0, voice);
    synth::addReverb(s, 0.7, 0.2);
    return s;
}

// file only views its text, so it must refer to something that outlives the table, as the string
// literals below do.
struct Effect {
    std::string_view file;
    Samples (*make)();
};

// The one list of effects: effectNames and renderEffect both read it, so an entry added here is
// also generated and checked by the code that goes through effectNames.
constexpr Effect kEffects[] = {{"click.mp3", click},
                               {"bonusup.mp3", bonusUp},
                               {"usehint.mp3", useHint},
                               {"win.mp3", win},
                               {"ah.mp3", ah},
                               {"best.mp3", best},
                               {"spotright.mp3", spotRight},
                               {"turnpage.mp3", turnPage},
                               {"warn.mp3", warn},
                               {"spotwrong.mp3", spotWrong}};

}  // namespace

const std::vector<std::string>& effectNames() {
    // Built once on first use, which C++ makes thread-safe for a local static, so the returned
    // reference stays valid until the program exits.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        for (const Effect& e : kEffects) list.emplace_back(e.file);
        return list;
    }();
    return names;
}

// Returns an empty buffer for a name not in kEffects.
synth::Samples renderEffect(std::string_view name) {
    for (const Effect& e : kEffects) {
        if (e.file != name) continue;
        Samples s = e.make();
        synth::padTo(s, static_cast<double>(s.size()) / synth::kSampleRate + 0.02);
        synth::normalize(s, 0.8);
        // Square and saw effects would sound far louder than chimes at one peak: cap the power.
        double power = 0.0;
        for (float v : s) power += static_cast<double>(v) * v;
        const double rms = std::sqrt(power / static_cast<double>(s.size()));
        // Scaling the peak scales the RMS equally, so the new peak is found by proportion. A sound
        // with RMS 0.4 at peak 0.8 is set to peak 0.8 * 0.2 / 0.4 = 0.4, which brings its RMS to
        // 0.2. Quieter sounds keep the 0.8 peak.
        if (rms > kLoudest) synth::normalize(s, 0.8 * kLoudest / rms);
        return s;
    }
    return {};
}

std::string musicName(int track) {
    return "bgmusic" + std::to_string(track) + ".mp3";
}

}  // namespace corvana::pack::media
