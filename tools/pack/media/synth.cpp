/*
 * Renders sounds by adding float samples into a buffer that the caller owns. addTone runs one or
 * two oscillators through an optional filter and an envelope, while addPluck recirculates a short
 * noise burst; both grow the buffer to fit what they add. The echo and reverb keep its length, so
 * their tails are cut at the end unless padTo has made room first. Nothing limits the samples
 * while they add up, so normalize belongs after the last addition and effect.
 */
#include "media/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace corvana::pack::synth {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Smooths the step of a saw or square so high notes do not alias into hiss.
double polyBlep(double phase, double step) {
    // `phase` is in cycles and `step` is its advance per sample. Just after the wrap the result
    // climbs from -1 to 0, just before it from 0 to 1. Subtracted from a saw, this brings both
    // sides of the jump to 0.
    if (phase < step) {
        const double t = phase / step;
        return t + t - t * t - 1.0;
    }
    if (phase > 1.0 - step) {
        const double t = (phase - 1.0) / step;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// sin(2π · cycles) from a table: the synth spends most of its time here.
double sineOf(double cycles) {
    static constexpr int kSize = 4096;
    static const std::vector<double> kTable = [] {
        // One entry more than kSize, so interpolating in the last slot, 4095, can still read its
        // right neighbour.
        std::vector<double> table(kSize + 1);
        for (int i = 0; i <= kSize; ++i) table[i] = std::sin(kTwoPi * i / kSize);
        return table;
    }();
    const double at = (cycles - std::floor(cycles)) * kSize;
    const int i = static_cast<int>(at);
    return kTable[i] + (kTable[i + 1] - kTable[i]) * (at - i);
}

class Noise {
  public:
    // Xorshift cannot leave state 0, so a zero seed is swapped for a fixed non-zero one.
    explicit Noise(std::uint32_t seed) : m_state(seed ? seed : 0x9e3779b9u) {}
    double next() {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return static_cast<double>(m_state) / 2147483648.0 - 1.0;
    }

  private:
    std::uint32_t m_state;
};

class Oscillator {
  public:
    double next(Wave wave, double step, double fm, Noise& noise) {
        double value = 0.0;
        switch (wave) {
            case Wave::Sine:
                value = sineOf(m_phase + fm);
                break;
            case Wave::Triangle:
                value = 4.0 * std::abs(m_phase - 0.5) - 1.0;
                break;
            case Wave::Saw:
                value = 2.0 * m_phase - 1.0 - polyBlep(m_phase, step);
                break;
            case Wave::Square: {
                // The square also jumps halfway through the cycle: `half` is the phase measured
                // from that falling edge, and its correction has the opposite sign.
                const double half = std::fmod(m_phase + 0.5, 1.0);
                value =
                    (m_phase < 0.5 ? 1.0 : -1.0) + polyBlep(m_phase, step) - polyBlep(half, step);
                break;
            }
            case Wave::Noise:
                value = noise.next();
                break;
        }
        m_phase += step;
        m_phase -= std::floor(m_phase);
        return value;
    }

  private:
    double m_phase = 0.0;
};

// ADSR level, advanced one sample at a time: exponential falls by multiplication, not exp().
class Envelope {
  public:
    // Keeps a reference to the tone, which must outlive the envelope. The attack counts as part of
    // `length`: 0.005 s takes 220.5 samples of the held part.
    explicit Envelope(const Tone& tone)
        : m_tone(tone),
          m_attackSamples(tone.attack * kSampleRate),
          m_heldSamples(tone.length * kSampleRate),
          m_releaseSamples(tone.release * kSampleRate),
          m_fallStep(tone.decay > 0.0 ? std::exp(-1.0 / (tone.decay * kSampleRate)) : 0.0),
          m_releaseStep(std::exp(-4.0 / std::max(1.0, m_releaseSamples))) {}

    double next() {
        const double n = m_index++;
        if (n < m_heldSamples) {
            if (n < m_attackSamples) {
                m_level = n / m_attackSamples;
            } else {
                // m_fall starts at 1, so the fall begins at full level. With sustain 0.6 the level
                // is about 0.75 after one decay time; with decay 0 the sustain level comes one
                // sample later.
                m_level = m_tone.sustain + (1.0 - m_tone.sustain) * m_fall;
                m_fall *= m_fallStep;
            }
            return m_level;
        }
        // m_level stays at the last held value from here on, so a tone cut off during its attack
        // is released from the level it had reached.
        if (m_releaseSamples <= 0.0) return 0.0;
        const double r = (n - m_heldSamples) / m_releaseSamples;
        m_releaseFall *= m_releaseStep;
        // The exponential alone would end near exp(-4), about 2 % of the level; the linear factor
        // takes it down to 0 without a click.
        return m_level * m_releaseFall * std::max(0.0, 1.0 - r);
    }

  private:
    const Tone& m_tone;
    double m_attackSamples;
    double m_heldSamples;
    double m_releaseSamples;
    double m_fallStep;
    double m_releaseStep;
    double m_index = 0.0;
    double m_level = 0.0;
    double m_fall = 1.0;
    double m_releaseFall = 1.0;
};

// Rounds to the nearest sample: 0.2 s is 8820. Negative times become 0, which keeps the cast to an
// unsigned type valid.
std::size_t indexOf(double seconds) {
    return static_cast<std::size_t>(std::max(0.0, std::round(seconds * kSampleRate)));
}

}  // namespace

double midiToHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

void padTo(Samples& mix, double seconds) {
    if (mix.size() < indexOf(seconds)) mix.resize(indexOf(seconds), 0.0f);
}

void mixIn(Samples& mix, const Samples& source, double gain) {
    if (mix.size() < source.size()) mix.resize(source.size(), 0.0f);
    for (std::size_t i = 0; i < source.size(); ++i) mix[i] += static_cast<float>(gain * source[i]);
}

void addTone(Samples& mix, double start, const Tone& tone) {
    const double total = tone.length + tone.release;
    const std::size_t first = indexOf(start);
    const std::size_t count = indexOf(total);
    if (mix.size() < first + count) mix.resize(first + count, 0.0f);

    Noise noise(tone.noiseSeed);
    Envelope envelope(tone);
    Oscillator main;
    Oscillator wide;
    double modPhase = 0.0;
    double low1 = 0.0;
    double low2 = 0.0;
    const double detune = std::pow(2.0, tone.detuneCents / 1200.0);
    // Glide, sweep and FM fade are exponential: one multiplication per sample each.
    double frequency = tone.frequency;
    // The glide spans `length` only, so the release holds the final pitch. From 440 to 880 Hz in
    // 0.2 s, each of 8820 samples multiplies by 2^(1/8820).
    const std::size_t glideSamples = indexOf(tone.length);
    const double glideStep =
        tone.slideTo > 0.0 && glideSamples > 0
            ? std::pow(tone.slideTo / tone.frequency, 1.0 / static_cast<double>(glideSamples))
            : 1.0;
    const double cutoffEnd = tone.cutoffEnd > 0.0 ? tone.cutoffEnd : tone.cutoff;
    double cutoff = tone.cutoff;
    // Unlike the glide, the sweep runs through the release as well, as `count` includes it.
    const double sweepStep =
        tone.cutoff > 0.0 ? std::pow(cutoffEnd / tone.cutoff, 1.0 / static_cast<double>(count))
                          : 1.0;
    double g = 0.0;
    double fmIndex = tone.fmIndex;
    const double fmStep = std::exp(-tone.fmDecay / kSampleRate);
    const double vibratoDepth = tone.vibratoCents / 1200.0 * std::numbers::ln2;
    const double vibratoStep = tone.vibratoHz / kSampleRate;
    for (std::size_t i = 0; i < count; ++i) {
        double hz = frequency;
        if (i < glideSamples) frequency *= glideStep;
        // Vibrato depths are a few cents: e^x is 1 + x to well under a cent.
        if (vibratoDepth > 0.0) hz *= 1.0 + vibratoDepth * sineOf(vibratoStep * i);
        const double step = hz / kSampleRate;
        double fm = 0.0;
        if (fmIndex > 1e-4) {
            // fmIndex is in radians and sineOf takes cycles, hence the division by 2π. The
            // modulator's step follows `hz`, so the ratio holds through glide and vibrato.
            fm = fmIndex / kTwoPi * sineOf(modPhase);
            fmIndex *= fmStep;
            modPhase += step * tone.fmRatio;
            modPhase -= std::floor(modPhase);
        }
        double value = main.next(tone.wave, step, fm, noise);
        if (tone.detuneCents != 0.0) {
            value = 0.5 * (value + wide.next(tone.wave, step * detune, fm, noise));
        }
        if (tone.cutoff > 0.0) {
            // The filter coefficient changes slowly; refresh it every 32 samples.
            if (i % 32 == 0) g = 1.0 - std::exp(-kTwoPi * std::min(cutoff, 18000.0) / kSampleRate);
            cutoff *= sweepStep;
            // Two equal one-pole stages in series. `g` is set at i = 0, before its first use here;
            // at 1000 Hz it is about 0.13.
            low1 += g * (value - low1);
            low2 += g * (low1 - low2);
            value = low2;
        }
        mix[first + i] += static_cast<float>(tone.gain * envelope.next() * value);
    }
}

void addPluck(Samples& mix, double start, double frequency, double length, double gain,
              double brightness, std::uint32_t seed) {
    // The period is a whole number of samples, so the pitch is rounded: 440 Hz gives 100 samples,
    // which sounds at 441 Hz. `frequency` must be above 0.
    const std::size_t period =
        std::max<std::size_t>(2, static_cast<std::size_t>(std::lround(kSampleRate / frequency)));
    std::vector<double> line(period);
    Noise noise(seed);
    // A softened burst: darker strings start from smoother noise.
    double smooth = 0.0;
    const double soften = 0.3 + 0.7 * brightness;
    for (double& v : line) {
        smooth += soften * (noise.next() - smooth);
        v = smooth;
    }
    const double blend = 0.5 - 0.4 * std::clamp(brightness, 0.0, 1.0);
    const double fade = 0.08;
    const std::size_t first = indexOf(start);
    const std::size_t count = indexOf(length + fade);
    if (mix.size() < first + count) mix.resize(first + count, 0.0f);
    const std::size_t held = indexOf(length);
    std::size_t at = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t nextAt = at + 1 == period ? 0 : at + 1;
        const double out = line[at];
        // Each lap averages neighbours, with a blend of 0.1 for the brightest string and 0.5 for
        // the darkest, so high partials die first; 0.996 makes the whole string decay.
        line[at] = 0.996 * ((1.0 - blend) * line[at] + blend * line[nextAt]);
        at = nextAt;
        double level = 1.0;
        if (i >= held)
            level = 1.0 - static_cast<double>(i - held) / static_cast<double>(count - held);
        mix[first + i] += static_cast<float>(gain * level * out);
    }
}

void addEcho(Samples& mix, double delay, double feedback, double wet) {
    const std::size_t d = std::max<std::size_t>(1, indexOf(delay));
    std::vector<float> line(mix.size(), 0.0f);
    // Reads `mix` while it is still dry; the wet sum waits for the second loop, or echoes would
    // enter the line twice. With feedback 0.5 a click returns at 1, 0.5, 0.25.
    for (std::size_t i = d; i < mix.size(); ++i) {
        line[i] = static_cast<float>(mix[i - d] + feedback * line[i - d]);
    }
    for (std::size_t i = 0; i < mix.size(); ++i) mix[i] += static_cast<float>(wet * line[i]);
}

void addReverb(Samples& mix, double size, double wet) {
    static constexpr int kCombs[] = {1116, 1188, 1277, 1356, 1422, 1491};
    static constexpr int kAllpasses[] = {556, 441, 341};
    constexpr double kFeedback = 0.8;
    constexpr double kDamp = 0.25;
    std::vector<float> out(mix.size(), 0.0f);
    for (int length : kCombs) {
        std::vector<float> line(std::max(1, static_cast<int>(length * size)), 0.0f);
        std::size_t at = 0;
        double low = 0.0;
        for (std::size_t i = 0; i < mix.size(); ++i) {
            // `low` smooths what goes back into the line, so treble fades faster than bass. The
            // combs all read the dry mix and add up in `out`.
            const double y = line[at];
            low = y * (1.0 - kDamp) + low * kDamp;
            line[at] = static_cast<float>(mix[i] * 0.15 + low * kFeedback);
            out[i] += static_cast<float>(y);
            at = at + 1 == line.size() ? 0 : at + 1;
        }
    }
    for (int length : kAllpasses) {
        std::vector<float> line(std::max(1, static_cast<int>(length * size)), 0.0f);
        std::size_t at = 0;
        for (float& v : out) {
            const double delayed = line[at];
            line[at] = static_cast<float>(v + delayed * 0.5);
            v = static_cast<float>(delayed - v);
            at = at + 1 == line.size() ? 0 : at + 1;
        }
    }
    for (std::size_t i = 0; i < mix.size(); ++i) mix[i] += static_cast<float>(wet * out[i]);
}

void normalize(Samples& mix, double peak) {
    float loudest = 0.0f;
    for (float v : mix) loudest = std::max(loudest, std::abs(v));
    if (loudest <= 0.0f) return;
    const double scale = peak / loudest;
    for (float& v : mix) v = static_cast<float>(v * scale);
}

void fadeOut(Samples& mix, double seconds) {
    // Limiting n to the mix length keeps the index from wrapping below 0. Counting from the end,
    // the last sample is scaled by 0.
    const std::size_t n = std::min(mix.size(), indexOf(seconds));
    for (std::size_t i = 0; i < n; ++i) {
        mix[mix.size() - 1 - i] *= static_cast<float>(static_cast<double>(i) / n);
    }
}

}  // namespace corvana::pack::synth
