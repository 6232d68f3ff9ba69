/*
 * Synthesises the built-in sounds as mono float samples from oscillators, seeded noise and small
 * filters. A table maps each resource name to a function of the sample rate; lookups by name and
 * the public list both read that table. The makers share one pattern: allocate a buffer of fixed
 * duration, fill or add into it sample by sample, then scale it to a chosen peak and fade its end.
 * Oscillators, noise and filters carry state from sample to sample, so each maker creates fresh
 * ones and steps them in order.
 */
#include "platform/audio/builtin_sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <numbers>

namespace zt::platform {

namespace {

// One full turn in radians, so phases elsewhere can be kept in cycles.
constexpr double kTau = 6.283185307179586;

// Fixed-seed noise: the same sound on every machine and every run.
struct Noise {
    uint32_t s;
    // The xorshift steps below map zero to zero, so a zero seed would give a constant. It is
    // replaced by 1.
    explicit Noise(uint32_t seed) : s(seed ? seed : 1) {}
    float operator()() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        // Maps the 32-bit state onto the range from -1 to 1.
        return float(s) / 2147483648.0f - 1.0f;
    }
};

// Second-order filter (bilinear-transform designs).
struct Biquad {
    // The defaults pass the signal through unchanged. The x and y fields are the last two inputs
    // and outputs, so one instance must serve only one signal.
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    static Biquad make(int kind, double freq, double q, int rate) {
        Biquad f;
        // The frequency is held below half the sample rate, where the design breaks down: 10000 Hz
        // at a rate of 8000 becomes 3600. A larger q makes al smaller and the resonance narrower.
        double w = kTau * std::min(freq, rate * 0.45) / rate, c = std::cos(w), al = std::sin(w) / (2 * q);
        double a0 = 1 + al;
        if (kind == 0) {  // low-pass
            f.b0 = (1 - c) / 2; f.b1 = 1 - c; f.b2 = (1 - c) / 2;
        } else if (kind == 1) {  // high-pass
            f.b0 = (1 + c) / 2; f.b1 = -(1 + c); f.b2 = (1 + c) / 2;
        } else {  // band-pass, unit peak
            f.b0 = al; f.b1 = 0; f.b2 = -al;
        }
        f.a1 = -2 * c; f.a2 = 1 - al;
        // Dividing by a0 here lets the per-sample formula leave it out.
        f.b0 /= a0; f.b1 /= a0; f.b2 /= a0; f.a1 /= a0; f.a2 /= a0;
        return f;
    }
    float operator()(float x) {
        double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        // The older value must be shifted first, or both history slots would hold the same sample.
        x2 = x1; x1 = x; y2 = y1; y1 = y;
        return float(y);
    }
};
Biquad lowPass(double f, double q, int r) { return Biquad::make(0, f, q, r); }
Biquad highPass(double f, double q, int r) { return Biquad::make(1, f, q, r); }
Biquad bandPass(double f, double q, int r) { return Biquad::make(2, f, q, r); }

// Six detuned square waves at inharmonic ratios: the metal of hats and cymbals.
struct Metal {
    double phase[6] = {};
    // With a base of 40 the six squares run at 80, 120, 166.4, 217.2, 271.6 and 328.4 Hz. The
    // heard brightness comes from their upper harmonics once a high-pass has removed the rest.
    double freq[6];
    explicit Metal(double base) {
        const double ratios[6] = {2.0, 3.0, 4.16, 5.43, 6.79, 8.21};
        for (int i = 0; i < 6; ++i) freq[i] = base * ratios[i];
    }
    float operator()(int rate) {
        double s = 0;
        for (int i = 0; i < 6; ++i) {
            phase[i] += freq[i] / rate;
            // Phase is kept between 0 and 1, which makes the half-cycle test below valid.
            phase[i] -= std::floor(phase[i]);
            s += phase[i] < 0.5 ? 1 : -1;
        }
        return float(s / 6);
    }
};

// The length is truncated to whole samples: 0.5 seconds at 44100 is 22050.
std::vector<float> buffer(double seconds, int rate) { return std::vector<float>(size_t(seconds * rate), 0.0f); }

// Peak to `peak`, then a short fade so the last sample is silent.
void finish(std::vector<float>& v, float peak, int rate, double fadeSeconds = 0.004) {
    float m = 0;
    for (float x : v) m = std::max(m, std::fabs(x));
    // A silent buffer is left alone, as there is no peak to divide by.
    if (m > 0)
        for (float& x : v) x *= peak / m;
    size_t fade = std::min(v.size(), size_t(fadeSeconds * rate));
    // Runs backwards from the end: the last sample is multiplied by 0, the one before by 1/fade.
    // The length is capped at the buffer size, so a very short sound cannot be indexed out of
    // range.
    for (size_t i = 0; i < fade; ++i) v[v.size() - 1 - i] *= float(i) / float(fade);
}

// Starts at 1 and falls to about 0.37 after tau seconds, and to about 0.02 after four times tau.
float decay(double t, double tau) { return float(std::exp(-t / tau)); }

std::vector<float> hat(int rate) {
    auto v = buffer(0.09, rate);
    Noise n(11);
    Metal m(40);
    auto hp = highPass(7000, 0.8, rate);
    auto bp = bandPass(10000, 1.2, rate);
    for (size_t i = 0; i < v.size(); ++i) {
        double t = double(i) / rate;
        float x = 0.6f * n() + 0.5f * m(rate);
        // The envelope is at full level on the first sample, with no attack, so the hit is not
        // late. After the full 90 ms it has dropped to about 0.004.
        v[i] = hp(bp(x)) * decay(t, 0.016);
    }
    finish(v, 0.7f, rate);
    return v;
}

std::vector<float> kick(int rate) {
    auto v = buffer(0.35, rate);
    Noise n(23);
    auto lp = lowPass(3000, 0.7, rate);
    double phase = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        double t = double(i) / rate;
        double f = 48 + 120 * std::exp(-t / 0.035);  // the thump falls from about 170 Hz
        // Phase is summed from the momentary frequency. Computing sin(kTau * f * t) with a
        // changing f would bend the pitch wrongly.
        phase += f / rate;
        float body = float(std::sin(kTau * phase)) * decay(t, 0.11);
        float click = lp(n()) * decay(t, 0.003);
        // tanh rounds off the peaks, which thickens the body and keeps the mix within -1 to 1
        // before scaling.
        v[i] = std::tanh(1.6f * (body + 0.5f * click));
    }
    finish(v, 0.9f, rate);
    return v;
}

// The shaker swells for about 15 ms: the game schedules it that much early.
std::vector<float> shaker(int rate, bool loud) {
    auto v = buffer(loud ? 0.16 : 0.12, rate);
    Noise n(loud ? 37 : 31);
    auto bp = bandPass(loud ? 7000 : 6000, 1.1, rate);
    auto hp = highPass(2500, 0.7, rate);
    for (size_t i = 0; i < v.size(); ++i) {
        double t = double(i) / rate;
        // The rise is quadratic, so halfway through at 7.5 ms the level is 0.25. Both branches
        // meet at 1 when t is 0.015, which avoids a click at the join.
        double env = t < 0.015 ? std::pow(t / 0.015, 2.0) : std::exp(-(t - 0.015) / (loud ? 0.04 : 0.028));
        v[i] = hp(bp(n())) * float(env);
    }
    finish(v, loud ? 0.9f : 0.55f, rate);
    return v;
}

std::vector<float> sizzle(int rate) {
    auto v = buffer(0.5, rate);
    // The rattle has its own generator, so its ticks do not follow the hiss.
    Noise n(41), rattle(43);
    Metal m(52);
    auto hp = highPass(5000, 0.7, rate);
    float buzz = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        double t = double(i) / rate;
        // Rivets on the cymbal: sparse random ticks riding on the ring.
        if (rattle() > 0.985f) buzz = 1;
        // Halves about every 138 samples, near 3 ms at 44100. This is counted per sample, so the
        // ticks change length with the rate.
        buzz *= 0.995f;
        float x = 0.5f * n() + 0.4f * m(rate) + 0.3f * buzz * n();
        v[i] = hp(x) * decay(t, 0.13);
    }
    finish(v, 0.6f, rate);
    return v;
}

std::vector<float> chuck(int rate) {
    auto v = buffer(0.12, rate);
    Noise n(53);
    auto bp = bandPass(1400, 2.0, rate);
    double phase = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        double t = double(i) / rate;
        // The tone drops from 1200 Hz towards 700 with a 10 ms time constant, giving the knock its
        // pitch.
        phase += (700 + 500 * std::exp(-t / 0.01)) / rate;
        float tone = float(std::sin(kTau * phase)) * decay(t, 0.025);
        v[i] = 0.6f * tone + bp(n()) * decay(t, 0.02) * 2.0f;
    }
    finish(v, 0.8f, rate);
    return v;
}

std::vector<float> crash(int rate) {
    auto v = buffer(2.0, rate);
    Noise n(61);
    Metal m1(47), m2(63);
    auto hp = highPass(3500, 0.6, rate);
    auto lp = lowPass(14000, 0.7, rate);
    for (size_t i = 0; i < v.size(); ++i) {
        double t = double(i) / rate;
        float x = 0.7f * n() + 0.25f * m1(rate) + 0.2f * m2(rate);
        // Two decays share a starting level of 1: a 50 ms part for the strike and a 550 ms part
        // for the wash that follows.
        float env = 0.35f * decay(t, 0.05) + 0.65f * decay(t, 0.55);
        v[i] = lp(hp(x)) * env;
    }
    // The wash is still slightly audible at two seconds, so the fade here is a quarter second
    // instead of the default 4 ms.
    finish(v, 0.75f, rate, 0.25);
    return v;
}

// A planet breaking apart: a low thump under a burst of filtered noise.
std::vector<float> planetBurst(int rate) {
    auto v = buffer(0.6, rate);
    Noise n(83);
    auto lp = lowPass(2500, 0.7, rate);
    double phase = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        double t = double(i) / rate;
        // Falls from 200 Hz towards 60. The noise below decays more slowly than this thump and is
        // left as the tail.
        phase += (60 + 140 * std::exp(-t / 0.04)) / rate;
        float thump = float(std::sin(kTau * phase)) * decay(t, 0.12);
        v[i] = 0.8f * thump + 0.6f * lp(n()) * decay(t, 0.18);
    }
    finish(v, 0.7f, rate, 0.02);
    return v;
}

// Menu sounds: soft sine tones with a quick attack, a note or a glide.
struct Tone {
    // Glides from f0 to f1 in Hz; start and length are in seconds. Both frequencies must be above
    // zero because the glide uses their ratio.
    double f0, f1, start, length, level;
};
std::vector<float> tones(int rate, std::initializer_list<Tone> parts, double total, float peak) {
    auto v = buffer(total, rate);
    for (const Tone& p : parts) {
        double phase = 0;
        // A part that runs past the total length is cut at the end of the buffer.
        size_t a = size_t(p.start * rate), b = std::min(v.size(), size_t((p.start + p.length) * rate));
        for (size_t i = a; i < b; ++i) {
            double t = double(i - a) / rate, u = t / p.length;
            // The glide is even in pitch, not in Hz: from 950 to 700 the midpoint is about 815,
            // the geometric mean.
            double f = p.f0 * std::pow(p.f1 / p.f0, u);
            phase += f / rate;
            // A 3 ms ramp avoids a click at the start. The decay is tied to the part's own length
            // and reaches about 0.02 at its end, so short and long notes die away alike.
            double env = std::min(1.0, t / 0.003) * std::exp(-u * 4.0);
            // A touch of the octave makes a small speaker carry it.
            double s = std::sin(kTau * phase) + 0.25 * std::sin(2 * kTau * phase);
            // Adding lets parts overlap, as in the enter sound, where the second note starts at
            // 0.05 while the first lasts until 0.06.
            v[i] += float(s * env * p.level);
        }
    }
    finish(v, peak, rate);
    return v;
}

std::vector<float> portal(int rate, bool up) {
    auto v = buffer(0.28, rate);
    Noise n(up ? 71 : 73);
    double phase = 0, low = 0, band = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        double t = double(i) / rate, u = t / 0.28;
        // Selecting and deselecting differ in direction: k runs from 0 to 1 or back, moving the
        // glide between 400 and 800 Hz and the cutoff between 800 and 3800.
        double k = up ? u : 1 - u;
        // A swept band of air under the glide (state-variable filter, cutoff moving with k).
        double g = 2 * std::sin(std::numbers::pi * (800 + 3000 * k) / rate);
        // Uses low and band from the previous sample, so these three updates must stay in this
        // order. The factor 0.3 is the damping; a smaller one would make the sweep ring more.
        double high = n() - low - 0.3 * band;
        band += g * high;
        low += g * band;
        phase += (400 * std::pow(2.0, k)) / rate;
        double env = std::min(1.0, t / 0.01) * std::sin(std::numbers::pi * u);
        v[i] = float((std::sin(kTau * phase) * 0.7 + band * 0.15) * env);
    }
    finish(v, 0.5f, rate);
    return v;
}

std::vector<float> locked(int rate) {
    auto v = buffer(0.22, rate);
    for (size_t i = 0; i < v.size(); ++i) {
        double t = double(i) / rate;
        // Two buzzes of 80 ms with a 30 ms gap, then silence to the end.
        bool on = t < 0.08 || (t > 0.11 && t < 0.19);
        double s = std::sin(kTau * 170 * t) + 0.4 * std::sin(kTau * 340 * t) + 0.2 * std::sin(kTau * 510 * t);
        // Time since the current buzz began, so the second gets the same attack and decay as the
        // first. It is negative in the gap, where the output is forced to zero.
        double local = t < 0.08 ? t : t - 0.11;
        v[i] = on ? float(s * std::min(1.0, local / 0.004) * std::exp(-local / 0.05)) : 0.0f;
    }
    finish(v, 0.5f, rate);
    return v;
}

// A bell: two-operator FM with the index dying away.
std::vector<float> ping(int rate, double f, double length, float peak) {
    auto v = buffer(length, rate);
    for (size_t i = 0; i < v.size(); ++i) {
        double t = double(i) / rate;
        // The index sets how strong the overtones are. It fades with a 50 ms time constant, so the
        // strike is bright and the ring ends close to a plain sine. The modulator at 1.4 times the
        // pitch puts those overtones off the harmonic series, as in metal.
        double idx = 2.5 * std::exp(-t / 0.05);
        double s = std::sin(kTau * f * t + idx * std::sin(kTau * f * 1.4 * t));
        v[i] = float(s * std::min(1.0, t / 0.002) * std::exp(-t / (length / 4)));
    }
    finish(v, peak, rate);
    return v;
}

// The hidden worlds' own sounds. A note of a bell, a chord, a run of notes.
struct Note {
    // Start and length are in seconds, freq is in Hz.
    double start, freq, length;
    float level = 1;
};
// Adds one struck note to what the buffer already holds. Brightness is the starting modulation
// index and ratio the modulator's frequency relative to the note; whole ratios such as 1 or 2 keep
// the overtones harmonic and the tone softer.
void addBell(std::vector<float>& v, int rate, const Note& n, double brightness = 2.5, double ratio = 1.4) {
    // The end is clipped to the buffer, and a note starting beyond it adds nothing.
    size_t a = size_t(n.start * rate), b = std::min(v.size(), a + size_t(n.length * rate));
    for (size_t i = a; i < b; ++i) {
        double t = double(i - a) / rate;
        double idx = brightness * std::exp(-t / 0.08);
        double x = std::sin(kTau * n.freq * t + idx * std::sin(kTau * n.freq * ratio * t));
        v[i] += float(x * n.level * std::min(1.0, t / 0.003) * std::exp(-t / (n.length / 4)));
    }
}
// A soft square with its edges rounded off: the glitch's chiptune voice.
void addChip(std::vector<float>& v, int rate, const Note& n, double crush) {
    size_t a = size_t(n.start * rate), b = std::min(v.size(), a + size_t(n.length * rate));
    double phase = 0;
    for (size_t i = a; i < b; ++i) {
        double t = double(i - a) / rate;
        phase += n.freq / rate;
        phase -= std::floor(phase);
        double x = std::tanh(4 * std::sin(kTau * phase)) * 0.7;
        // With crush at 6, the peak of about 0.7 becomes 4.2 and rounds to 4, so the wave moves in
        // steps of one sixth. Zero skips the rounding and leaves the tone smooth.
        if (crush > 0) x = std::round(x * crush) / crush;  // a few levels only: digital grit
        v[i] += float(x * n.level * std::min(1.0, t / 0.002) * std::exp(-t / (n.length / 2.5)));
    }
}
// A rising whoosh of filtered noise with a glide under it (the pig's flight).
std::vector<float> pigFlight(int rate) {
    auto v = buffer(1.7, rate);
    Noise nz(97);
    double low = 0, band = 0, phase = 0;
    // The whoosh fills only the first 0.7 seconds; the rest of the buffer is for the chime.
    for (size_t i = 0; i < size_t(0.7 * rate) && i < v.size(); ++i) {
        double t = double(i) / rate, u = t / 0.7;
        double g = 2 * std::sin(std::numbers::pi * (500 + 4500 * u) / rate);
        double high = nz() - low - 0.4 * band;
        band += g * high;
        low += g * band;
        // Climbs two octaves, from 220 to 880 Hz, passing 440 halfway.
        phase += (220 * std::pow(4.0, u)) / rate;
        double env = std::sin(std::numbers::pi * u);
        v[i] += float((band * 0.35 + 0.5 * std::sin(kTau * phase)) * env);
    }
    // It lands among the portals: a bright three-note chime.
    addBell(v, rate, {0.68, 1046.5, 0.5});
    addBell(v, rate, {0.8, 1318.5, 0.5});
    addBell(v, rate, {0.92, 1568, 0.75});
    finish(v, 0.55f, rate, 0.02);
    return v;
}
std::vector<float> glitchCatch(int rate, int level) {
    auto v = buffer(0.45 + 0.1 * level, rate);
    // The second catch plays the same pattern from a higher base. The four notes rise as base
    // times 1, 1.5, 2 and 3, which for 880 is 880, 1320, 1760 and 2640 Hz.
    const double base = level == 1 ? 659.3 : 880;
    const double run[] = {1, 1.5, 2, 3};
    for (int k = 0; k < 4; ++k) addChip(v, rate, {0.055 * k, base * run[k], 0.16, 1}, 6);
    finish(v, 0.45f, rate, 0.01);
    return v;
}
std::vector<float> glitchUnlock(int rate) {
    auto v = buffer(2.1, rate);
    // A stammering run that climbs two octaves, then a held chord.
    for (int k = 0; k < 16; ++k) {
        // Each step adds two semitones, wrapping back to 440 Hz at k = 12, and every third note
        // drops half an octave. For k = 2 that is four semitones up and six down, about 392 Hz.
        double f = 440 * std::pow(2.0, (k * 2 % 24) / 12.0 + (k % 3 == 2 ? -0.5 : 0));
        // Alternating between 8 and 5 changes the coarseness from note to note.
        addChip(v, rate, {0.06 * k, f, 0.12, 0.8f}, k % 2 ? 5 : 8);
    }
    // The chord enters as the last run note ends and is left uncrushed, so it sounds smooth after
    // the grit.
    for (double f : {880.0, 1108.7, 1318.5}) addChip(v, rate, {1.0, f, 1.1, 0.6f}, 0);
    finish(v, 0.5f, rate, 0.05);
    return v;
}
std::vector<float> secretChord(int rate) {
    auto v = buffer(1.6, rate);
    // A hush, then a minor-ninth bell chord that opens into a major one.
    const Note notes[] = {{0, 293.7, 1.5, 0.7f}, {0.04, 349.2, 1.5, 0.6f}, {0.08, 440, 1.5, 0.6f},
                          {0.12, 659.3, 1.4, 0.5f}, {0.5, 370, 1.1, 0.5f}, {0.6, 1174.7, 1.0, 0.35f}};
    for (const Note& n : notes) addBell(v, rate, n, 1.5, 2.0);
    finish(v, 0.5f, rate, 0.05);
    return v;
}
std::vector<float> roseGift(int rate, int notes) {
    auto v = buffer(0.3 + 0.15 * notes, rate);
    const double scale[] = {784, 987.8, 1174.7, 1568};
    // The scale has four entries, so notes must not exceed 4. More notes also lengthen the buffer,
    // leaving the last bell room to ring for its full 0.5 seconds.
    for (int k = 0; k < notes; ++k) addBell(v, rate, {0.09 * k, scale[k], 0.5, 1}, 1.2, 1.0);
    finish(v, 0.45f, rate, 0.02);
    return v;
}
std::vector<float> roseUnlock(int rate) {
    auto v = buffer(2.6, rate);
    // A harp sweep up the major scale, then the tonic chord rung twice.
    const double scale[] = {523.3, 587.3, 659.3, 698.5, 784, 880, 987.8, 1046.5, 1174.7, 1318.5};
    for (int k = 0; k < 10; ++k) addBell(v, rate, {0.07 * k, scale[k], 0.6, 0.8f}, 1.2, 1.0);
    // The first chord comes in while the sweep is still ringing. The second ends at 2.6 seconds,
    // exactly the buffer's length.
    for (double start : {0.85, 1.4})
        for (double f : {523.3, 659.3, 784.0, 1046.5}) addBell(v, rate, {start, f, 1.2, 0.6f}, 1.8, 1.4);
    finish(v, 0.55f, rate, 0.1);
    return v;
}

using Maker = std::function<std::vector<float>(int)>;

const std::map<std::string, Maker>& makers() {
    // Built on first use and kept for the whole run. The map orders entries by name, so the public
    // list follows that order and not the one written here.
    static const std::map<std::string, Maker> m = {
        {"sndHat", hat},
        {"sndKick", kick},
        {"sndShaker", [](int r) { return shaker(r, false); }},
        {"sndShakerLoud", [](int r) { return shaker(r, true); }},
        {"sndSizzle", sizzle},
        {"sndChuck", chuck},
        {"sndCymbalCrash", crash},
        {"sndMenuButton", [](int r) { return tones(r, {{1200, 1200, 0, 0.04, 1}}, 0.05, 0.45f); }},
        {"sndMenuButtonLeft", [](int r) { return tones(r, {{950, 700, 0, 0.07, 1}}, 0.08, 0.45f); }},
        {"sndMenuButtonRight", [](int r) { return tones(r, {{700, 950, 0, 0.07, 1}}, 0.08, 0.45f); }},
        {"sndMenuButtonEnter",
         [](int r) { return tones(r, {{880, 880, 0, 0.06, 1}, {1320, 1320, 0.05, 0.09, 1}}, 0.15, 0.5f); }},
        {"sndMenuTrialsOn",
         [](int r) {
             return tones(r, {{660, 660, 0, 0.07, 1}, {880, 880, 0.06, 0.07, 1}, {1320, 1320, 0.12, 0.1, 1}}, 0.23, 0.5f);
         }},
        {"sndMenuTrialsOff",
         [](int r) {
             return tones(r, {{1320, 1320, 0, 0.07, 1}, {880, 880, 0.06, 0.07, 1}, {660, 660, 0.12, 0.1, 1}}, 0.23, 0.5f);
         }},
        {"sndMenuPortalLocked", locked},
        {"sndMenuPortalSelect", [](int r) { return portal(r, true); }},
        {"sndMenuPortalDeselect", [](int r) { return portal(r, false); }},
        {"sndMenuPlanetCatch", [](int r) { return ping(r, 1046.5, 0.3, 0.5f); }},
        {"sndMenuPlanetRelease", [](int r) { return ping(r, 784, 0.25, 0.4f); }},
        // The hidden worlds, in the order the menu numbers them: the pig's
        // flight, the glitch's first and second catch and its capture, the
        // secret button, the first and second rose handed over, the last one.
        {"sndMenuXtraPigFlight", pigFlight},
        {"sndMenuXtraGlitchCatch1", [](int r) { return glitchCatch(r, 1); }},
        {"sndMenuXtraGlitchCatch2", [](int r) { return glitchCatch(r, 2); }},
        {"sndMenuXtraGlitchUnlock", glitchUnlock},
        {"sndMenuXtraSecret", secretChord},
        {"sndMenuXtraRose1", [](int r) { return roseGift(r, 2); }},
        {"sndMenuXtraRose2", [](int r) { return roseGift(r, 3); }},
        {"sndMenuXtraRoseUnlock", roseUnlock},
        // The pivot planet losing its partner, then the fall.
        {"sndPlanetFall", [](int r) { return tones(r, {{660, 150, 0, 0.45, 1}}, 0.5, 0.45f); }},
        {"sndPlanetBurst", planetBurst},
        // The editor's auto-play mascot: a chirp up when it wakes (a shaky one at
        // fast levels), a happy trill, and a sigh down when it sleeps.
        {"sndOttoActivate", [](int r) { return tones(r, {{520, 780, 0, 0.08, 1}, {780, 1040, 0.07, 0.08, 1}}, 0.16, 0.45f); }},
        {"sndOttoActivateNervous",
         [](int r) {
             return tones(r, {{520, 600, 0, 0.05, 1}, {560, 640, 0.05, 0.05, 1}, {600, 1100, 0.1, 0.09, 1}}, 0.2, 0.45f);
         }},
        {"sndOttoHappy", [](int r) { return tones(r, {{880, 1100, 0, 0.06, 1}, {1100, 1320, 0.06, 0.08, 1}}, 0.15, 0.4f); }},
        {"sndOttoDeactivate", [](int r) { return tones(r, {{780, 390, 0, 0.16, 1}}, 0.18, 0.4f); }},
    };
    return m;
}

}  // namespace

const std::vector<BuiltinSound>& builtinSounds() {
    static const std::vector<BuiltinSound> list = [] {
        std::vector<BuiltinSound> l;
        for (auto& [name, fn] : makers()) l.push_back({name, name == "sndCymbalCrash"});
        return l;
    }();
    return list;
}

std::vector<float> synthesizeBuiltinSound(const std::string& name, int rate) {
    auto it = makers().find(name);
    // A rate below 8000 also gives an empty result, which keeps zero and negative rates away from
    // the divisions in the makers.
    if (it == makers().end() || rate < 8000) return {};
    return it->second(rate);
}

}  // namespace zt::platform
