// The reel animation in the real window: the wall time of one spin's animation at a reel
// speed against the sum of the waits its frames ask for, the processor time it takes (all
// threads), and how late the latest frame woke after its deadline.  Run it on a display (Xvfb
// will do).
//   animation_timing [runs]
// Prints one line per figure: `<figure>: game <value> <unit>, reference|goal <value> <unit>,
// ratio <r>`.
#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "app/machine.h"
#include "reels/reels.h"
#include "support/cputime.h"

namespace {

using tilvo::bench::cpuMs;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The waits the frames of one animation ask for.
double waitsMs(int speed) {
    const auto row = tilvo::reels::speedrow(speed);
    const int passPositions = 4050 / row.step + 1;
    return 6.0 * passPositions * (row.code + row.extraWait) +
           4.0 * row.passes * passPositions * row.code + 31.0 * row.code;
}

// The processor time of one speed-1 animation before the reels were drawn row by row on the
// main thread (the median of 220 to 250 ms measured then): the goal is half of it.
constexpr double kCpuBeforeMs = 235;

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    tilvo::app::QtMachine machine;
    if (!machine.start()) return 1;
    auto& game = machine.game;
    QApplication::processEvents();
    std::vector<std::chrono::nanoseconds> lateness;
    std::size_t countedFrames = 0;
    for (int speed : {1, 10}) {
        game.g.reelspeed = static_cast<std::int16_t>(speed);
        std::vector<double> wall;
        std::vector<double> cpu;
        // One animation first, not counted: the pictures are made and the caches warm.
        for (int run = -1; run < runs; ++run) {
            for (int r = 1; r <= 5; ++r)
                game.f.reeltop[static_cast<std::size_t>(r)] = -((run + 1 + r) % 22 + 1) * 1875;
            lateness.resize(countedFrames);
            machine.pump.recordLateness(&lateness);
            const double cpuBefore = cpuMs();
            QElapsedTimer clock;
            clock.start();
            machine.pump.run([&] { tilvo::reels::animateReels(game); });
            const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
            const double used = cpuMs() - cpuBefore;
            QApplication::processEvents();
            machine.pump.recordLateness(nullptr);
            if (run < 0) continue;
            countedFrames = lateness.size();
            wall.push_back(ms);
            cpu.push_back(used);
        }
        const double waits = waitsMs(speed);
        const double goal = speed == 1 ? 1.10 : 1.02;
        std::printf("animation wall time at speed %d (goal ratio %.2f): game %.1f ms, reference "
                    "%.1f ms, ratio %.3f\n",
                    speed, goal, median(wall), waits, median(wall) / waits);
        if (speed == 1) {
            std::printf("CPU per speed-1 animation: game %.1f ms, goal %.1f ms, ratio %.2f\n",
                        median(cpu), kCpuBeforeMs / 2, median(cpu) / (kCpuBeforeMs / 2));
        }
    }
    lateness.resize(countedFrames);
    std::sort(lateness.begin(), lateness.end());
    const auto ms = [](std::chrono::nanoseconds t) { return static_cast<double>(t.count()) / 1e6; };
    const double worst = ms(lateness.back());
    const auto over = std::count_if(lateness.begin(), lateness.end(),
                                    [](auto t) { return t > std::chrono::milliseconds(2); });
    std::printf("latest frame wake-up past its deadline (%zu frames, %ld over 2 ms, median "
                "%.2f ms, 99th percentile %.2f ms): game %.2f ms, goal 2.00 ms, ratio %.2f\n",
                lateness.size(), static_cast<long>(over), ms(lateness[lateness.size() / 2]),
                ms(lateness[lateness.size() * 99 / 100]), worst, worst / 2);
    return 0;
}
