// A small synthesiser for the pack's sound effects and music: tones with envelopes, a plucked
// string, echo and reverb over mono 44.1 kHz float samples. Times are in seconds, pitches in Hz.
// Everything is deterministic: noise comes from a seed, never from a clock.
#pragma once

#include <cstdint>
#include <vector>

namespace corvana::pack::synth {

constexpr int kSampleRate = 44100;
using Samples = std::vector<float>;

enum class Wave { Sine, Triangle, Saw, Square, Noise };

struct Tone {
    Wave wave = Wave::Sine;
    double frequency = 440.0;
    double slideTo = 0.0;  // pitch reached at the end of `length` (exponential glide); 0 keeps it
    double length = 0.2;   // until the release begins
    double attack = 0.005;
    double decay = 0.1;  // time constant of the fall from full level to `sustain`
    double sustain = 0.6;
    double release = 0.1;
    double gain = 0.5;
    double detuneCents = 0.0;  // a second oscillator this far above, for width
    double cutoff = 0.0;       // two-pole low-pass; 0 leaves the tone open
    double cutoffEnd = 0.0;    // cutoff at the end of the tone; 0 keeps `cutoff`
    double fmRatio = 0.0;      // a sine modulator at this multiple of the pitch...
    double fmIndex = 0.0;      // ...this deep (radians)...
    double fmDecay = 0.0;      // ...fading by this rate per second
    double vibratoHz = 0.0;
    double vibratoCents = 0.0;
    std::uint32_t noiseSeed = 1;
};

/// Adds the tone into `mix` from `start` on, growing `mix` as needed.
void addTone(Samples& mix, double start, const Tone& tone);

/// A plucked string (Karplus-Strong). `brightness` 0..1: how long the high partials ring.
void addPluck(Samples& mix, double start, double frequency, double length, double gain,
              double brightness, std::uint32_t seed);

/// A feedback echo: each repeat `delay` later and `feedback` quieter, mixed in at `wet`.
void addEcho(Samples& mix, double delay, double feedback, double wet);

/// A small room (parallel combs into allpasses); `size` about 0.5..1.2.
void addReverb(Samples& mix, double size, double wet);

/// Scales so the loudest sample reaches `peak`; silence stays silence.
void normalize(Samples& mix, double peak);

/// A linear fade over the last `seconds`.
void fadeOut(Samples& mix, double seconds);

/// Makes `mix` at least `seconds` long.
void padTo(Samples& mix, double seconds);

/// Adds `source` scaled by `gain` into `mix`, growing it as needed.
void mixIn(Samples& mix, const Samples& source, double gain);

double midiToHz(double note);

}  // namespace corvana::pack::synth
