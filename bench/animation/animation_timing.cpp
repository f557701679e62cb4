// The reel animation in the real window: the wall time of one spin's animation at a reel
// speed, against the sum of the waits its frames ask for.  Run it on a display (Xvfb will do).
//   animation_timing [runs]
#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/machine.h"
#include "reels/reels.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    tilvo::app::QtMachine machine;
    if (!machine.start()) return 1;
    auto& game = machine.game;
    QApplication::processEvents();
    std::printf("speed  waits_ms  median_ms  min_ms  max_ms  (%d runs)\n", runs);
    for (int speed : {1, 2, 4, 8, 10}) {
        game.g.reelspeed = static_cast<std::int16_t>(speed);
        std::vector<double> times;
        std::int64_t waits = 0;
        for (int run = 0; run < runs; ++run) {
            for (int r = 1; r <= 5; ++r)
                game.f.reeltop[static_cast<std::size_t>(r)] = -((run + r) % 22 + 1) * 1875;
            const std::int64_t before = machine.pump.now();
            QElapsedTimer clock;
            clock.start();
            machine.pump.run([&] { tilvo::reels::animateReels(game); });
            times.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
            (void)before;
            QApplication::processEvents();
        }
        // The waits the frames ask for, counted by running the same frames without sleeping.
        waits = 0;
        {
            const auto row = tilvo::reels::speedrow(speed);
            const int passPositions = 4050 / row.step + 1;
            waits = 6LL * passPositions * (row.code + row.extraWait) +
                    4LL * row.passes * passPositions * row.code + 31LL * row.code;
        }
        std::sort(times.begin(), times.end());
        std::printf("%5d  %8lld  %9.1f  %6.1f  %6.1f\n", speed, static_cast<long long>(waits),
                    times[times.size() / 2], times.front(), times.back());
    }
    return 0;
}
