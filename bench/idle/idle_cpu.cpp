// The processor time the game takes while it only waits for the player, in the real window:
// 10 s while the paid cells of a win blink, or 10 s after a losing spin while the tick counter
// runs.  Run it on a display (Xvfb will do).
//   idle_cpu blink|lose [settle_ms]
// The 10 s start `settle_ms` (default 500) after the scene is reached.  The first blinks and
// the first turn of the wild's animation render their pictures; with a settle of 3000 those
// first renders are over before the measurement starts and the figure is the steady one.
// Prints `cpu_ms=<ms> timers=<ms>,<ms>...`: user and system time of every thread of the process
// in those 10 s, and the intervals of the game's timers that ran meanwhile.
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/chosendraws.h"
#include "app/machine.h"
#include "support/cputime.h"

namespace {

using tilvo::bench::cpuMs;
using tilvo::app::ChosenDraws;

template <typename Done>
bool runUntil(int ms, Done done) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms && !done()) QApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

}  // namespace

int main(int argc, char** argv) {
    const bool blink = argc >= 2 && std::strcmp(argv[1], "blink") == 0;
    const int settleMs = argc == 3 ? std::atoi(argv[2]) : 500;
    if (argc < 2 || argc > 3 || settleMs < 0 || (!blink && std::strcmp(argv[1], "lose") != 0)) {
        std::fprintf(stderr, "usage: idle_cpu blink|lose [settle_ms]\n");
        return 2;
    }
    QApplication app(argc, argv);
    ChosenDraws draws{20261214};
    tilvo::app::QtMachine machine(&draws);
    if (!machine.start()) return 1;
    auto& game = machine.game;
    auto& t = game.tilvo;
    auto press = [&](tilvo::Control& c) { machine.pump.run([&] { game.playerClick(c); }); };
    press(t.cmdfastmoney);
    if (blink) {
        draws.queue = {8, 1, 1, 9, 7, 1};  // a yacht on every reel
        press(t.play[3]);
        // The win is counted up, then its cells blink until the next spin.
        if (!runUntil(8000, [&] { return !t.Timerwincounter.enabled() && t.Timerflash.enabled(); })) {
            std::fprintf(stderr, "idle_cpu: the win cells did not start blinking\n");
            return 1;
        }
    } else {
        // Spins on the fixed-seed draws until one pays nothing.
        for (int spin = 0; spin < 50; ++spin) {
            press(t.play[1]);
            runUntil(3000, [&] { return !game.f.requests.inSpin && !game.f.requests.waiting; });
            if (game.f.spinwin == 0 && game.f.freespinmode == 0 && t.tmrtick.enabled()) break;
        }
        if (game.f.spinwin != 0 || !t.tmrtick.enabled()) {
            std::fprintf(stderr, "idle_cpu: no losing spin with the tick counter running\n");
            return 1;
        }
    }
    // Settle, then measure.
    runUntil(settleMs, [] { return false; });
    const double before = cpuMs();
    QElapsedTimer clock;
    clock.start();
    QTimer::singleShot(10000, Qt::PreciseTimer, &app, [] { QCoreApplication::exit(0); });
    QApplication::exec();
    const double used = cpuMs() - before;
    if (clock.elapsed() < 9900) {
        std::fprintf(stderr, "idle_cpu: the event loop ended after %lld ms\n",
                     static_cast<long long>(clock.elapsed()));
        return 1;
    }
    // The game's timers that ran, for a bare window to run the same ones beside it.
    std::string intervals;
    for (const tilvo::Timer* timer : t.timers()) {
        if (timer->enabled()) intervals += (intervals.empty() ? "" : ",") + std::to_string(timer->interval());
    }
    if (t.requestwait.enabled()) intervals += (intervals.empty() ? "" : ",") + std::to_string(t.requestwait.interval());
    std::printf("cpu_ms=%.1f timers=%s\n", used, intervals.empty() ? "none" : intervals.c_str());
    return 0;
}
