// Finds where sounds start in a recording of the game, each near the moment the game asked for
// it, for the sound spin test.  A sound that starts cuts the one that plays, tens of
// milliseconds apart at the fastest reels, so a start is not told by a rise in loudness: it is
// told by the recording matching the opening of that very sound, sample by sample.
//
//   sound_onsets [--click] RECORDING SOUND@MS...
//
// Every file is raw signed 16-bit little-endian stereo at 44100 Hz (the recording's format; the
// test converts the game's sounds to it).  SOUND@MS: a sound the game asked for MS ms after the
// click, in order.  Where the click lies in the recording is found first, as the place where
// all the sounds together match best (the sound server hands the recorder what it plays in
// pieces, so no clock says it to within a reel's stop).  Prints where the click lies and where
// each sound starts; exits 0 when every sound starts near its own moment (after halfway from
// the moment before, before the moment after) and in order, 1 when one does not, 2 on a wrong
// call.  With --click, only where the click lies.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr double kRate = 44100.0;
constexpr int kChannels = 2;
constexpr double kOpeningMs = 25.0;  // how much of each sound's opening is matched
constexpr double kSlackMs = 10.0;    // how far one sound may start apart from the others' fit
constexpr double kHeldUpMs = 100.0;  // how far a sound held up may start from the rough fit
constexpr double kHeard = 0.6;       // the least match of a sound that started

long frames(double ms) { return std::lround(ms * kRate / 1000.0); }
double ms(long frames) { return static_cast<double>(frames) * 1000.0 / kRate; }

std::vector<float> readRaw(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "sound_onsets: cannot read %s\n", path.c_str());
        std::exit(2);
    }
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    std::vector<float> samples(bytes.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const auto lo = static_cast<std::uint8_t>(bytes[2 * i]);
        const auto hi = static_cast<std::uint8_t>(bytes[2 * i + 1]);
        samples[i] = static_cast<float>(static_cast<std::int16_t>(lo | (hi << 8))) / 32768.0f;
    }
    return samples;
}

struct Sound {
    std::string name;
    double moment = 0;  // ms after the click
    std::vector<float> opening;
    double norm = 0;
};

class Recording {
   public:
    explicit Recording(std::vector<float> samples) : samples_(std::move(samples)) {
        energy_.resize(samples_.size() + 1);
        for (std::size_t i = 0; i < samples_.size(); ++i)
            energy_[i + 1] = energy_[i] + double{samples_[i]} * samples_[i];
    }
    long length() const { return static_cast<long>(samples_.size()) / kChannels; }

    // How closely the recording from frame `at` on follows the sound's opening: 1 for the same
    // waveform at any loudness, near 0 for another sound or silence.
    double match(const Sound& sound, long at) const {
        const auto n = static_cast<long>(sound.opening.size());
        if (at < 0 || (at * kChannels) + n > static_cast<long>(samples_.size())) return 0;
        const auto from = static_cast<std::size_t>(at * kChannels);
        const double energy = energy_[from + static_cast<std::size_t>(n)] - energy_[from];
        if (energy < 1e-9) return 0;
        // Eight sums side by side, so the compiler keeps them in one vector register.
        std::array<float, 8> sums{};
        const float* x = samples_.data() + from;
        const float* t = sound.opening.data();
        const std::size_t whole = sound.opening.size() / 8 * 8;
        for (std::size_t i = 0; i < whole; i += 8) {
            for (std::size_t k = 0; k < 8; ++k) sums[k] += x[i + k] * t[i + k];
        }
        double sum = 0;
        for (float part : sums) sum += part;
        for (std::size_t i = whole; i < sound.opening.size(); ++i) sum += double{x[i]} * t[i];
        return sum / std::sqrt(energy) / sound.norm;
    }

   private:
    std::vector<float> samples_;
    std::vector<double> energy_;
};

// The largest of values[i - half .. i + half] for every i.
std::vector<double> slidingMax(const std::vector<double>& values, long half) {
    std::vector<double> out(values.size());
    std::deque<long> best;
    const auto n = static_cast<long>(values.size());
    for (long i = 0; i < n + half; ++i) {
        if (i < n) {
            while (!best.empty() && values[static_cast<std::size_t>(best.back())] <=
                                        values[static_cast<std::size_t>(i)])
                best.pop_back();
            best.push_back(i);
        }
        const long centre = i - half;
        if (centre < 0) continue;
        while (best.front() < centre - half) best.pop_front();
        out[static_cast<std::size_t>(centre)] = values[static_cast<std::size_t>(best.front())];
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    const bool clickOnly = argc > 1 && std::string(argv[1]) == "--click";
    const int first = clickOnly ? 2 : 1;
    if (argc < first + 2) {
        std::fprintf(stderr, "usage: sound_onsets [--click] RECORDING SOUND@MS...\n");
        return 2;
    }
    const Recording recording(readRaw(argv[first]));
    std::vector<Sound> sounds;
    for (int i = first + 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto at = arg.rfind('@');
        if (at == std::string::npos) {
            std::fprintf(stderr, "sound_onsets: %s is not SOUND@MS\n", arg.c_str());
            return 2;
        }
        Sound sound;
        sound.name = arg.substr(0, at);
        sound.moment = std::atof(arg.c_str() + at + 1);
        sound.opening = readRaw(sound.name);
        sound.opening.resize(std::min(sound.opening.size(),
                                      static_cast<std::size_t>(frames(kOpeningMs) * kChannels)));
        for (float s : sound.opening) sound.norm += double{s} * s;
        sound.norm = std::sqrt(sound.norm);
        if (sound.norm < 1e-9) {
            std::fprintf(stderr, "sound_onsets: %s opens with silence\n", sound.name.c_str());
            return 2;
        }
        const auto slash = sound.name.rfind('/');
        if (slash != std::string::npos) sound.name.erase(0, slash + 1);
        sounds.push_back(std::move(sound));
    }

    // Where the click lies: each sound may start a little apart from the common fit, so each
    // counts with its best match within the slack of its moment.  A sound asked for more than
    // once (the stop of reel after reel) would match as well a reel later, so the sounds asked
    // for once settle it, unless none of them was heard.
    const long slack = frames(kSlackMs);
    auto bestFit = [&](bool onlyOnce) {
        std::vector<double> fit(static_cast<std::size_t>(recording.length()), 0.0);
        for (const Sound& sound : sounds) {
            const auto asked = std::count_if(sounds.begin(), sounds.end(),
                                             [&](const Sound& s) { return s.name == sound.name; });
            if (onlyOnce && asked > 1) continue;
            const long start = frames(sound.moment) - slack;
            std::vector<double> matches(fit.size() + static_cast<std::size_t>(2 * slack));
            for (std::size_t i = 0; i < matches.size(); ++i)
                matches[i] = recording.match(sound, start + static_cast<long>(i));
            const std::vector<double> best = slidingMax(matches, slack);
            for (std::size_t d = 0; d < fit.size(); ++d)
                fit[d] += best[d + static_cast<std::size_t>(slack)];
        }
        const auto best = std::max_element(fit.begin(), fit.end());
        return std::pair{static_cast<long>(best - fit.begin()), *best};
    };
    auto [roughClick, score] = bestFit(true);
    if (score < kHeard) roughClick = bestFit(false).first;
    // Then exactly: the middle of where the sounds that were heard start, against their moments.
    // Each is looked for up to a tenth of a second from that fit, or half the way to the moment
    // of a neighbour if that is nearer: a sound may be held up for a while (the one that gave
    // the fit too), but most of them are not.
    std::vector<long> offsets;
    for (std::size_t i = 0; i < sounds.size(); ++i) {
        const Sound& sound = sounds[i];
        long reach = frames(kHeldUpMs);
        if (i > 0) reach = std::min(reach, frames(sound.moment - sounds[i - 1].moment) / 2);
        if (i + 1 < sounds.size())
            reach = std::min(reach, frames(sounds[i + 1].moment - sound.moment) / 2);
        reach = std::max(reach, slack);
        const long around = roughClick + frames(sound.moment);
        long bestAt = around;
        double best = -1;
        for (long at = around - reach; at <= around + reach; ++at) {
            const double m = recording.match(sound, at);
            if (m > best) best = m, bestAt = at;
        }
        if (best >= kHeard) offsets.push_back(bestAt - frames(sound.moment));
    }
    std::sort(offsets.begin(), offsets.end());
    const long click = offsets.empty() ? roughClick : offsets[offsets.size() / 2];
    std::printf("click at %.1f ms of the recording\n", ms(click));
    if (clickOnly) return 0;

    // Each sound is looked for from halfway to the moment before its own (no sound starts before
    // the game asks for it, but the fit is only as good as the sounds agree) up to the next
    // sound's moment: one that starts later than that was heard in the next one's place.
    bool whole = true;
    long last = -1;
    for (std::size_t i = 0; i < sounds.size(); ++i) {
        const Sound& sound = sounds[i];
        const long expected = click + frames(sound.moment);
        const long gapBefore = i > 0 ? frames(sound.moment - sounds[i - 1].moment) : 0;
        const long gapAfter =
            i + 1 < sounds.size() ? frames(sounds[i + 1].moment - sound.moment) : 0;
        const long from = expected - std::max({gapBefore / 2, slack});
        const long to = expected + (gapAfter > 0 ? gapAfter - 1 : std::max({gapBefore, 3 * slack}));
        long bestAt = from;
        double best = -1;
        for (long at = from; at <= to; ++at) {
            const double m = recording.match(sound, at);
            if (m > best) best = m, bestAt = at;
        }
        const bool heard = best >= kHeard;
        if (heard) {
            std::printf(
                "sound %zu (%s) starts %.1f ms after the click, its moment %.1f ms (match %.2f)\n",
                i + 1, sound.name.c_str(), ms(bestAt - click), sound.moment, best);
            if (bestAt <= last) {
                std::printf("sound %zu (%s) starts before the one before it\n", i + 1,
                            sound.name.c_str());
                whole = false;
            }
            last = bestAt;
        } else {
            std::printf(
                "sound %zu (%s) does not start near its moment %.1f ms (best match %.2f, at %.1f "
                "ms)\n",
                i + 1, sound.name.c_str(), sound.moment, best, ms(bestAt - click));
            whole = false;
        }
    }
    return whole ? 0 : 1;
}
