// What the game's sounds cost and how soon they are heard, beside `paplay` of the same sound.
// Built beside the game, so its sound port loads the module the game loads.  Run with
// PULSE_SERVER naming a private server whose default sink is a null sink.
//
//   slots-tilvo-sound-bench cost -- COMMAND [ARG...]
//       runs COMMAND and prints `cpu_ms=<ms> switches=<n>`: its user and system time and the
//       voluntary and involuntary context switches of all its threads, as the kernel counts
//       them for a child that has ended.
//   slots-tilvo-sound-bench onset RESOURCE_ID_... TRIALS
//       records the default sink's monitor and, TRIALS times two seconds apart, asks the game's
//       sound port for the sound and at the same moment starts `paplay` of the same sound on
//       the left channel only.  The game plays on both channels alike, so the right channel
//       holds the game alone and the left less the right holds paplay alone.  Each onset is
//       found in the recording and put on the clock that timed the requests; prints
//       `game_ms=<median> paplay_ms=<median>`: from the request, or paplay's start, to the
//       sound's first loud sample leaving the server, each less where that sample lies in the
//       sound.  Every trial is on standard error.  The sound must be mono.  A null output hands
//       its monitor a block as it mixes it, ahead of the block's own time, so both figures may
//       read a few milliseconds early alike.
#include <fcntl.h>
#include <pulse/error.h>
#include <pulse/simple.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "platform/qt/lazysound.h"
#include "platform/qt/qtports.h"

extern char** environ;
void tilvoInitAssets();

namespace {

constexpr int kRate = 44100;  // the recording's rate; 16-bit stereo

int usage() {
    std::fprintf(stderr,
                 "usage: slots-tilvo-sound-bench cost -- COMMAND [ARG...]\n"
                 "       slots-tilvo-sound-bench onset RESOURCE_ID_... TRIALS\n");
    return 2;
}

double monotonicMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double ms(const timeval& t) {
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
}

pid_t spawn(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        std::fprintf(stderr, "slots-tilvo-sound-bench: cannot run %s: %s\n", argv[0],
                     std::strerror(error));
        return -1;
    }
    return pid;
}

int cost(int argc, char** argv) {
    if (argc < 4 || std::strcmp(argv[2], "--") != 0) return usage();
    const pid_t pid = spawn(std::vector<std::string>(argv + 3, argv + argc));
    if (pid < 0) return 1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return 1;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "slots-tilvo-sound-bench: %s failed (status %d)\n", argv[3], status);
        return 1;
    }
    std::printf("cpu_ms=%.1f switches=%ld\n", ms(usage.ru_utime) + ms(usage.ru_stime),
                usage.ru_nvcsw + usage.ru_nivcsw);
    return 0;
}

std::uint32_t le32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
           std::uint32_t{p[3]} << 24;
}

// A mono 16-bit WAVE image's samples and rate.
struct Mono {
    std::vector<std::int16_t> samples;
    int rate = 0;
};
std::optional<Mono> mono(std::span<const std::uint8_t> image) {
    if (image.size() < 12 || std::memcmp(image.data(), "RIFF", 4) != 0) return std::nullopt;
    Mono m;
    bool ok = false;
    for (std::size_t at = 12; at + 8 <= image.size();) {
        const std::uint8_t* chunk = image.data() + at;
        const std::uint32_t length = le32(chunk + 4);
        if (length > image.size() - at - 8) return std::nullopt;
        if (std::memcmp(chunk, "fmt ", 4) == 0 && length >= 16) {
            ok = (chunk[10] | chunk[11] << 8) == 1 && (chunk[22] | chunk[23] << 8) == 16;
            m.rate = static_cast<int>(le32(chunk + 12));
        } else if (std::memcmp(chunk, "data", 4) == 0 && ok) {
            for (std::uint32_t i = 0; i + 1 < length; i += 2)
                m.samples.push_back(static_cast<std::int16_t>(chunk[8 + i] | chunk[9 + i] << 8));
            return m;
        }
        at += 8 + std::size_t{length} + (length & 1);
    }
    return std::nullopt;
}

// The sink's monitor, recorded on a thread of its own.  Each piece read is put on the
// monotonic clock: the server tells how long its last sample has waited since it was played,
// and the median over the pieces of where frame 0 then lies is the recording's start.
class Recorder {
public:
    bool start(std::string& why) {
        pa_sample_spec format{PA_SAMPLE_S16LE, kRate, 2};
        pa_buffer_attr buffer{};
        buffer.maxlength = static_cast<std::uint32_t>(-1);
        buffer.fragsize = kPiece * 4;
        int error = 0;
        stream_ = pa_simple_new(nullptr, "sound bench", PA_STREAM_RECORD, "@DEFAULT_MONITOR@",
                                "monitor", &format, nullptr, &buffer, &error);
        if (stream_ == nullptr) {
            why = pa_strerror(error);
            return false;
        }
        thread_ = std::thread([this] { read(); });
        return true;
    }
    // Ends the recording; the samples (left, right, left, ...) and the clock time of frame 0.
    void stop() {
        quit_ = true;
        thread_.join();
        pa_simple_free(stream_);
    }
    const std::vector<std::int16_t>& samples() const { return samples_; }
    double startMs() const {
        std::vector<double> starts = starts_;
        // The first pieces come in a rush from what the server held: they say little.
        if (starts.size() > 40) starts.erase(starts.begin(), starts.begin() + 20);
        std::nth_element(starts.begin(), starts.begin() + static_cast<long>(starts.size() / 2),
                         starts.end());
        return starts[starts.size() / 2];
    }
    std::size_t frames() const { return samples_.size() / 2; }

private:
    static constexpr std::size_t kPiece = kRate / 200;  // 5 ms

    void read() {
        std::vector<std::int16_t> piece(kPiece * 2);
        while (!quit_) {
            int error = 0;
            if (pa_simple_read(stream_, piece.data(), piece.size() * 2, &error) < 0) return;
            const double now = monotonicMs();
            const pa_usec_t waited = pa_simple_get_latency(stream_, &error);
            samples_.insert(samples_.end(), piece.begin(), piece.end());
            starts_.push_back(now - static_cast<double>(waited) / 1e3 -
                              static_cast<double>(samples_.size() / 2) * 1e3 / kRate);
        }
    }

    pa_simple* stream_ = nullptr;
    std::thread thread_;
    std::atomic<bool> quit_{false};
    std::vector<std::int16_t> samples_;
    std::vector<double> starts_;
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

int onset(int argc, char** argv) {
    if (argc != 4) return usage();
    const int trials = std::atoi(argv[3]);
    if (trials < 1) return usage();
    QCoreApplication app(argc, argv);
    tilvoInitAssets();
    tilvo::qt::QtResources resources;
    const std::span<const std::uint8_t> image = resources.wave(argv[2]);
    const auto sound = mono(image);
    if (!sound || sound->samples.empty()) {
        std::fprintf(stderr, "slots-tilvo-sound-bench: %s is not a mono 16-bit sound\n", argv[2]);
        return 1;
    }
    // Where the sound first gets loud: a tenth of its peak.
    int peak = 0;
    for (const std::int16_t s : sound->samples) peak = std::max(peak, std::abs(int{s}));
    const int threshold = peak / 10;
    std::size_t first = 0;
    while (std::abs(int{sound->samples[first]}) < threshold) ++first;
    const double firstMs = static_cast<double>(first) * 1e3 / sound->rate;
    const double lengthMs = static_cast<double>(sound->samples.size()) * 1e3 / sound->rate;

    QTemporaryDir dir;
    const std::string file = (dir.path() + QStringLiteral("/sound.wav")).toStdString();
    if (std::FILE* out = std::fopen(file.c_str(), "wb")) {
        std::fwrite(image.data(), 1, image.size(), out);
        std::fclose(out);
    }

    Recorder recorder;
    std::string why;
    if (!recorder.start(why)) {
        std::fprintf(stderr, "slots-tilvo-sound-bench: cannot record: %s\n", why.c_str());
        return 1;
    }
    tilvo::qt::LazySoundDevice device;
    tilvo::SoundDevice& port = device;
    auto wait = [&](double forMs) {
        QTimer::singleShot(static_cast<int>(forMs), Qt::PreciseTimer, &app,
                           [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
    };
    // A first sound loads the module and connects, as the game's start-up sound does; the
    // trials are sounds in a game that already plays.
    port.play(image, false);
    wait(lengthMs + 2000);
    std::vector<double> gameAt;
    std::vector<double> paplayAt;
    for (int trial = 0; trial < trials; ++trial) {
        paplayAt.push_back(monotonicMs());
        const pid_t paplay = spawn({"paplay", "--channel-map=front-left", file});
        gameAt.push_back(monotonicMs());
        port.play(image, false);
        wait(lengthMs + 2000);
        int status = 0;
        if (paplay < 0 || waitpid(paplay, &status, 0) != paplay || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "slots-tilvo-sound-bench: paplay failed\n");
            return 1;
        }
    }
    recorder.stop();

    const auto& heard = recorder.samples();
    const double zero = recorder.startMs();
    auto frameAt = [&](double clockMs) {
        const double frame = (clockMs - zero) * kRate / 1e3;
        return frame < 0 ? std::size_t{0} : static_cast<std::size_t>(frame);
    };
    auto clockAt = [&](std::size_t frame) { return zero + static_cast<double>(frame) * 1e3 / kRate; };
    std::vector<double> game;
    std::vector<double> reference;
    for (std::size_t trial = 0; trial < gameAt.size(); ++trial) {
        const std::size_t from = frameAt(std::min(gameAt[trial], paplayAt[trial]) - 50);
        const std::size_t to = std::min(recorder.frames(), frameAt(gameAt[trial] + lengthMs + 1500));
        std::optional<std::size_t> gameOnset;
        std::optional<std::size_t> paplayOnset;
        for (std::size_t f = from; f < to && (!gameOnset || !paplayOnset); ++f) {
            const int left = heard[2 * f];
            const int right = heard[2 * f + 1];
            if (!gameOnset && std::abs(right) >= threshold) gameOnset = f;
            if (!paplayOnset && std::abs(left - right) >= threshold) paplayOnset = f;
        }
        if (!gameOnset || !paplayOnset) {
            std::fprintf(stderr, "trial %zu: %s was not heard\n", trial + 1,
                         !gameOnset ? "the game's sound" : "paplay's sound");
            return 1;
        }
        game.push_back(clockAt(*gameOnset) - gameAt[trial] - firstMs);
        reference.push_back(clockAt(*paplayOnset) - paplayAt[trial] - firstMs);
        std::fprintf(stderr, "trial %zu: game %.1f ms, paplay %.1f ms\n", trial + 1, game.back(),
                     reference.back());
    }
    std::printf("game_ms=%.1f paplay_ms=%.1f\n", median(game), median(reference));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "cost") == 0) return cost(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "onset") == 0) return onset(argc, argv);
    return usage();
}
