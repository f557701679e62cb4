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
// each sound starts; exits 0 when every sound starts between a tenth of a second before its
// own moment and a fifth after it, and after the one before it, 1 when one does not, 2 on a
// wrong call.  A sound the game itself cut by the next one too soon to be told apart is named
// and not looked for.  With --click, only where the click lies.
//
// A sound the recording holds without its first few milliseconds still started: the server
// starts a new sound at once by rewinding its output over what it had already mixed, and a
// recording of the output's monitor has by then been handed that mixed stretch, so it keeps it
// and loses as much of the new sound's opening (at most the recorder's latency).  Such a sound
// is matched from the first of its samples that the recording holds, and found where its first
// sample lies.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr double kRate = 44100.0;
constexpr int kChannels = 2;
constexpr double kOpeningMs = 25.0;  // how much of each sound's opening is matched
// A sound the game cut by the next one sooner than that is matched on what it could play of
// its opening, short of this margin for how unevenly the two may start; one the game cut
// sooner than the least opening that tells a sound apart is not looked for.
constexpr double kCutMarginMs = 5.0;
constexpr double kLeastOpeningMs = 15.0;
constexpr double kSlackMs = 10.0;    // how far one sound may start apart from the others' fit
constexpr double kHeldUpMs = 100.0;  // how far a sound held up may start from the rough fit
// How early and how late against the fit a sound is looked for: the fit is only as good as
// the sounds agree, and the game drops a sound that its server has not taken up 200 ms after
// it was asked for.
constexpr double kEarlyMs = 100.0;
constexpr double kLateMs = 200.0;
constexpr double kHeard = 0.6;       // the least match of a sound that started
constexpr double kLostMs = 10.0;     // how much of a sound's opening the recording may lose
constexpr double kLostStepMs = 1.0;  // the steps in which that loss is tried
constexpr double kNearlyAsWell = 0.02;
static_assert(kLostMs / kLostStepMs < 63);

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
    std::size_t number = 0;     // among the sounds asked for, from 1
    std::string name;
    double moment = 0;          // ms after the click
    std::vector<float> opening;  // its first kOpeningMs + kLostMs
    long matched = 0;           // how many samples of it are matched
    std::vector<double> squares;  // of the opening's samples, summed up to each
};

long openingSamples() { return frames(kOpeningMs) * kChannels; }
constexpr long kNoCut = std::numeric_limits<long>::max() / 4;
long lostStep() { return frames(kLostStepMs); }
long lostSteps() { return std::lround(kLostMs / kLostStepMs); }

class Recording {
   public:
    explicit Recording(std::vector<float> samples) : samples_(std::move(samples)) {
        energy_.resize(samples_.size() + 1);
        for (std::size_t i = 0; i < samples_.size(); ++i)
            energy_[i + 1] = energy_[i] + double{samples_[i]} * samples_[i];
    }
    long length() const { return static_cast<long>(samples_.size()) / kChannels; }

    // How closely the recording follows the sound's opening if the sound's first sample lies at
    // frame `at`, with the first `lost` steps of loss of it not recorded, and cut at frame `cut`
    // by another: 1 for the same waveform at any loudness, near 0 for another sound or silence.
    double match(const Sound& sound, long at, long lost = 0, long cut = kNoCut) const {
        const long skip = lost * lostStep();
        const long n = std::min(sound.matched, (cut - at - skip) * kChannels);
        const long first = (at + skip) * kChannels;
        if (at < 0 || n < frames(kLeastOpeningMs) * kChannels ||
            first + n > static_cast<long>(samples_.size()))
            return 0;
        const auto from = static_cast<std::size_t>(first);
        const double energy = energy_[from + static_cast<std::size_t>(n)] - energy_[from];
        if (energy < 1e-9) return 0;
        // Eight sums side by side, so the compiler keeps them in one vector register.
        std::array<float, 8> sums{};
        const float* x = samples_.data() + from;
        const float* t = sound.opening.data() + skip * kChannels;
        const auto count = static_cast<std::size_t>(n);
        const std::size_t whole = count / 8 * 8;
        for (std::size_t i = 0; i < whole; i += 8) {
            for (std::size_t k = 0; k < 8; ++k) sums[k] += x[i + k] * t[i + k];
        }
        double sum = 0;
        for (float part : sums) sum += part;
        for (std::size_t i = whole; i < count; ++i) sum += double{x[i]} * t[i];
        const auto begin = static_cast<std::size_t>(skip * kChannels);
        const double norm =
            std::sqrt(sound.squares[begin + count] - sound.squares[begin]);
        return norm < 1e-9 ? 0 : sum / std::sqrt(energy) / norm;
    }

    struct Found {
        long at = 0;        // where the sound's first sample lies
        double match = -1;
        long lost = 0;      // steps of its opening not recorded
    };
    // How closely the recording follows the sound if its first sample lies at frame `at`, its
    // opening recorded whole or not.  Past the loss, what is left of the opening matches about
    // as well whatever more is left out, so the least loss that matches nearly as well as the
    // best is taken.
    Found at(const Sound& sound, long at, long cut = kNoCut) const {
        std::array<double, 64> byLoss{};
        double best = -1;
        for (long lost = 0; lost <= lostSteps(); ++lost) {
            byLoss[static_cast<std::size_t>(lost)] = match(sound, at, lost, cut);
            best = std::max(best, byLoss[static_cast<std::size_t>(lost)]);
        }
        long lost = 0;
        while (byLoss[static_cast<std::size_t>(lost)] < best - kNearlyAsWell) ++lost;
        return {at, byLoss[static_cast<std::size_t>(lost)], lost};
    }

    // Where in from..to the sound's first sample lies best.
    Found find(const Sound& sound, long from, long to) const {
        Found best{from};
        for (long at = from; at <= to; ++at) {
            const Found here = this->at(sound, at);
            if (here.match > best.match) best = here;
        }
        return best;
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
        sound.number = sounds.size() + 1;
        sound.name = arg.substr(0, at);
        sound.moment = std::atof(arg.c_str() + at + 1);
        sound.opening = readRaw(sound.name);
        // A short sound is matched as if silence followed it.
        sound.opening.resize(
            static_cast<std::size_t>(openingSamples() + lostSteps() * lostStep() * kChannels));
        const auto slash = sound.name.rfind('/');
        if (slash != std::string::npos) sound.name.erase(0, slash + 1);
        sounds.push_back(std::move(sound));
    }
    for (std::size_t i = 0; i < sounds.size(); ++i) {
        Sound& sound = sounds[i];
        double matchedMs = kOpeningMs;
        if (i + 1 < sounds.size())
            matchedMs = std::min(matchedMs, sounds[i + 1].moment - sound.moment - kCutMarginMs);
        sound.matched = matchedMs < kLeastOpeningMs ? 0 : frames(matchedMs) * kChannels;
        sound.squares.assign(sound.opening.size() + 1, 0.0);
        for (std::size_t k = 0; k < sound.opening.size(); ++k)
            sound.squares[k + 1] = sound.squares[k] + double{sound.opening[k]} * sound.opening[k];
        if (sound.matched > 0 &&
            sound.squares[static_cast<std::size_t>(sound.matched)] < 1e-9) {
            std::fprintf(stderr, "sound_onsets: %s opens with silence\n", sound.name.c_str());
            return 2;
        }
    }
    // The game may ask for two sounds a few milliseconds apart (a busy machine holds up its
    // frames, and they catch up): the first is cut before it can be told from any other.
    std::vector<Sound> cutSoon;
    std::erase_if(sounds, [&](const Sound& sound) {
        if (sound.matched == 0) cutSoon.push_back(sound);
        return sound.matched == 0;
    });
    if (sounds.empty()) {
        std::fprintf(stderr, "sound_onsets: every sound was cut too soon to be told apart\n");
        return 2;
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
        const auto found = recording.find(sound, around - reach, around + reach);
        if (found.match >= kHeard) offsets.push_back(found.at - frames(sound.moment));
    }
    std::sort(offsets.begin(), offsets.end());
    const long click = offsets.empty() ? roughClick : offsets[offsets.size() / 2];
    std::printf("click at %.1f ms of the recording\n", ms(click));
    if (clickOnly) return 0;

    // Each sound is looked for from a tenth of a second before its moment to a fifth after it:
    // a busy machine holds up the game's request or the server's start of it by tens of
    // milliseconds, as much as the fastest reels' stops lie apart.  What must hold is that every
    // sound starts, each after the one before it; so the places are chosen together, in order,
    // to hear as many sounds as can be, and of those the best matches.  A sound that did not
    // start at all is found nowhere between its neighbours.
    struct Place {
        long from = 0;
        std::vector<Recording::Found> found;  // for each frame from `from` on
        std::vector<double> total;            // the best of this and the sounds before, in order
        std::vector<long> before;             // where the sound before lies for that total
    };
    std::vector<Place> places(sounds.size());
    auto value = [](const Recording::Found& f) { return (f.match >= kHeard ? 10.0 : 0.0) + f.match; };
    for (std::size_t i = 0; i < sounds.size(); ++i) {
        Place& place = places[i];
        place.from = std::max(0L, click + frames(sounds[i].moment - kEarlyMs));
        const long to = std::min(recording.length() - 1, click + frames(sounds[i].moment + kLateMs));
        long bestBefore = -1;  // of the sound before, the best place before this frame
        long scanned = i > 0 ? places[i - 1].from : 0;
        for (long at = place.from; at <= to; ++at) {
            const Recording::Found here = recording.at(sounds[i], at);
            double total = value(here);
            if (i > 0) {
                const Place& prev = places[i - 1];
                for (; scanned < at && scanned - prev.from < static_cast<long>(prev.total.size());
                     ++scanned) {
                    const auto k = static_cast<std::size_t>(scanned - prev.from);
                    if (bestBefore < 0 ||
                        prev.total[k] > prev.total[static_cast<std::size_t>(bestBefore - prev.from)])
                        bestBefore = scanned;
                }
                if (bestBefore < 0) continue;  // no place for the sound before
                total += prev.total[static_cast<std::size_t>(bestBefore - prev.from)];
            }
            if (place.found.empty()) place.from = at;
            place.found.push_back(here);
            place.total.push_back(total);
            place.before.push_back(bestBefore);
        }
        if (place.found.empty()) {
            std::printf("sound %zu (%s) has no place after the one before it\n",
                        sounds[i].number, sounds[i].name.c_str());
            return 1;
        }
    }
    std::vector<Recording::Found> chosen(sounds.size());
    auto last = std::max_element(places.back().total.begin(), places.back().total.end()) -
                places.back().total.begin() + places.back().from;
    for (std::size_t i = sounds.size(); i-- > 0;) {
        const auto k = static_cast<std::size_t>(last - places[i].from);
        chosen[i] = places[i].found[k];
        last = places[i].before[k];
    }
    // A sound that started late while the next one did not is cut by it sooner than the game
    // cut it: it is matched on what it played before the next one started.
    std::vector<bool> cutShort(sounds.size());
    for (std::size_t i = 0; i + 1 < sounds.size(); ++i) {
        if (chosen[i].match >= kHeard || chosen[i + 1].match < kHeard) continue;
        const long next = chosen[i + 1].at;
        const long from = i > 0 ? chosen[i - 1].at + 1 : places[i].from;
        Recording::Found best;
        for (long at = from; at < next; ++at) {
            const Recording::Found here = recording.at(sounds[i], at, next);
            if (here.match > best.match) best = here;
        }
        if (best.match >= kHeard) chosen[i] = best, cutShort[i] = true;
    }

    bool whole = true;
    auto cut = cutSoon.begin();
    for (std::size_t i = 0; i < sounds.size(); ++i) {
        const Sound& sound = sounds[i];
        for (; cut != cutSoon.end() && cut->number < sound.number; ++cut)
            std::printf("sound %zu (%s) is not looked for: the game cut it by the next one too "
                        "soon after its moment %.1f ms to tell it apart\n",
                        cut->number, cut->name.c_str(), cut->moment);
        const auto [at, match, lost] = chosen[i];
        if (match >= kHeard) {
            std::string lostText;
            if (lost > 0)
                lostText = ", its first " +
                           std::to_string(std::lround(static_cast<double>(lost) * kLostStepMs)) +
                           " ms not recorded";
            if (cutShort[i])
                lostText += ", cut by the next after " +
                            std::to_string(std::lround(ms(chosen[i + 1].at - at))) + " ms";
            std::printf(
                "sound %zu (%s) starts %.1f ms after the click, its moment %.1f ms (match %.2f%s)\n",
                sound.number, sound.name.c_str(), ms(at - click), sound.moment, match,
                lostText.c_str());
        } else {
            std::printf(
                "sound %zu (%s) does not start near its moment %.1f ms between the sounds around "
                "it (best match %.2f, at %.1f ms)\n",
                sound.number, sound.name.c_str(), sound.moment, match, ms(at - click));
            whole = false;
        }
    }
    for (; cut != cutSoon.end(); ++cut)
        std::printf("sound %zu (%s) is not looked for: the game cut it by the next one too soon "
                    "after its moment %.1f ms to tell it apart\n",
                    cut->number, cut->name.c_str(), cut->moment);
    return whole ? 0 : 1;
}
