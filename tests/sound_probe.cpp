// One of the game's sounds through the game's own sound port, which loads the program's audio
// module from beside the program exactly as the game does, for the tests and benchmarks that
// listen to the sound server.  Built beside the game so that it finds the same module.
//
//   slots-tilvo-sound-probe write RESOURCE_ID_... FILE
//       writes the sound's WAVE image, as the program holds it, to FILE
//   slots-tilvo-sound-probe play [--warm] RESOURCE_ID_... [TAIL_MS]
//       asks for the sound once, lets it play its whole length and TAIL_MS more (default 500),
//       then ends the sound port and exits.  With --warm, the game's click plays a second
//       before, so the module is loaded and connected when the sound is asked for, as in a
//       game that has played its start-up sound.  Prints, once the sound is asked for,
//         asked_ms=<ms> length_ms=<ms>
//       (asked_ms on the CLOCK_MONOTONIC clock, as /proc/uptime and `date +%s` do not count),
//       and at the end
//         cpu_ms=<ms> switches=<n>
//       the user and system time and the voluntary and involuntary context switches of every
//       thread of the process from just before the request to the sound port's end: what the
//       sound cost, the module's loading and the connection to the server included.
#include <sys/resource.h>
#include <time.h>

#include <QCoreApplication>
#include <QFile>
#include <QTimer>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>
#include <string>

#include "platform/qt/lazysound.h"
#include "platform/qt/qtports.h"

void tilvoInitAssets();

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: slots-tilvo-sound-probe write RESOURCE_ID_... FILE\n"
                 "       slots-tilvo-sound-probe play [--warm] RESOURCE_ID_... [TAIL_MS]\n");
    return 2;
}

std::uint32_t le32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
           std::uint32_t{p[3]} << 24;
}

// How long a WAVE image plays, in milliseconds: its data over its byte rate.
std::optional<double> lengthMs(std::span<const std::uint8_t> image) {
    if (image.size() < 12 || std::memcmp(image.data(), "RIFF", 4) != 0) return std::nullopt;
    std::uint32_t byteRate = 0;
    for (std::size_t at = 12; at + 8 <= image.size();) {
        const std::uint8_t* chunk = image.data() + at;
        const std::uint32_t length = le32(chunk + 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0 && length >= 16) byteRate = le32(chunk + 16);
        if (std::memcmp(chunk, "data", 4) == 0 && byteRate > 0)
            return 1000.0 * length / byteRate;
        at += 8 + std::size_t{length} + (length & 1);
    }
    return std::nullopt;
}

double monotonicMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

struct Cost {
    double cpuMs = 0;
    long switches = 0;
};

Cost costSoFar() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto ms = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
    };
    return {ms(usage.ru_utime) + ms(usage.ru_stime), usage.ru_nvcsw + usage.ru_nivcsw};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    const bool write = std::strcmp(argv[1], "write") == 0;
    const bool play = std::strcmp(argv[1], "play") == 0;
    const bool warm = play && std::strcmp(argv[2], "--warm") == 0;
    // The arguments after the mode and its option.
    const int first = warm ? 3 : 2;
    const int left = argc - first;
    if ((write && left != 2) || (play && (left < 1 || left > 2)) || (!write && !play))
        return usage();
    const char* name = argv[first];
    const int tailMs = play && left == 2 ? std::atoi(argv[first + 1]) : 500;
    if (tailMs < 0) return usage();

    QCoreApplication app(argc, argv);
    tilvoInitAssets();
    tilvo::qt::QtResources resources;
    const std::span<const std::uint8_t> image = resources.wave(name);
    const auto length = lengthMs(image);
    if (!length) {
        std::fprintf(stderr, "slots-tilvo-sound-probe: no sound %s\n", name);
        return 1;
    }
    if (write) {
        QFile out(QString::fromLocal8Bit(argv[first + 1]));
        const auto size = static_cast<qint64>(image.size());
        if (!out.open(QIODevice::WriteOnly) ||
            out.write(reinterpret_cast<const char*>(image.data()), size) != size) {
            std::fprintf(stderr, "slots-tilvo-sound-probe: cannot write %s\n", argv[first + 1]);
            return 1;
        }
        return 0;
    }

    auto runFor = [&](int ms) {
        // The event loop runs meanwhile, as the game's does while a sound plays.
        QTimer::singleShot(ms, Qt::PreciseTimer, &app, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
    };
    Cost before;
    {
        tilvo::qt::LazySoundDevice device;
        tilvo::SoundDevice& sound = device;
        if (warm) {
            sound.play(resources.wave("RESOURCE_ID_124"), false);
            runFor(1000);
        }
        before = costSoFar();
        const double asked = monotonicMs();
        sound.play(image, false);
        std::printf("asked_ms=%.3f length_ms=%.1f\n", asked, *length);
        std::fflush(stdout);
        runFor(static_cast<int>(*length) + tailMs);
    }
    const Cost after = costSoFar();
    std::printf("cpu_ms=%.1f switches=%ld\n", after.cpuMs - before.cpuMs,
                after.switches - before.switches);
    return 0;
}
