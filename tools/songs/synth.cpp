/*
 * Computes drum, bass, lead, pad and bell sounds sample by sample and adds them to mono tracks,
 * which mixDown joins into one buffer. Each voice turns its start time into a sample position with
 * Track::at, shapes oscillators or noise with an envelope, and writes through Track::add, so
 * voices overlap freely and parts outside the buffer vanish. Filter and phase state lives inside a
 * single call. The noise voices draw one Rng value per sample, even for dropped samples, so voices
 * sharing an Rng must be called in the same order to give the same result.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>

namespace zt::songs {

namespace {

constexpr double kTau = 6.283185307179586;

// Chamberlin state-variable filter: stable for the low cut-offs used here.
struct Svf {
    float low = 0, band = 0;
    float f = 0, q = 1;
    void set(double cutoff, int rate, float damping) {
        // The cut-off is capped at a sixth of the rate, where the coefficient reaches 2 * sin(pi /
        // 6) = 1. At 22050 Hz the cap is 3675 Hz.
        f = float(2.0 * std::sin(M_PI * std::min(cutoff, rate / 6.0) / rate));
        // Lower damping gives more resonance around the cut-off.
        q = damping;
    }
    float lowpass(float in) {
        // The order matters: low moves by the previous band, high uses the new low, and band then
        // follows high.
        low += f * band;
        const float high = in - low - q * band;
        band += f * high;
        return low;
    }
    float bandpass(float in) {
        lowpass(in);
        return band;
    }
};

// A one-pole high-pass, for the hats' and snare's noise.
struct HighPass {
    float prevIn = 0, out = 0, a = 0;
    // At 22050 Hz a cut-off of 1800 Hz gives a = 0.66. For a constant input the output shrinks by
    // this factor at each step, so any offset dies away.
    void set(double cutoff, int rate) { a = float(1.0 / (1.0 + kTau * cutoff / rate)); }
    float step(float in) {
        out = a * (out + in - prevIn);
        prevIn = in;
        return out;
    }
};

// Attack, hold and release around a note of `length` seconds.
float gate(double t, double length, double attack, double release) {
    if (t < 0) return 0;
    float g = t < attack ? float(t / attack) : 1.0f;
    // The level holds until `length` and the release comes after it, so callers must render length
    // + release. With length 1 and release 0.4, t = 1.1 gives 0.75. Multiplying by the attack ramp
    // lets a note shorter than its attack fade without a jump.
    if (t > length) g *= float(std::max(0.0, 1.0 - (t - length) / release));
    return g;
}

}  // namespace

// Equal temperament around key 69 at 440 Hz: 12 keys up doubles the frequency, so 81 gives 880 Hz.
// Fractional keys work too.
double midiToHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

void kick(Track& t, double when, float gain) {
    const int64_t start = t.at(when);
    const int n = int(0.42 * t.rate);
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        const double s = double(i) / t.rate;
        const double f = 46.0 + 120.0 * std::exp(-s * 32.0);
        // The pitch sweeps from 166 Hz down towards 46 Hz. Summing phase increments keeps the wave
        // continuous; the sine of f times s would not follow a changing f.
        phase += kTau * f / t.rate;
        const double body = std::sin(phase) * std::exp(-s * 6.5);
        const double click = std::sin(kTau * 1600.0 * s) * std::exp(-s * 400.0) * 0.35;
        t.add(start + i, gain * float(body + click));
    }
}

void snare(Track& t, double when, float gain, Rng& rng) {
    const int64_t start = t.at(when);
    const int n = int(0.25 * t.rate);
    HighPass hp;
    hp.set(1800.0, t.rate);
    for (int i = 0; i < n; ++i) {
        const double s = double(i) / t.rate;
        // The tone dies faster than the noise (28 against 16 per second), so the hit ends as a
        // rattle.
        const double tone = std::sin(kTau * 190.0 * s) * std::exp(-s * 28.0) * 0.55;
        const double noise = hp.step(rng.noise()) * std::exp(-s * 16.0);
        t.add(start + i, gain * float(tone + noise));
    }
}

void clap(Track& t, double when, float gain, Rng& rng) {
    const int64_t start = t.at(when);
    const int n = int(0.3 * t.rate);
    Svf bp;
    bp.set(1300.0, t.rate, 0.6f);
    for (int i = 0; i < n; ++i) {
        const double s = double(i) / t.rate;
        // Three quick slaps, then the room.
        double env = 0;
        // Slaps start at 0, 11 and 22 ms. Taking the maximum instead of the sum keeps the envelope
        // at 1 or below where they overlap.
        for (int k = 0; k < 3; ++k) {
            const double d = s - 0.011 * k;
            if (d >= 0) env = std::max(env, std::exp(-d * 180.0));
        }
        // The 0.6 tail starts with the third slap and overtakes its faster decay about 3 ms later.
        if (s >= 0.022) env = std::max(env, 0.6 * std::exp(-(s - 0.022) * 14.0));
        t.add(start + i, gain * 2.2f * float(env) * bp.bandpass(rng.noise()));
    }
}

void hat(Track& t, double when, float gain, bool open, Rng& rng) {
    const int64_t start = t.at(when);
    const double decay = open ? 9.0 : 70.0;
    const int n = int((open ? 0.35 : 0.07) * t.rate);
    // Two filters in series cut the lows more steeply than one; each needs its own state.
    HighPass a, b;
    a.set(6500.0, t.rate);
    b.set(6500.0, t.rate);
    for (int i = 0; i < n; ++i) {
        const double s = double(i) / t.rate;
        t.add(start + i, gain * float(std::exp(-s * decay)) * b.step(a.step(rng.noise())));
    }
}

void bass(Track& t, double when, double length, double note, float gain) {
    const int64_t start = t.at(when);
    const double f = midiToHz(note);
    const int n = int((length + 0.03) * t.rate);
    Svf lp;
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        const double s = double(i) / t.rate;
        // Phase is counted in cycles and wrapped to [0, 1), which the saw reads directly. The sine
        // uses the same phase, so it sounds at the note's own pitch.
        phase += f / t.rate;
        phase -= std::floor(phase);
        const double saw = 2.0 * phase - 1.0;
        const double sub = std::sin(kTau * phase);
        // The cut-off closes from 1580 Hz towards 180 Hz. Setting it for every sample changes only
        // the coefficients, so the filter state runs on unbroken.
        lp.set(180.0 + 1400.0 * std::exp(-s * 14.0), t.rate, 0.5f);
        const float v = lp.lowpass(float(0.6 * saw + 0.5 * sub));
        t.add(start + i, gain * gate(s, length, 0.004, 0.03) * float(0.75 + 0.25 * std::exp(-s * 5.0)) * v);
    }
}

void lead(Track& t, double when, double length, double note, float gain, int timbre) {
    const int64_t start = t.at(when);
    const double f = midiToHz(note);
    const int n = int((length + 0.06) * t.rate);
    // Harmonics up to a third of the rate: no aliasing at the low song rates.
    const int step = timbre == 1 ? 1 : 2;  // the saw has every harmonic, the square the odd ones
    int harmonics = 0;
    // At 22050 Hz the limit is 7350 Hz: for an 880 Hz note the saw gets harmonics 1 to 8 and the
    // square 1, 3, 5 and 7.
    for (int h = 1; h <= 9 && f * h < t.rate / 3.0; h += step) ++harmonics;
    for (int i = 0; i < n; ++i) {
        const double s = double(i) / t.rate;
        double v = 0;
        switch (timbre) {
            case 1:
                for (int k = 0; k < harmonics; ++k) v += std::sin(kTau * f * (k + 1) * s) / (k + 1) * 0.8;
                break;
            case 2: v = std::sin(kTau * f * s) * 1.1; break;
            // The modulator at twice the pitch fades at 6 per second, so the note starts bright
            // and settles to a plain sine.
            case 3: v = std::sin(kTau * f * s + 1.4 * std::exp(-s * 6.0) * std::sin(kTau * f * 2.0 * s)); break;
            default:
                for (int k = 0; k < harmonics; ++k) {
                    const int h = 2 * k + 1;
                    // The third harmonic gets 1 / 5.8 = 0.17 where a true square has 0.33, which
                    // softens the tone. Unlisted timbre values also end up here.
                    v += std::sin(kTau * f * h * s) / (h * h * 0.6 + 0.4);
                }
        }
        const double env = 0.45 + 0.55 * std::exp(-s * 9.0);
        t.add(start + i, gain * gate(s, length, 0.006, 0.06) * float(env * v));
    }
}

void pad(Track& t, double when, double length, double note, float gain) {
    const int64_t start = t.at(when);
    const double f = midiToHz(note);
    const int n = int((length + 0.4) * t.rate);
    const double detune[3] = {0.997, 1.0, 1.004};
    // Different starting phases keep the three saws from jumping together. At 220 Hz they run at
    // 219.34, 220 and 220.88 Hz and beat slowly.
    double phase[3] = {0.0, 0.31, 0.67};
    Svf lp;
    lp.set(1100.0, t.rate, 0.9f);
    for (int i = 0; i < n; ++i) {
        const double s = double(i) / t.rate;
        double v = 0;
        for (int k = 0; k < 3; ++k) {
            phase[k] += f * detune[k] / t.rate;
            phase[k] -= std::floor(phase[k]);
            v += 2.0 * phase[k] - 1.0;
        }
        const float y = lp.lowpass(float(v / 3.0));
        t.add(start + i, gain * gate(s, length, 0.18, 0.4) * y);
    }
}

void bell(Track& t, double when, double length, double note, float gain) {
    const int64_t start = t.at(when);
    const double f = midiToHz(note);
    const int n = int(length * t.rate);
    for (int i = 0; i < n; ++i) {
        const double s = double(i) / t.rate;
        const double v = std::sin(kTau * f * s) * std::exp(-s * 1.6) +
                         0.3 * std::sin(kTau * f * 2.76 * s) * std::exp(-s * 4.0);
        // Unlike the gated voices, the bell ends at `length` itself, with the fade inside it. A
        // note shorter than 0.3 s starts below full level.
        const double fade = std::min(1.0, (length - s) / 0.3);  // no click at the very end
        t.add(start + i, gain * float(v * std::min(1.0, s / 0.004) * fade));
    }
}

// Samples line up by index and each track's rate is ignored, so all tracks must share one rate.
// The result is as long as the longest track, and a track without a gain gets 1.
std::vector<float> mixDown(const std::vector<const Track*>& tracks, const std::vector<float>& gains, float peak) {
    size_t n = 0;
    for (const Track* t : tracks) n = std::max(n, t->samples.size());
    std::vector<float> out(n, 0.0f);
    for (size_t k = 0; k < tracks.size(); ++k) {
        const float g = k < gains.size() ? gains[k] : 1.0f;
        const std::vector<float>& s = tracks[k]->samples;
        for (size_t i = 0; i < s.size(); ++i) out[i] += g * s[i];
    }
    float top = 0;
    for (float& v : out) {
        // The gains decide how hard tanh is driven, and so the amount of rounding, even though the
        // level is normalised afterwards: a sum of 2 becomes 0.96.
        v = std::tanh(v);
        top = std::max(top, std::abs(v));
    }
    // A silent mix stays at zero instead of dividing by zero.
    if (top > 0)
        for (float& v : out) v *= peak / top;
    return out;
}

}  // namespace zt::songs
