// Sounds: short effects made from a few partials and filtered noise, and the background loop.
//
// Every clip is written into a buffer of its exact length. One-shot clips fade in and out over a few
// milliseconds, so they start and stop without a click. Loops are written circularly: a note that
// rings past the end carries on at the start, and noise is filtered around the loop once before it
// is kept, so the last sample runs on into the first.

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "content/assets/generators.h"
#include "platform/core/random.h"

namespace content::gen {

namespace {

constexpr int kRate = fb::kClipRate;
constexpr float kTau = 6.28318530718f;

using Samples = std::vector<float>;

Samples blank(float seconds) {
    return Samples(size_t(std::lround(seconds * float(kRate))), 0.0f);
}

// A sine of a phase in turns, from a table: the same values on every run, and cheap.
struct SineTable {
    static constexpr int kSize = 4096;
    float v[kSize + 1];
    SineTable() {
        for (int i = 0; i <= kSize; ++i)
            v[i] = float(std::sin(double(i) * 2.0 * 3.14159265358979323846 / kSize));
    }
};
inline float sine(float turns) {
    static const SineTable table;
    turns -= std::floor(turns);
    float x = turns * float(SineTable::kSize);
    int i = int(x);
    float f = x - float(i);
    return table.v[i] + (table.v[i + 1] - table.v[i]) * f;
}

float midi(float note) {
    return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f);
}

// Adds to out[i] (wrapping round the end when `wrap`, otherwise dropping what runs past it).
inline void put(Samples& out, long i, float v, bool wrap) {
    long n = long(out.size());
    if (wrap) {
        i %= n;
        if (i < 0) i += n;
    } else if (i < 0 || i >= n) {
        return;
    }
    out[size_t(i)] += v;
}

struct Partial {
    float ratio;
    float amp;
    float decay;  // per second, on top of the note's own
};

// Writes `count` samples from `first` through fn(i) -> value, wrapping round the end of the buffer
// when `wrap` is set and dropping what falls outside it otherwise.
template <class Fn>
void write(Samples& out, long first, long count, bool wrap, Fn&& fn) {
    long n = long(out.size());
    if (n == 0) return;
    if (!wrap) {
        long begin = std::max(0L, -first), end = std::min(count, n - first);
        for (long i = begin; i < end; ++i) out[size_t(first + i)] += fn(i);
        return;
    }
    long at = ((first % n) + n) % n;
    for (long i = 0; i < count; ++i) {
        out[size_t(at)] += fn(i);
        if (++at == n) at = 0;
    }
}

// Four floats that the compiler handles as one vector register (GCC and Clang, any target).
typedef float Lanes __attribute__((vector_size(16)));

// Adds amp * e^(-decay t) * sin(w t) for samples [0, n) of dst. Four consecutive samples advance
// together, one per lane of a phasor turned by 4w a step, so there is no per-sample recurrence to
// wait on and no sine per sample.
void addPartial(float* dst, long n, float w, float amp, float step) {
    Lanes x, y, e;
    for (int j = 0; j < 4; ++j) {
        x[j] = float(std::cos(double(w) * j));
        y[j] = float(std::sin(double(w) * j));
        e[j] = amp * float(std::pow(double(step), j));
    }
    float c4 = float(std::cos(4.0 * double(w))), s4 = float(std::sin(4.0 * double(w)));
    float step4 = float(std::pow(double(step), 4));
    long i = 0;
    for (long k = 0; i + 4 <= n; i += 4, ++k) {
        Lanes v;
        __builtin_memcpy(&v, dst + i, sizeof v);
        v += e * y;
        __builtin_memcpy(dst + i, &v, sizeof v);
        Lanes nx = x * c4 - y * s4;
        y = x * s4 + y * c4;
        x = nx;
        e *= step4;
        // Keep the phasors on the unit circle (a first-order correction is plenty).
        if ((k & 255) == 255) {
            Lanes g = 1.5f - 0.5f * (x * x + y * y);
            x *= g;
            y *= g;
        }
    }
    for (int j = 0; i < n; ++i, ++j) dst[i] += e[j] * y[j];
}

// A note of several partials: a short linear attack, exponential decays, and a release at its end.
void note(Samples& out, float start, float duration, float freq, float amp,
          std::initializer_list<Partial> partials, float decay, float attack = 0.004f, bool wrap = false) {
    long count = long(duration * float(kRate));
    long audible = 0;
    for (const Partial& p : partials) {
        float step = std::exp(-(decay + p.decay) / float(kRate));
        // A partial ends where it has faded to nothing.
        audible = std::max(audible, long(std::log(1e-4f) / std::log(step)) + 1);
    }
    audible = std::min(audible, count);
    if (audible <= 0) return;
    std::vector<float> local(size_t(audible), 0.0f);
    for (const Partial& p : partials) {
        float f = freq * p.ratio;
        if (f >= 0.45f * float(kRate)) continue;
        float step = std::exp(-(decay + p.decay) / float(kRate));
        long n = std::min(audible, long(std::log(1e-4f) / std::log(step)) + 1);
        addPartial(local.data(), n, kTau * f / float(kRate), amp * p.amp, step);
    }
    long attackN = std::max(1L, long(attack * float(kRate)));
    long releaseN = std::min(count / 4 + 1, long(0.02f * float(kRate)));
    for (long i = 0; i < std::min(attackN, audible); ++i) local[size_t(i)] *= float(i) / float(attackN);
    for (long i = std::max(count - releaseN + 1, 0L); i < audible; ++i)
        local[size_t(i)] *= float(count - i) / float(releaseN);
    write(out, long(std::lround(start * float(kRate))), audible, wrap,
          [&](long i) { return local[size_t(i)]; });
}

// A note whose pitch glides from f0 to f1 over its length.
void sweep(Samples& out, float start, float duration, float f0, float f1, float amp, float decay) {
    long first = long(start * float(kRate));
    long count = long(duration * float(kRate));
    float phase = 0, env = amp, step = std::exp(-decay / float(kRate));
    float f = f0, glide = std::pow(f1 / f0, 1.0f / float(std::max(count, 1L)));
    long attackN = long(0.003f * float(kRate));
    write(out, first, count, false, [&](long i) {
        float shape = i < attackN ? float(i) / float(attackN) : 1.0f;
        float v = env * shape * sine(phase);
        phase += f / float(kRate);
        phase -= std::floor(phase);
        f *= glide;
        env *= step;
        return v;
    });
}

// The Chamberlin state-variable filter; stable well below a sixth of the sample rate.
struct Svf {
    float f = 0, q = 1, low = 0, band = 0;
    void tune(float cutoff, float damping) {
        f = 2.0f * std::sin(3.14159265f * std::min(cutoff, float(kRate) / 6.5f) / float(kRate));
        q = damping;
    }
    float step(float x) {
        low += f * band;
        float high = x - low - q * band;
        band += f * high;
        return band;
    }
    float lowOut() const { return low; }
};

struct Noise {
    fb::Random r;
    explicit Noise(uint64_t seed) : r(seed) {}
    float next() { return r.value() * 2.0f - 1.0f; }
};

// Band-passed noise shaped by `env(t)` (t in seconds), with the centre frequency `centre(t)`.
template <class Env, class Centre>
void noiseBand(Samples& out, float start, float duration, uint64_t seed, float damping, Env&& env,
               Centre&& centre) {
    Noise n(seed);
    Svf svf;
    long first = long(start * float(kRate));
    long count = long(duration * float(kRate));
    for (long i = 0; i < count; ++i) {
        float t = float(i) / float(kRate);
        if ((i & 31) == 0) svf.tune(centre(t), damping);
        put(out, first + i, env(t) * svf.step(n.next()), false);
    }
}

// A click: a few milliseconds of bright noise with a ringing tick.
void click(Samples& out, float start, float amp, float tone, uint64_t seed) {
    noiseBand(
        out, start, 0.006f, seed, 0.5f, [&](float t) { return amp * std::exp(-t * 900.0f); },
        [](float) { return 5000.0f; });
    note(out, start, 0.05f, tone, amp * 0.6f, {{1, 1, 0}, {2.3f, 0.4f, 40}}, 90.0f, 0.0005f);
}

void fade(Samples& s, float in, float outSeconds) {
    size_t a = std::min(s.size(), size_t(in * float(kRate)) + 1);
    size_t b = std::min(s.size(), size_t(outSeconds * float(kRate)) + 1);
    for (size_t i = 0; i < a; ++i) s[i] *= float(i) / float(a);
    for (size_t i = 0; i < b; ++i) s[s.size() - 1 - i] *= float(i) / float(b);
}

void normalize(Samples& s, float peak) {
    float m = 0;
    for (float v : s) m = std::max(m, std::abs(v));
    if (m > 1e-9f)
        for (float& v : s) v = std::clamp(v * (peak / m), -1.0f, 1.0f);
}

fb::AudioClipRef finish(const char* name, Samples s, float peak, bool loop) {
    normalize(s, peak);
    if (!loop) fade(s, 0.002f, 0.006f);
    return fb::makeClip(name, s);
}

// Noise filtered round a loop: the filter (a callable from a sample and the position in the loop,
// 0 to 1, to a sample, keeping its own state) runs over the loop once to settle, then again to
// write, so the state at the end is the state the start was made with.
template <class Filter>
Samples loopedNoise(float seconds, uint64_t seed, Filter&& filter) {
    Samples raw = blank(seconds);
    Noise n(seed);
    for (float& v : raw) v = n.next();
    Samples out(raw.size(), 0.0f);
    float inv = 1.0f / float(raw.size());
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < raw.size(); ++i) {
            float y = filter(raw[i], float(i) * inv);
            if (pass == 1) out[i] = y;
        }
    return out;
}

// ---- effects --------------------------------------------------------------------------------------

fb::AudioClipRef makeClick() {
    Samples s = blank(0.07f);
    click(s, 0.0f, 1.0f, 1800.0f, 1);
    return finish("click", std::move(s), 0.6f, false);
}

const std::initializer_list<Partial> kBell = {
    {1, 1, 0}, {2.0f, 0.35f, 2}, {3.0f, 0.18f, 4}, {4.2f, 0.08f, 6}};

fb::AudioClipRef makeChime() {
    Samples s = blank(1.0f);
    note(s, 0.0f, 0.9f, midi(84), 0.5f, kBell, 5.0f);
    note(s, 0.09f, 0.9f, midi(91), 0.5f, kBell, 5.0f);
    return finish("chime", std::move(s), 0.7f, false);
}

fb::AudioClipRef makeStarPop() {
    Samples s = blank(0.35f);
    sweep(s, 0.0f, 0.1f, 500.0f, 1400.0f, 0.6f, 18.0f);
    note(s, 0.05f, 0.3f, midi(96), 0.25f, kBell, 12.0f);
    return finish("star_pop", std::move(s), 0.65f, false);
}

fb::AudioClipRef makeFanfare() {
    Samples s = blank(1.9f);
    const std::initializer_list<Partial> brass = {
        {1, 1, 0}, {2, 0.5f, 1}, {3, 0.3f, 2}, {4, 0.15f, 3}, {5, 0.08f, 4}};
    const float run[] = {72, 76, 79};
    for (int i = 0; i < 3; ++i) note(s, 0.13f * float(i), 0.16f, midi(run[i]), 0.35f, brass, 3.0f, 0.01f);
    for (float n : {72.0f, 76.0f, 79.0f, 84.0f}) note(s, 0.42f, 1.45f, midi(n), 0.25f, brass, 1.8f, 0.015f);
    note(s, 0.42f, 1.2f, midi(96), 0.12f, kBell, 3.0f);
    return finish("fanfare", std::move(s), 0.75f, false);
}

fb::AudioClipRef makeError() {
    Samples s = blank(0.42f);
    const std::initializer_list<Partial> buzz = {{1, 1, 0}, {3, 0.33f, 0}, {5, 0.2f, 0}, {7, 0.14f, 0}};
    note(s, 0.0f, 0.15f, 220.0f, 0.5f, buzz, 4.0f, 0.005f);
    note(s, 0.2f, 0.2f, 165.0f, 0.5f, buzz, 4.0f, 0.005f);
    return finish("error", std::move(s), 0.6f, false);
}

fb::AudioClipRef makeSpray() {
    Svf band;
    band.tune(6000.0f, 0.9f);
    float low = 0;
    Samples s = loopedNoise(1.0f, 11, [&](float x, float t) {
        low += 0.25f * (x - low);
        float hiss = (x - low) * 0.6f + band.step(x) * 0.5f;
        return hiss * (1.0f + 0.08f * sine(3.0f * t));
    });
    return finish("spray", std::move(s), 0.45f, true);
}

fb::AudioClipRef makeScrub() {
    Svf band;
    band.tune(1400.0f, 1.2f);
    Samples s = loopedNoise(1.0f, 12, [&](float x, float t) {
        float stroke = std::sqrt(std::abs(sine(2.0f * t)));
        return band.step(x) * (0.3f + 0.7f * stroke);
    });
    return finish("scrub", std::move(s), 0.45f, true);
}

fb::AudioClipRef makePeel() {
    Samples s = blank(0.7f);
    // A tearing crackle: sparse ticks growing denser and brighter, over a soft rasp.
    fb::Random r(13);
    for (int i = 0; i < 90; ++i) {
        float t = 0.65f * std::sqrt(r.value());
        float amp = 0.2f + 0.5f * r.value();
        noiseBand(
            s, t, 0.004f, 100 + uint64_t(i), 0.6f, [=](float u) { return amp * std::exp(-u * 1200.0f); },
            [=](float) { return 1500.0f + 3000.0f * t; });
    }
    noiseBand(
        s, 0.0f, 0.7f, 14, 1.0f, [](float t) { return 0.25f * std::sin(3.14159f * t / 0.7f); },
        [](float t) { return 900.0f + 2500.0f * t; });
    return finish("peel", std::move(s), 0.6f, false);
}

fb::AudioClipRef makeRatchet() {
    Samples s = blank(0.62f);
    for (int i = 0; i < 8; ++i)
        click(s, 0.01f + 0.075f * float(i), 0.8f, 2600.0f - 60.0f * float(i % 2), 20 + uint64_t(i));
    return finish("ratchet", std::move(s), 0.6f, false);
}

fb::AudioClipRef makeLaser() {
    // Every partial is a whole number of cycles per second and the loop is one second long, so the
    // loop's end meets its start exactly.
    Samples s = blank(1.0f);
    struct Voice {
        float freq, amp;
    };
    const Voice voices[] = {{220, 0.5f},  {440, 0.25f},  {660, 0.17f},  {880, 0.47f},
                            {1100, 0.1f}, {1320, 0.23f}, {1760, 0.05f}, {2640, 0.03f}};
    constexpr size_t kVoices = std::size(voices);
    float x[kVoices], y[kVoices], cw[kVoices], sw[kVoices];
    for (size_t k = 0; k < kVoices; ++k) {
        float w = kTau * voices[k].freq / float(kRate);
        cw[k] = std::cos(w), sw[k] = std::sin(w), x[k] = 1.0f, y[k] = 0.0f;
    }
    for (size_t i = 0; i < s.size(); ++i) {
        float v = 0;
        for (size_t k = 0; k < kVoices; ++k) {
            v += voices[k].amp * y[k];
            float nx = x[k] * cw[k] - y[k] * sw[k];
            y[k] = x[k] * sw[k] + y[k] * cw[k];
            x[k] = nx;
        }
        if ((i & 1023) == 1023)
            for (size_t k = 0; k < kVoices; ++k) {
                float g = 1.5f - 0.5f * (x[k] * x[k] + y[k] * y[k]);
                x[k] *= g, y[k] *= g;
            }
        // A slow throb, four times a loop.
        s[i] = v * (0.85f + 0.15f * sine(4.0f * float(i) / float(kRate)));
    }
    return finish("laser", std::move(s), 0.4f, true);
}

fb::AudioClipRef makeHeatGun() {
    float low = 0, low2 = 0;
    Samples s = loopedNoise(1.0f, 15, [&](float x, float t) {
        low += 0.08f * (x - low);
        low2 += 0.08f * (low - low2);
        float motor = 0.25f * sine(100.0f * t) + 0.12f * sine(200.0f * t) + 0.05f * sine(300.0f * t);
        return low2 * 2.5f + motor;
    });
    return finish("heat_gun", std::move(s), 0.45f, true);
}

fb::AudioClipRef makeWhoosh() {
    Samples s = blank(0.5f);
    noiseBand(
        s, 0.0f, 0.5f, 16, 0.7f, [](float t) { return std::pow(std::sin(3.14159f * t / 0.5f), 2.0f); },
        [](float t) { return 400.0f + 2600.0f * std::sin(3.14159f * t / 0.5f); });
    return finish("whoosh", std::move(s), 0.55f, false);
}

fb::AudioClipRef makeDeliver() {
    Samples s = blank(1.0f);
    note(s, 0.0f, 0.9f, midi(93), 0.5f, kBell, 4.0f);
    note(s, 0.12f, 0.85f, midi(100), 0.45f, kBell, 4.5f);
    fb::Random r(17);
    for (int i = 0; i < 6; ++i)
        note(s, 0.2f + 0.04f * float(i), 0.15f, 3000.0f + 1500.0f * r.value(), 0.12f,
             {{1, 1, 0}, {2.76f, 0.5f, 10}}, 40.0f, 0.001f);
    return finish("deliver", std::move(s), 0.7f, false);
}

fb::AudioClipRef makeKeypad() {
    Samples s = blank(0.14f);
    note(s, 0.0f, 0.13f, 770.0f, 0.5f, {{1, 1, 0}}, 8.0f, 0.003f);
    note(s, 0.0f, 0.13f, 1336.0f, 0.4f, {{1, 1, 0}}, 8.0f, 0.003f);
    return finish("keypad", std::move(s), 0.55f, false);
}

fb::AudioClipRef makeSnap() {
    Samples s = blank(0.15f);
    sweep(s, 0.0f, 0.08f, 260.0f, 140.0f, 0.8f, 40.0f);
    click(s, 0.002f, 0.7f, 2200.0f, 30);
    return finish("snap", std::move(s), 0.65f, false);
}

fb::AudioClipRef makeThud() {
    Samples s = blank(0.3f);
    sweep(s, 0.0f, 0.25f, 110.0f, 55.0f, 1.0f, 14.0f);
    Noise n(31);
    float low = 0;
    for (size_t i = 0; i < size_t(0.08f * float(kRate)); ++i) {
        low += 0.05f * (n.next() - low);
        s[i] += 2.0f * low * std::exp(-float(i) / float(kRate) * 40.0f);
    }
    return finish("thud", std::move(s), 0.7f, false);
}

fb::AudioClipRef makePick() {
    Samples s = blank(0.12f);
    sweep(s, 0.0f, 0.1f, 320.0f, 760.0f, 0.8f, 25.0f);
    return finish("pick", std::move(s), 0.55f, false);
}

fb::AudioClipRef makeTick() {
    Samples s = blank(1.0f);
    const std::initializer_list<Partial> wood = {{1, 1, 0}, {2.7f, 0.4f, 30}};
    note(s, 0.0f, 0.08f, 1250.0f, 0.6f, wood, 60.0f, 0.001f);
    note(s, 0.5f, 0.08f, 900.0f, 0.6f, wood, 60.0f, 0.001f);
    return finish("tick", std::move(s), 0.55f, false);
}

fb::AudioClipRef makeSparkle() {
    Samples s = blank(0.7f);
    const float run[] = {96, 100, 103, 108};
    for (int i = 0; i < 4; ++i) note(s, 0.045f * float(i), 0.5f, midi(run[i]), 0.3f, kBell, 7.0f);
    return finish("sparkle", std::move(s), 0.55f, false);
}

const std::initializer_list<Partial> kMetal = {
    {1, 1, 0}, {2.76f, 0.6f, 8}, {5.4f, 0.35f, 16}, {8.9f, 0.2f, 24}};

fb::AudioClipRef makeMetalTap() {
    Samples s = blank(0.14f);
    note(s, 0.0f, 0.13f, 2200.0f, 0.6f, kMetal, 45.0f, 0.0005f);
    return finish("metal_tap", std::move(s), 0.55f, false);
}

fb::AudioClipRef makeMetalDrop() {
    Samples s = blank(0.45f);
    note(s, 0.0f, 0.4f, 900.0f, 0.6f, kMetal, 12.0f, 0.0005f);
    note(s, 0.12f, 0.3f, 930.0f, 0.3f, kMetal, 16.0f, 0.0005f);
    sweep(s, 0.0f, 0.06f, 160.0f, 90.0f, 0.4f, 50.0f);
    return finish("metal_drop", std::move(s), 0.6f, false);
}

fb::AudioClipRef makeScrewTing() {
    Samples s = blank(0.5f);
    note(s, 0.0f, 0.45f, 3100.0f, 0.5f, kMetal, 9.0f, 0.0005f);
    note(s, 0.1f, 0.35f, 3050.0f, 0.25f, kMetal, 12.0f, 0.0005f);
    note(s, 0.16f, 0.25f, 3120.0f, 0.12f, kMetal, 16.0f, 0.0005f);
    return finish("screw_ting", std::move(s), 0.55f, false);
}

fb::AudioClipRef makeSlide() {
    Samples s = blank(0.36f);
    noiseBand(
        s, 0.0f, 0.3f, 40, 0.9f, [](float t) { return std::sin(3.14159f * t / 0.3f); },
        [](float t) { return 1200.0f + 1500.0f * t; });
    click(s, 0.3f, 0.6f, 1600.0f, 41);
    return finish("slide", std::move(s), 0.55f, false);
}

// ---- music ------------------------------------------------------------------------------------------

// Four bars at 120 beats a minute over C, G, A minor and F: bass, off-beat chords, a bell melody
// and light drums, written round a loop of exactly eight seconds.
fb::AudioClipRef makeMusic() {
    constexpr float beat = 0.5f, bar = 4 * beat;
    // Everything sounds a few milliseconds after the loop point, so that the seam itself only
    // carries the tails that ring across it.
    constexpr float lead = 0.006f;
    Samples s = blank(4 * bar);
    const float roots[4] = {36, 43, 45, 41};  // C2, G2, A2, F2
    const float chords[4][3] = {{60, 64, 67}, {59, 62, 67}, {60, 64, 69}, {60, 65, 69}};
    const std::initializer_list<Partial> bass = {{1, 1, 0}, {2, 0.25f, 3}, {3, 0.11f, 5}};
    const std::initializer_list<Partial> pluck = {{1, 1, 0}, {2, 0.3f, 4}, {3, 0.18f, 8}};
    const std::initializer_list<Partial> bell = {{1, 1, 0}, {2, 0.22f, 3}, {3, 0.08f, 6}};
    // Notes repeat, so each distinct one is rendered once and mixed in wherever it plays.
    const std::initializer_list<Partial>* timbres[] = {&bass, &pluck, &bell};
    std::map<std::tuple<int, float, float, float, float, float>, Samples> rendered;
    auto play = [&](float at, float length, float pitch, float amp, int timbre, float decay, float attack) {
        Samples& one = rendered[{timbre, length, pitch, amp, decay, attack}];
        if (one.empty()) {
            one = blank(length);
            note(one, 0.0f, length, midi(pitch), amp, *timbres[timbre], decay, attack);
        }
        write(s, long(std::lround((at + lead) * float(kRate))), long(one.size()), true,
              [&](long i) { return one[size_t(i)]; });
    };
    for (int b = 0; b < 4; ++b) {
        float t0 = float(b) * bar;
        play(t0, 0.95f, roots[b], 0.42f, 0, 2.5f, 0.008f);
        play(t0 + 2 * beat, 0.7f, roots[b], 0.36f, 0, 3.0f, 0.008f);
        play(t0 + 3.5f * beat, 0.25f, roots[b] + 12, 0.3f, 0, 5.0f, 0.006f);
        for (int k = 0; k < 4; ++k)
            for (float n : chords[b]) play(t0 + (float(k) + 0.5f) * beat, 0.22f, n, 0.08f, 1, 9.0f, 0.004f);
    }
    // Melody: (beat, MIDI note, length in beats).
    struct Step {
        float at, n, len;
    };
    const Step melody[] = {
        {0, 76, 0.5f},     {0.5f, 79, 0.5f},  {1, 81, 0.5f},    {1.5f, 79, 0.5f},  {2, 76, 1},
        {3, 72, 0.5f},     {3.5f, 74, 0.5f},  {4, 74, 0.5f},    {4.5f, 79, 0.5f},  {5, 83, 0.5f},
        {5.5f, 81, 0.5f},  {6, 79, 1.5f},     {7.5f, 74, 0.5f}, {8, 72, 0.5f},     {8.5f, 76, 0.5f},
        {9, 81, 0.5f},     {9.5f, 79, 0.5f},  {10, 76, 1},      {11, 74, 0.5f},    {11.5f, 72, 0.5f},
        {12, 69, 0.5f},    {12.5f, 72, 0.5f}, {13, 77, 0.5f},   {13.5f, 76, 0.5f}, {14, 74, 1.5f},
        {15.5f, 79, 0.5f},
    };
    for (const Step& m : melody)
        play(m.at * beat, std::min(m.len * beat + 0.2f, 0.8f), m.n, 0.2f, 2, 3.5f, 0.006f);
    // Drums: kick on one and three, a soft clap on two and four, a hat on every eighth.
    Noise n(51);
    for (int i = 0; i < 32; ++i) {
        float t = float(i) * beat * 0.5f + lead;
        long at = long(t * float(kRate));
        // Decays advance by a constant factor per sample; noise hits rise over a millisecond.
        auto per = [](float rate) { return std::exp(-rate / float(kRate)); };
        auto onset = [](long k) { return std::min(1.0f, float(k) / (0.001f * float(kRate))); };
        if (i % 4 == 0) {
            float phase = 0, sweepEnv = 90.0f, env = 0.5f;
            float sweepStep = per(30.0f), envStep = per(22.0f);
            for (long k = 0; k < long(0.16f * float(kRate)); ++k) {
                phase += (50.0f + sweepEnv) / float(kRate);
                put(s, at + k, env * sine(phase), true);
                sweepEnv *= sweepStep;
                env *= envStep;
            }
        }
        if (i % 4 == 2) {
            Svf clap;
            clap.tune(1800.0f, 0.8f);
            float env = 0.22f, envStep = per(35.0f);
            for (long k = 0; k < long(0.12f * float(kRate)); ++k) {
                put(s, at + k, env * clap.step(n.next()) * onset(k), true);
                env *= envStep;
            }
        }
        float low = 0;
        float hat = (i % 2) ? 0.06f : 0.035f, hatStep = per(120.0f);
        for (long k = 0; k < long(0.04f * float(kRate)); ++k) {
            float x = n.next();
            low += 0.3f * (x - low);
            put(s, at + k, hat * (x - low) * onset(k), true);
            hat *= hatStep;
        }
    }
    return finish("music", std::move(s), 0.7f, true);
}

}  // namespace

void addClipJobs(AssetKit::Clips& c, std::set<std::string, std::less<>>& loops, Jobs& jobs) {
    jobs.push_back([&c] { c.music = makeMusic(); });
    jobs.push_back([&c] {
        c.fanfare = makeFanfare();
        c.laser = makeLaser();
        c.heatGun = makeHeatGun();
        c.spray = makeSpray();
        c.scrub = makeScrub();
    });
    jobs.push_back([&c] {
        c.click = makeClick();
        c.chime = makeChime();
        c.starPop = makeStarPop();
        c.error = makeError();
        c.peel = makePeel();
        c.ratchet = makeRatchet();
        c.whoosh = makeWhoosh();
        c.deliver = makeDeliver();
        c.keypad = makeKeypad();
        c.snap = makeSnap();
        c.thud = makeThud();
        c.pick = makePick();
        c.tick = makeTick();
        c.sparkle = makeSparkle();
        c.metalTap = makeMetalTap();
        c.metalDrop = makeMetalDrop();
        c.screwTing = makeScrewTing();
        c.slide = makeSlide();
        c.missing = fb::makeClip("missing", Samples(size_t(kRate / 10), 0.0f));
    });
    for (const char* name : {"spray", "scrub", "laser", "music", "heat_gun"}) loops.insert(name);
}

}  // namespace content::gen
