// wavgen - synthesises every sound effect and the free-spin music of Slots Tilvo.
//
// Usage: wavgen <output-folder>
//
// Everything is built from scratch with additive / modal synthesis (bells, mallets,
// coins), filtered band-limited oscillators (brass, concertina reed, bass, foghorn)
// and filtered noise (percussion).  Noise comes from a fixed-seed generator, so each
// run writes exactly the same bytes.  Output: 16-bit PCM WAV, 22050 Hz mono, except
// the scatter chimes, which are 44100 Hz stereo so they can be panned across the reels.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <numbers>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2.0 * kPi;
constexpr int kRate = 22050;
constexpr int kStereoRate = 44100;
constexpr double kPeak = 0.7079457843841379;  // -3 dBFS

// ------------------------------------------------------------------ basics

// xorshift32: tiny and bit-identical on every platform.
class Rng {
public:
    explicit Rng(std::uint32_t seed) : state_(seed != 0 ? seed : 0x9E3779B9u) {}
    double uniform() {  // [0, 1)
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<double>(state_ >> 8) / 16777216.0;
    }
    double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }

private:
    std::uint32_t state_;
};

// A mix bus.  Each sound owns its noise source so the sounds don't depend on each other.
struct Buffer {
    int rate;
    int channels;
    std::vector<double> left, right;
    Rng rng;

    Buffer(int sampleRate, int channelCount, double seconds, std::uint32_t seed)
        : rate(sampleRate), channels(channelCount),
          left(static_cast<std::size_t>(std::lround(seconds * sampleRate))),
          right(channelCount == 2 ? left.size() : 0), rng(seed) {}

    std::size_t frames() const { return left.size(); }
    double seconds() const { return static_cast<double>(frames()) / rate; }
    std::size_t frameAt(double t) const {
        return t <= 0.0 ? 0 : static_cast<std::size_t>(std::lround(t * rate));
    }
    void add(std::size_t i, double v, double pan) {
        if (i >= frames()) return;
        if (channels == 1) {
            left[i] += v;
            return;
        }
        const double angle = (pan + 1.0) * kPi / 4.0;  // constant-power pan, -1 = left
        left[i] += v * std::cos(angle) * std::numbers::sqrt2;
        right[i] += v * std::sin(angle) * std::numbers::sqrt2;
    }
};

// Mixes voice(t) into the buffer for `length` seconds from `start` (t = time since start).
template <class Voice>
void render(Buffer& b, double start, double length, double pan, Voice&& voice) {
    const std::size_t first = b.frameAt(start);
    const auto count = static_cast<std::size_t>(std::max(0.0, length) * b.rate);
    const double dt = 1.0 / b.rate;
    for (std::size_t k = 0; k < count && first + k < b.frames(); ++k)
        b.add(first + k, voice(static_cast<double>(k) * dt), pan);
}

// ------------------------------------------------------------- envelopes

double attackDecay(double t, double attack, double tau) {
    return t < attack ? t / attack : std::exp(-(t - attack) / tau);
}

// Attack ramp, exponential settle towards `sustain`, quadratic release once the gate closes.
double adsr(double t, double gate, double attack, double decay, double sustain, double release) {
    auto held = [&](double x) {
        return x < attack ? x / attack : sustain + (1.0 - sustain) * std::exp(-(x - attack) / decay);
    };
    if (t < gate) return held(t);
    const double r = 1.0 - (t - gate) / release;
    return r <= 0.0 ? 0.0 : held(gate) * r * r;
}

// Linear fade over the last 20% of a voice, so truncated ringing never clicks.
double tailFade(double t, double length) {
    const double from = 0.8 * length;
    return t < from ? 1.0 : std::max(0.0, (length - t) / (length - from));
}

// ----------------------------------------------------------- oscillators

double polyBlep(double phase, double step) {
    if (phase < step) {
        const double x = phase / step;
        return x + x - x * x - 1.0;
    }
    if (phase > 1.0 - step) {
        const double x = (phase - 1.0) / step;
        return x * x + x + x + 1.0;
    }
    return 0.0;
}

struct Sine {
    double phase = 0.0;
    double next(double freq, int rate) {
        const double v = std::sin(kTwoPi * phase);
        phase += freq / rate;
        phase -= std::floor(phase);
        return v;
    }
};

// Band-limited (polyBLEP) sawtooth and square.
struct Saw {
    double phase = 0.0;
    double next(double freq, int rate) {
        const double step = freq / rate;
        const double v = 2.0 * phase - 1.0 - polyBlep(phase, step);
        phase += step;
        phase -= std::floor(phase);
        return v;
    }
};

struct Square {
    double phase = 0.0;
    double next(double freq, int rate) {
        const double step = freq / rate;
        double v = phase < 0.5 ? 1.0 : -1.0;
        v += polyBlep(phase, step);
        v -= polyBlep(std::fmod(phase + 0.5, 1.0), step);
        phase += step;
        phase -= std::floor(phase);
        return v;
    }
};

// A freely ringing, exponentially decaying sine (two-pole recursion: no sin/exp per sample).
class Resonator {
public:
    Resonator(double freq, double tau, int rate) {
        const double w = kTwoPi * freq / rate;
        const double r = std::exp(-1.0 / (tau * rate));
        c1_ = 2.0 * r * std::cos(w);
        c2_ = -r * r;
        y2_ = -std::sin(w) / r;  // so that the output is r^n * sin(w n)
    }
    double next() {
        const double out = y1_;
        const double y = c1_ * y1_ + c2_ * y2_;
        y2_ = y1_;
        y1_ = y;
        return out;
    }

private:
    double c1_ = 0.0, c2_ = 0.0, y1_ = 0.0, y2_ = 0.0;
};

// Zero-delay-feedback state-variable filter; low, band and high outputs at once.
struct Svf {
    double ic1 = 0.0, ic2 = 0.0, low = 0.0, band = 0.0, high = 0.0;
    void run(double x, double cutoff, double q, int rate) {
        const double g = std::tan(kPi * std::clamp(cutoff, 10.0, 0.45 * rate) / rate);
        const double k = 1.0 / q;
        const double a1 = 1.0 / (1.0 + g * (g + k));
        const double a2 = g * a1;
        const double a3 = g * a2;
        const double v3 = x - ic2;
        band = a1 * ic1 + a2 * v3;
        low = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2.0 * band - ic1;
        ic2 = 2.0 * low - ic2;
        high = x - k * band - low;
    }
};

// ------------------------------------------------------------ instruments

struct Note {
    double start, length, freq, amp, pan;
};
using Instrument = void (*)(Buffer&, const Note&);

struct Mode {
    double ratio, amp, tau;  // frequency ratio, level, decay time constant (s)
};

// Modal synthesis: a struck object is a handful of partials, each dying at its own rate.
void ringModes(Buffer& b, const Note& n, std::span<const Mode> modes, double tauScale, double attack) {
    std::vector<Resonator> partials;
    std::vector<double> levels;
    double longest = 0.0;
    for (const Mode& m : modes) {
        if (n.freq * m.ratio >= std::min(0.45 * b.rate, 12000.0)) continue;  // no aliasing, no fizz
        partials.emplace_back(n.freq * m.ratio, m.tau * tauScale, b.rate);
        levels.push_back(m.amp);
        longest = std::max(longest, m.tau * tauScale);
    }
    const double length = 6.0 * longest;
    render(b, n.start, length, n.pan, [&](double t) {
        double s = 0.0;
        for (std::size_t i = 0; i < partials.size(); ++i) s += levels[i] * partials[i].next();
        return n.amp * s * std::min(1.0, t / attack) * tailFade(t, length);
    });
}

// Bright tuned bell; the doubled fundamental beats slowly for a shimmer.
void bell(Buffer& b, const Note& n) {
    static constexpr Mode kModes[] = {{1.0, 0.5, 1.0},   {1.0016, 0.2, 1.0}, {2.0, 0.22, 0.55},
                                      {3.0, 0.1, 0.4},   {4.16, 0.09, 0.28}, {5.43, 0.05, 0.2},
                                      {6.79, 0.03, 0.14}};
    ringModes(b, n, kModes, std::clamp(0.55 * std::pow(1000.0 / n.freq, 0.4), 0.15, 1.2), 0.0015);
}

// Marimba-like mallet, used for soft chords.
void mallet(Buffer& b, const Note& n) {
    static constexpr Mode kModes[] = {{1.0, 0.6, 1.0}, {3.93, 0.18, 0.22}, {9.1, 0.05, 0.08}};
    ringModes(b, n, kModes, std::clamp(0.35 * std::sqrt(262.0 / n.freq), 0.08, 0.6), 0.001);
}

// A coin landing: short, very high metallic ping.
void coin(Buffer& b, const Note& n) {
    static constexpr Mode kModes[] = {{1.0, 0.5, 0.05}, {2.41, 0.28, 0.035}, {3.86, 0.15, 0.022},
                                      {5.3, 0.08, 0.015}};
    ringModes(b, n, kModes, 1.0, 0.0005);
}

void woodblock(Buffer& b, const Note& n) {
    static constexpr Mode kModes[] = {{1.0, 0.6, 0.04}, {2.72, 0.35, 0.018}, {4.9, 0.15, 0.009}};
    ringModes(b, n, kModes, 1.0, 0.0005);
}

// Ship's bell: hum an octave down, minor-third tierce, long ring and slow beating pairs.
void shipsBell(Buffer& b, const Note& n) {
    static constexpr Mode kModes[] = {{0.5, 0.15, 2.0},  {0.5025, 0.1, 2.0}, {1.0, 0.22, 1.4},
                                      {1.2, 0.17, 1.1},  {1.5, 0.09, 0.8},   {2.0, 0.2, 0.9},
                                      {2.004, 0.12, 0.9}, {2.61, 0.07, 0.5}, {3.0, 0.06, 0.35},
                                      {4.1, 0.035, 0.2}, {5.3, 0.04, 0.03},  {6.7, 0.03, 0.02}};
    ringModes(b, n, kModes, 1.0, 0.001);
}

// Brass: two detuned saws through a low-pass that opens with the envelope,
// a small scoop into the pitch and a late vibrato.
void brass(Buffer& b, const Note& n) {
    const double gate = n.length * 0.95, release = 0.12;
    Saw s1, s2;
    s2.phase = 0.37;
    Svf lp;
    render(b, n.start, gate + release, n.pan, [&](double t) {
        const double env = adsr(t, gate, 0.035, 0.3, 0.7, release);
        const double vibrato = 0.004 * std::sin(kTwoPi * 5.2 * t) * std::clamp((t - 0.25) / 0.3, 0.0, 1.0);
        const double f = n.freq * (1.0 + vibrato) * (1.0 - 0.012 * std::exp(-t / 0.03));
        lp.run(s1.next(f * 1.0025, b.rate) + s2.next(f * 0.9975, b.rate), n.freq * (1.0 + 5.0 * env) + 200.0,
               0.8, b.rate);
        return n.amp * 0.5 * env * lp.low;
    });
}

// Concertina-like reed with a little bellows tremolo.
void reed(Buffer& b, const Note& n) {
    const double gate = n.length * 0.9, release = 0.05;
    Saw saw;
    Square square;
    Svf lp;
    render(b, n.start, gate + release, n.pan, [&](double t) {
        const double env = adsr(t, gate, 0.015, 0.15, 0.8, release);
        const double tremolo = 1.0 + 0.07 * std::sin(kTwoPi * 5.5 * t);
        lp.run(0.6 * saw.next(n.freq, b.rate) + 0.4 * square.next(n.freq * 1.004, b.rate),
               3.0 * n.freq + 800.0, 0.9, b.rate);
        return n.amp * env * tremolo * lp.low;
    });
}

// Plucked bass: a sine body plus a saw whose brightness dies away quickly.
void bass(Buffer& b, const Note& n) {
    const double gate = n.length * 0.9, release = 0.06;
    Saw saw;
    Sine body;
    Svf lp;
    render(b, n.start, gate + release, n.pan, [&](double t) {
        const double env = adsr(t, gate, 0.005, 0.25, 0.35, release);
        lp.run(saw.next(n.freq, b.rate), n.freq * (1.5 + 6.0 * std::exp(-t / 0.05)), 0.9, b.rate);
        return n.amp * env * (0.6 * body.next(n.freq, b.rate) + 0.5 * lp.low);
    });
}

// Soft kick / timpani-like thump; freq is the pitch it settles on.
void kick(Buffer& b, const Note& n) {
    Sine body;
    render(b, n.start, 0.35, n.pan, [&](double t) {
        const double f = n.freq * (1.0 + 2.0 * std::exp(-t / 0.025));
        return n.amp * attackDecay(t, 0.002, 0.09) * body.next(f, b.rate);
    });
}

// Shaker: a short burst of high-passed noise; freq is the filter corner.
void shaker(Buffer& b, const Note& n) {
    Svf hp;
    render(b, n.start, 0.12, n.pan, [&](double t) {
        hp.run(b.rng.range(-1.0, 1.0), n.freq, 0.7, b.rate);
        return n.amp * attackDecay(t, 0.004, 0.02) * hp.high;
    });
}

// Ship's foghorn: low reedy chord tone that swells, holds and "grunts" down at the end.
void foghorn(Buffer& b, const Note& n) {
    const double release = 0.35;
    Saw low1, low2, fifth;
    Sine sub;
    Svf lp, breath;
    render(b, n.start, n.length + release, n.pan, [&](double t) {
        const double env = adsr(t, n.length, 0.15, 0.4, 0.8, release);
        const double droop = 1.0 - 0.12 * std::clamp((t - (n.length - 0.2)) / 0.35, 0.0, 1.0);
        const double f = n.freq * droop * (1.0 + 0.003 * std::sin(kTwoPi * 4.0 * t));
        lp.run(low1.next(f, b.rate) + low2.next(f * 1.004, b.rate) + 0.6 * fifth.next(f * 1.498, b.rate),
               200.0 + 900.0 * env, 1.1, b.rate);
        breath.run(b.rng.range(-1.0, 1.0), 900.0, 0.7, b.rate);
        return n.amp * env * (0.45 * lp.low + 0.5 * sub.next(f * 0.5, b.rate) + 0.05 * breath.band);
    });
}

// Soft low "denied" buzz that sags slightly in pitch.
void buzz(Buffer& b, const Note& n) {
    const double gate = n.length * 0.85, release = 0.06;
    Square square;
    Saw saw;
    Svf lp;
    render(b, n.start, gate + release, n.pan, [&](double t) {
        const double env = adsr(t, gate, 0.012, 0.12, 0.75, release);
        const double f = n.freq * (1.0 - 0.02 * std::min(1.0, t / gate));
        lp.run(square.next(f, b.rate) + 0.7 * saw.next(f * 1.006, b.rate), 650.0, 0.8, b.rate);
        const double flutter = 1.0 - 0.15 * (0.5 + 0.5 * std::sin(kTwoPi * 28.0 * t));
        return n.amp * env * flutter * lp.low;
    });
}

// -------------------------------------------------------------- sequencer

double midiToHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

double parseNumber(std::string_view s) {
    double v = 0.0;
    const auto [end, err] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (err != std::errc() || end != s.data() + s.size())
        throw std::invalid_argument("bad number '" + std::string(s) + "' in score");
    return v;
}

// "C5", "F#4", "Bb3" -> MIDI note number.
int parseNote(std::string_view s) {
    static constexpr int kSemitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (s.size() < 2 || s[0] < 'A' || s[0] > 'G')
        throw std::invalid_argument("bad note '" + std::string(s) + "' in score");
    int semitone = kSemitones[s[0] - 'A'];
    s.remove_prefix(1);
    if (s[0] == '#' || s[0] == 'b') {
        semitone += s[0] == '#' ? 1 : -1;
        s.remove_prefix(1);
    }
    return 12 * (static_cast<int>(parseNumber(s)) + 1) + semitone;
}

std::vector<std::string_view> split(std::string_view s, char sep) {
    std::vector<std::string_view> parts;
    while (!s.empty()) {
        const std::size_t cut = s.find(sep);
        if (cut != 0) parts.push_back(s.substr(0, cut));
        if (cut == std::string_view::npos) break;
        s.remove_prefix(cut + 1);
    }
    return parts;
}

// Plays a score like "C5 E5:2 r G4+C5:4 | ..." (notes joined by '+' sound together,
// ":n" is the length in units, default 1; "r" is a rest, "|" a bar line for the reader).
// Returns the time just after the last event.
double play(Buffer& b, Instrument instrument, std::string_view score, double start, double unit,
            double amp, double pan = 0.0, int transpose = 0) {
    double t = start;
    for (std::string_view token : split(score, ' ')) {
        if (token == "|") continue;
        double units = 1.0;
        if (const std::size_t colon = token.find(':'); colon != std::string_view::npos) {
            units = parseNumber(token.substr(colon + 1));
            token = token.substr(0, colon);
        }
        if (token != "r")
            for (std::string_view name : split(token, '+'))
                instrument(b, Note{t, units * unit, midiToHz(parseNote(name) + transpose), amp, pan});
        t += units * unit;
    }
    return t;
}

// `count` coins over [from, to); bunch > 1 crowds them towards the start like a pour.
void coins(Buffer& b, double from, double to, int count, double amp, double bunch = 1.0) {
    for (int i = 0; i < count; ++i) {
        const double t = from + (to - from) * std::pow(b.rng.uniform(), bunch);
        const double f = b.rng.range(2400.0, 4200.0);
        const double level = amp * b.rng.range(0.4, 1.0);
        coin(b, Note{t, 0.05, f, level, 0.0});
    }
}

// "Oom-pah" accompaniment, one entry per bar: bass on each half bar, a soft chord after it.
struct Bar {
    std::string_view bass1, bass2, chord;
};
void oomPah(Buffer& b, double start, double barLength, double pahAt, std::span<const Bar> bars, double amp) {
    const double half = barLength / 2.0;
    double t = start;
    for (const Bar& bar : bars) {
        for (const std::string_view root : {bar.bass1, bar.bass2}) {
            play(b, bass, root, t, half * pahAt, amp);
            play(b, mallet, bar.chord, t + half * pahAt, half * (1.0 - pahAt), amp * 0.3);
            t += half;
        }
    }
}

// Light percussion: soft kick on each beat, shaker on every subdivision.
void drums(Buffer& b, double start, int beats, double beatLength, int subdivisions, double amp) {
    for (int i = 0; i < beats; ++i) {
        const double t = start + i * beatLength;
        kick(b, Note{t, 0.3, 55.0, amp, 0.0});
        for (int s = 0; s < subdivisions; ++s)
            shaker(b, Note{t + s * beatLength / subdivisions, 0.05, 7000.0, amp * (s % 2 ? 0.35 : 0.2), 0.0});
    }
}

// Wraps everything that rings past `frames` onto the start, so the file loops without a seam.
void foldLoop(Buffer& b, std::size_t frames) {
    for (std::size_t i = frames; i < b.frames(); ++i) {
        b.left[i % frames] += b.left[i];
        if (b.channels == 2) b.right[i % frames] += b.right[i];
    }
    b.left.resize(frames);
    if (b.channels == 2) b.right.resize(frames);
}

// ----------------------------------------------------------------- sounds

Buffer win15() {
    Buffer b(kRate, 1, 0.24, 101);
    play(b, bell, "E6 B6", 0.0, 0.07, 0.8);
    return b;
}

Buffer win100() {
    Buffer b(kRate, 1, 0.55, 102);
    play(b, bell, "C6 E6 G6", 0.0, 0.085, 0.8);
    return b;
}

Buffer win150() {
    Buffer b(kRate, 1, 0.71, 103);
    play(b, bell, "D6 F#6 A6 D7", 0.0, 0.085, 0.8);
    return b;
}

// The mid-size wins share one shape: a lead tune over mallet chords and bass, plus coins.
struct Jingle {
    double seconds;
    std::uint32_t seed;
    double unit;
    Instrument lead;
    std::string_view melody, chords, bassLine;
    int coinCount;
};

Buffer jingle(const Jingle& j) {
    Buffer b(kRate, 1, j.seconds, j.seed);
    play(b, j.lead, j.melody, 0.0, j.unit, 0.6);
    if (j.lead != bell) play(b, bell, j.melody, 0.0, j.unit, 0.2, 0.0, 12);  // octave sparkle
    play(b, mallet, j.chords, 0.0, j.unit, 0.2);
    play(b, bass, j.bassLine, 0.0, j.unit, 0.35);
    coins(b, j.seconds * 0.3, j.seconds * 0.85, j.coinCount, 0.12);
    return b;
}

Buffer win700() {
    return jingle({1.84, 104, 0.1, bell, "G5 C6 E6 G6 E6 G6 C7:6", "C4+E4+G4:3 F4+A4+C5:3 C4+E4+G4+C5:6",
                   "C3:3 F2:3 C3:6", 22});
}

Buffer win600() {
    return jingle({1.76, 106, 0.09, mallet, "F6 C6 A5 F5 G5 A5 Bb5 C6 F6:8",
                   "F4+A4+C5:4 Bb4+D5+F5:2 C4+E4+G4+Bb4:2 F4+A4+C5+F5:8", "F2:4 Bb2:2 C3:2 F2:8", 10});
}

Buffer win60() {
    return jingle({1.95, 107, 0.1, bell, "G5 B5 D6 G5 B5 D6 G6:2 F#6 A6 G6:6",
                   "G4+B4+D5:6 D4+F#4+A4+C5:4 G4+B4+D5:6", "G2:3 D3:3 D2:4 G2:6", 14});
}

Buffer win300() {
    return jingle({1.95, 108, 0.1, mallet, "A5 C#6 E6 A6 E6 C#6 D6 F#6 E6:2 G#6:2 A6:6",
                   "A4+C#5+E5:4 D4+F#4+A4:4 E4+G#4+B4:4 A4+C#5+E5:6", "A2:4 D3:4 E2:4 A2:6", 12});
}

Buffer win200() {
    return jingle({2.93, 111, 0.12, bell, "F5 Bb5 D6 F6 D6 Bb5 C6 D6 Eb6 F6:2 D6 Bb6:8",
                   "Bb3+D4+F4:3 Bb3+D4+F4:3 Eb4+G4+Bb4:3 F4+A4+C5:3 Bb3+D4+F4+Bb4:8",
                   "Bb2:3 D3:3 Eb3:3 F2:3 Bb2:8", 16});
}

Buffer win400() {
    return jingle({1.62, 112, 0.09, mallet, "B4 E5 B4 E5 G#5:2 B5:2 E6:6",
                   "E4+G#4+B4:4 A4+C#5+E5:2 B4+D#5+F#5:2 E4+G#4+B4+E5:6", "E2:4 A2:2 B2:2 E2:6", 10});
}

Buffer win900() {
    Buffer b(kRate, 1, 2.36, 109);
    const double u = 0.12;
    play(b, brass, "D4+F#4+A4 D4+F#4+A4 D4+F#4+A4 G4+B4+D5:3 A4+C#5+E5:2 D4+F#4+A4+D5:8", 0.0, u, 0.2);
    play(b, bass, "D3 D3 D3 G2:3 A2:2 D2:8", 0.0, u, 0.4);
    play(b, bell, "A5 A5 A5 B5:3 C#6:2 D6:2 F#6:2 A6:4", 0.0, u, 0.45);
    coins(b, 0.7, 2.2, 24, 0.12);
    return b;
}

Buffer win1500() {
    Buffer b(kRate, 1, 6.8, 110);
    // Fanfare call.
    play(b, brass, "C4+E4+G4 C4+E4+G4 E4+G4+C5 G4+C5+E5:5", 0.0, 0.13, 0.32);
    play(b, bass, "C3 C3 C3 C2:5", 0.0, 0.13, 0.4);
    // Ship's bell rung twice in pairs.
    for (const double t : {1.1, 1.38, 1.85, 2.13}) shipsBell(b, Note{t, 1.0, 587.33, 0.5, 0.0});
    // Bell arpeggios over F and G, climbing to the final chord.
    play(b, brass, "F3+A3+C4+F4:8 G3+B3+D4+G4:8 C4+E4+G4+C5:23", 2.4, 0.1, 0.16);
    play(b, bass, "F2:8 G2:8 C2:23", 2.4, 0.1, 0.4);
    play(b, bell, "F5 A5 C6 F6 A6 F6 C6 A5 G5 B5 D6 G6 B6 G6 D6 B5 C7:18", 2.4, 0.1, 0.4);
    play(b, bell, "C6+E6+G6", 4.0, 1.0, 0.15);
    shipsBell(b, Note{4.0, 1.0, 587.33, 0.3, 0.0});
    coins(b, 1.0, 6.3, 110, 0.13, 1.3);
    return b;
}

Buffer bigWin() {
    Buffer b(kRate, 1, 4.92, 113);
    const double u = 0.15;
    play(b, brass,
         "G3+C4+E4 G3+C4+E4 G3+C4+E4 A3+C4+F4:3 B3+D4+G4:3 C4+E4+G4:2 B3+D4+G4 C4+E4+G4:14", 0.0, u, 0.16);
    play(b, brass, "G4 G4 G4 A4:3 B4:3 C5:2 D5 E5:14", 0.0, u, 0.24);
    play(b, brass, "C3 C3 C3 F2:3 G2:3 A2:2 G2 C2:14", 0.0, u, 0.22);
    for (const double units : {0.0, 3.0, 6.0, 9.0, 11.0, 12.0})
        kick(b, Note{units * u, 0.3, 65.0, 0.5, 0.0});
    play(b, bell, "C6 E6 G6 C7 E6 G6 C7 E7:6", 12 * u, 0.06, 0.3);
    coins(b, 1.8, 4.5, 50, 0.12, 1.2);
    return b;
}

// Sea-shanty flavoured 6/8 tune in G: concertina lead, bell sparkle, oom-pah-pah and light drums.
Buffer win1200() {
    Buffer b(kRate, 1, 13.95, 114);
    const double bar = 1.1, eighth = bar / 6.0;
    play(b, reed,
         "G4 B4 D5 G5:2 D5 | E5:2 C5 E5:2 G5 | D5:2 B4 G4:2 B4 | A4:2 B4 C5 B4 A4 | "
         "G4 B4 D5 G5:2 A5 | B5:2 G5 E5:2 C5 | D5:2 F#5 A5:2 F#5 | G5:3 D5:3 | "
         "E5:2 G5 B5:2 G5 | C6:2 B5 A5:2 G5 | F#5 G5 A5 D5:2 F#5 | G5:10",
         0.0, eighth, 0.45);
    play(b, bell, "G4:6 C5:6 G4:6 D5:6 G4:6 C5:6 D5:6 G4:6 E5:6 C5:6 D5:6", 0.0, eighth, 0.12, 0.0, 24);
    static constexpr Bar kBars[] = {
        {"G2", "D3", "G3+B3+D4"}, {"C3", "G2", "C4+E4+G4"},  {"G2", "D3", "G3+B3+D4"}, {"D3", "A2", "F#3+A3+D4"},
        {"G2", "D3", "G3+B3+D4"}, {"C3", "G2", "C4+E4+G4"},  {"D3", "A2", "F#3+A3+D4"}, {"G2", "D3", "G3+B3+D4"},
        {"E2", "B2", "E3+G3+B3"}, {"C3", "G2", "C4+E4+G4"},  {"D3", "A2", "F#3+A3+C4"}};
    oomPah(b, 0.0, bar, 2.0 / 3.0, kBars, 0.45);
    drums(b, 0.0, 22, bar / 2.0, 3, 0.3);
    // Final chord with a bell run and a shower of coins.
    const double end = 11 * bar;
    play(b, brass, "G3+B3+D4+G4:10", end, eighth, 0.13);
    play(b, bass, "G2:10", end, eighth, 0.45);
    kick(b, Note{end, 0.3, 55.0, 0.45, 0.0});
    play(b, bell, "G5 B5 D6 G6 B6 D7:4", end, 0.07, 0.25);
    coins(b, end, end + 1.6, 40, 0.1, 1.4);
    return b;
}

Buffer reelStop() {
    Buffer b(kRate, 1, 0.28, 116);
    Sine body;
    Svf thud;
    render(b, 0.0, 0.28, 0.0, [&](double t) {
        const double f = 55.0 + 110.0 * std::exp(-t / 0.018);
        thud.run(b.rng.range(-1.0, 1.0), 1200.0, 0.8, b.rate);
        return 0.9 * attackDecay(t, 0.001, 0.055) * body.next(f, b.rate) +
               0.6 * attackDecay(t, 0.0005, 0.01) * thud.low;
    });
    woodblock(b, Note{0.0, 0.1, 420.0, 0.35, 0.0});
    woodblock(b, Note{0.055, 0.1, 470.0, 0.1, 0.0});  // the reel settles back a notch
    return b;
}

Buffer feature() {
    Buffer b(kRate, 1, 2.72, 118);
    foghorn(b, Note{0.0, 1.1, 110.0, 0.9, 0.0});
    play(b, bell, "C5 D5 E5 G5 A5 C6 D6 E6 G6 A6 C7 D7 E7", 0.95, 0.06, 0.3);
    play(b, bell, "C6+E6+G6+C7", 1.75, 1.0, 0.3);
    play(b, mallet, "C4+G4+C5+E5", 1.75, 1.0, 0.25);
    coins(b, 1.75, 2.4, 16, 0.1);
    return b;
}

// Lighthouse chimes: one scale step higher and further right for each reel.
Buffer scatter(int reel, double seconds) {
    static constexpr std::string_view kNotes[] = {"C6", "D6", "E6", "F6", "G6"};
    static constexpr double kPan[] = {-0.8, -0.4, 0.0, 0.4, 0.8};
    Buffer b(kStereoRate, 2, seconds, static_cast<std::uint32_t>(119 + reel));
    const double f = midiToHz(parseNote(kNotes[reel]));
    bell(b, Note{0.0, 0.3, f, 0.6, kPan[reel]});
    bell(b, Note{0.035, 0.3, f * 2.0, 0.25, kPan[reel]});
    coin(b, Note{0.0, 0.05, f * 3.0, 0.1, kPan[reel]});
    return b;
}

// Hornpipe in D, 8 bars of 2/4; loops seamlessly.
Buffer freeSpins() {
    const int beatFrames = 12734;  // 103.9 bpm; 16 beats = 9.24 s
    const double beat = static_cast<double>(beatFrames) / kRate, sixteenth = beat / 4.0;
    Buffer b(kRate, 1, 16 * beat + 1.5, 117);
    play(b, reed,
         "D5 E5 F#5:2 A5:2 F#5:2 | G5:2 B5:2 A5 G5 F#5 E5 | F#5:2 D5:2 A4:2 D5:2 | E5 F#5 E5 D5 C#5:2 A4:2 | "
         "D5 E5 F#5:2 A5:2 D6:2 | B5 A5 G5 B5 A5:2 G5:2 | F#5 G5 A5 F#5 E5:2 C#5:2 | D5 C#5 B4 A4 G4:2 C#5:2",
         0.0, sixteenth, 0.45);
    play(b, bell, "F#6:8 G6:8 F#6:8 E6:8 A6:8 G6:8 E6:8 C#6:8", 0.0, sixteenth, 0.12);
    static constexpr Bar kBars[] = {
        {"D3", "A2", "F#3+A3+D4"}, {"G2", "D3", "G3+B3+D4"}, {"D3", "A2", "F#3+A3+D4"}, {"A2", "E3", "E3+A3+C#4"},
        {"D3", "A2", "F#3+A3+D4"}, {"G2", "D3", "G3+B3+D4"}, {"A2", "E3", "E3+A3+C#4"}, {"A2", "C#3", "G3+A3+C#4"}};
    oomPah(b, 0.0, 2.0 * beat, 0.5, kBars, 0.45);
    drums(b, 0.0, 16, beat, 2, 0.3);
    foldLoop(b, static_cast<std::size_t>(16 * beatFrames));
    return b;
}

Buffer click() {
    Buffer b(kRate, 1, 0.06, 124);
    Svf hp;
    Sine tick, body;
    render(b, 0.0, 0.06, 0.0, [&](double t) {
        hp.run(b.rng.range(-1.0, 1.0), 4000.0, 0.7, b.rate);
        return 0.5 * attackDecay(t, 0.0003, 0.0015) * hp.high + 0.6 * std::exp(-t / 0.005) * tick.next(2800.0, b.rate) +
               0.3 * std::exp(-t / 0.01) * body.next(1300.0, b.rate);
    });
    return b;
}

Buffer noMoney() {
    Buffer b(kRate, 1, 0.51, 125);
    play(b, buzz, "E3 C3:1.2", 0.0, 0.22, 0.8);
    return b;
}

// ----------------------------------------------------------------- output

// Short raised-cosine fades (none for loops), then normalise the peak to -3 dBFS.
void finish(Buffer& b, bool loops) {
    const std::size_t n = b.frames();
    if (!loops) {
        const double len = b.seconds();
        const auto fadeIn = std::max<std::size_t>(1, b.frameAt(std::min(0.002, 0.005 * len)));
        const auto fadeOut = std::max<std::size_t>(1, b.frameAt(std::clamp(0.1 * len, 0.005, 0.3)));
        for (std::size_t i = 0; i < n; ++i) {
            double g = 1.0;
            if (i < fadeIn) g *= 0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / static_cast<double>(fadeIn));
            if (n - 1 - i < fadeOut)
                g *= 0.5 - 0.5 * std::cos(kPi * static_cast<double>(n - 1 - i) / static_cast<double>(fadeOut));
            b.left[i] *= g;
            if (b.channels == 2) b.right[i] *= g;
        }
    }
    double peak = 0.0;
    for (const double v : b.left) peak = std::max(peak, std::abs(v));
    for (const double v : b.right) peak = std::max(peak, std::abs(v));
    const double gain = peak > 0.0 ? kPeak / peak : 0.0;
    for (double& v : b.left) v *= gain;
    for (double& v : b.right) v *= gain;
}

void putLE(std::string& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFFu));
}

bool writeWav(const std::string& path, const Buffer& b) {
    const auto channels = static_cast<std::uint32_t>(b.channels);
    const auto rate = static_cast<std::uint32_t>(b.rate);
    const auto dataBytes = static_cast<std::uint32_t>(b.frames() * channels * 2);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    putLE(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    putLE(out, 16, 4);                   // fmt chunk size
    putLE(out, 1, 2);                    // PCM
    putLE(out, channels, 2);
    putLE(out, rate, 4);
    putLE(out, rate * channels * 2, 4);  // byte rate
    putLE(out, channels * 2, 2);         // block align
    putLE(out, 16, 2);                   // bits per sample
    out += "data";
    putLE(out, dataBytes, 4);
    for (std::size_t i = 0; i < b.frames(); ++i) {
        for (std::uint32_t ch = 0; ch < channels; ++ch) {
            const double v = ch == 0 ? b.left[i] : b.right[i];
            const auto sample = static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0));
            putLE(out, static_cast<std::uint16_t>(sample), 2);
        }
    }
    std::ofstream file(path, std::ios::binary);
    if (!file) return false;
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    file.close();
    return static_cast<bool>(file);
}

struct SoundDef {
    const char* file;
    Buffer (*make)();
    bool loops;
};

const SoundDef kSounds[] = {
    {"RESOURCE_ID_101", win15, false},    {"RESOURCE_ID_102", win100, false},
    {"RESOURCE_ID_103", win150, false},   {"RESOURCE_ID_104", win700, false},
    {"RESOURCE_ID_106", win600, false},   {"RESOURCE_ID_107", win60, false},
    {"RESOURCE_ID_108", win300, false},   {"RESOURCE_ID_109", win900, false},
    {"RESOURCE_ID_110", win1500, false},  {"RESOURCE_ID_111", win200, false},
    {"RESOURCE_ID_112", win400, false},   {"RESOURCE_ID_113", bigWin, false},
    {"RESOURCE_ID_114", win1200, false},  {"RESOURCE_ID_116", reelStop, false},
    {"RESOURCE_ID_117", freeSpins, true}, {"RESOURCE_ID_118", feature, false},
    {"RESOURCE_ID_119", [] { return scatter(0, 0.33); }, false},
    {"RESOURCE_ID_120", [] { return scatter(1, 0.31); }, false},
    {"RESOURCE_ID_121", [] { return scatter(2, 0.33); }, false},
    {"RESOURCE_ID_122", [] { return scatter(3, 0.38); }, false},
    {"RESOURCE_ID_123", [] { return scatter(4, 0.33); }, false},
    {"RESOURCE_ID_124", click, false},    {"RESOURCE_ID_125", noMoney, false},
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: wavgen <output-folder>\n";
        return 2;
    }
    try {
        for (const SoundDef& sound : kSounds) {
            Buffer b = sound.make();
            finish(b, sound.loops);
            const std::string path = std::string(argv[1]) + "/" + sound.file + ".wav";
            if (!writeWav(path, b)) {
                std::cerr << "wavgen: cannot write " << path << '\n';
                return 1;
            }
        }
    } catch (const std::exception& e) {
        std::cerr << "wavgen: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
