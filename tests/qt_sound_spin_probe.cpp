// The whole game with its real audio output, sound on, plays one spin of chosen reels by a
// click on BET 1, and ends the moment the click's handler returns, so a recording of the sound
// server holds what was heard while the reels turned and the game waited.  Used by the sound
// spin test.
//   qt_sound_spin_probe lose|trigger|lighthouses
// lose: a losing spin at the slowest reels (a lighthouse on reel 1 only); trigger: lighthouses
// on reels 1, 4 and 5 at the slowest reels, which start the free-spin feature; lighthouses:
// lighthouses on reels 1, 3 and 5 at the fastest reels, so that stop and lighthouse sounds of
// both formats follow one another tens of milliseconds apart.
//
// Prints, in milliseconds after the click, when each reel came to rest (the end of the frame
// after which the game asks for its stop sounds) and, for a spin that starts the feature, when
// its pause began and ended; these are the moments the recording is read at.  Exits 1 when
// anything of the game's own was handled while the reels turned or the game paused: the
// probe's own timer must tick only inside the game's passes of pending events, and never in
// one between the spin's first and last sleep.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "app/chosendraws.h"
#include "app/machine.h"
#include "reels/reels.h"
#include "support/playerinput.h"
#include "ui/controlwidgets.h"

using namespace tilvo;

namespace {

struct Mode {
    const char* name;
    int reelspeed;
    std::deque<int> draws;  // five stops, then the payout draw
    bool triggers;          // three lighthouses: the feature's pause follows the reels
};

// All 243 ways are played, so a lighthouse counts in any row.  Reel 1 shows its lighthouse at
// stop 1, reel 3 at stops 6 to 8, reel 4 at 5 to 7, reel 5 at 7 to 9; stop 1 of reels 2 to 5
// shows none.
const std::array<Mode, 3> kModes{{
    {"lose", 10, {1, 1, 1, 1, 1, 1}, false},
    {"trigger", 10, {1, 1, 1, 5, 7, 1}, true},
    {"lighthouses", 1, {1, 1, 7, 1, 8, 1}, true},
}};

// The sleeps of the reel animation after which reels 1 to 5 come to rest, and all of them.
// Every frame sleeps once; a pass runs from 4050 twips above a reel's rest position down to
// it in steps of the speed's step; all reels turn 6 passes before reel 1 rests, each next
// reel the speed's passes more, and reel 5's overshoot settles in 31 more frames.
struct Frames {
    std::array<std::size_t, 6> restsAfter{};
    std::size_t total = 0;
};
Frames animationFrames(int reelspeed) {
    const reels::SpeedRow row = reels::speedrow(reelspeed);
    const std::size_t perPass = 4050 / static_cast<std::size_t>(row.step) + 1;
    Frames frames;
    frames.restsAfter[1] = 6 * perPass;
    for (std::size_t r = 2; r <= 5; ++r)
        frames.restsAfter[r] =
            frames.restsAfter[r - 1] + static_cast<std::size_t>(row.passes) * perPass;
    frames.total = frames.restsAfter[5] + 31;
    return frames;
}

// A tick of the probe's timer, as the game's waits stood when it was handled.
struct Tick {
    qt::QtEventPump::Marks marks;
    qint64 at;  // ms after the click
};

}  // namespace

int main(int argc, char** argv) {
    const Mode* mode = nullptr;
    for (const Mode& m : kModes) {
        if (argc == 2 && std::strcmp(argv[1], m.name) == 0) mode = &m;
    }
    if (mode == nullptr) {
        std::fprintf(stderr, "usage: qt_sound_spin_probe lose|trigger|lighthouses\n");
        return 2;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Slots Tilvo"));
    {
        // A player with sound on and the mode's reel speed.
        QString home = qEnvironmentVariable("XDG_CONFIG_HOME");
        if (home.isEmpty()) home = QDir::homePath() + QStringLiteral("/.config");
        QDir().mkpath(home + QStringLiteral("/SlotsTilvo"));
        QFile store(home + QStringLiteral("/SlotsTilvo/sailing.conf"));
        if (!store.open(QIODevice::WriteOnly)) return 1;
        store.write(
            "[player1]\nhowmanyspins=0\nsoundonoff=-1\nmachinepay=2\nwinroll=0\nreelspeed=" +
            QByteArray::number(mode->reelspeed) +
            "\namountinvested=100000\nwager=0\ntotal=0\nbank=100000\n"
            "games=0\ncurrentplayer=Sounding\n");
    }
    app::ChosenDraws draws{20261214};
    app::QtMachine::Chosen chosen;
    chosen.random = &draws;
    chosen.sound = [](std::string& why) {
        return qt::LazySoundDevice::loadModule(QStringLiteral(TILVO_TEST_SOUND_MODULE), why);
    };
    app::QtMachine machine(chosen);
    if (!machine.start()) return 1;
    // Let the start-up's fanfare load the output and play a moment, as a player waits.  The
    // limit only catches a module that never loads.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 1500 || !machine.sound.ready()) {
        if (clock.elapsed() > 60000) break;
        QTest::qWait(20);
    }
    if (!machine.sound.ready() || machine.sound.silent()) {
        std::fprintf(stderr, "qt_sound_spin_probe: the audio module did not load\n");
        return 1;
    }

    draws.queue = mode->draws;
    qt::QtEventPump& pump = machine.pump;
    std::vector<qt::QtEventPump::SleepSpan> sleeps;
    sleeps.reserve(4096);
    std::vector<Tick> ticks;
    ticks.reserve(4096);
    // A timer of the probe's own, always due: each tick shows where the game let events run.
    using Clock = std::chrono::steady_clock;
    Clock::time_point clickedAt;
    auto sinceClick = [&](Clock::time_point t) {
        return static_cast<qint64>(
            std::chrono::duration_cast<std::chrono::milliseconds>(t - clickedAt).count());
    };
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ticks.push_back({pump.marks(), sinceClick(Clock::now())});
    });
    timer.start(50);
    auto& bet1 = *machine.window->widgetFor(machine.game.tilvo.play[1]);
    const qt::QtEventPump::Marks before = pump.marks();
    pump.recordSleeps(&sleeps);
    const auto clickedOnTheWallClock = std::chrono::system_clock::now().time_since_epoch();
    clickedAt = Clock::now();
    // The press and release go to the window as the window system hands them over, and Qt finds
    // the button under the pointer; nothing else is let through on the way.
    QWindow& window = *machine.window->windowHandle();
    const QPointF at = test::centreInWindow(bet1);
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, window.mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &event);
    }
    const qint64 took = sinceClick(Clock::now());
    pump.recordSleeps(nullptr);
    timer.stop();

    std::vector<std::string> faults;
    const Frames frames = animationFrames(mode->reelspeed);
    const std::size_t expectedSleeps = frames.total + (mode->triggers ? 1 : 0);
    if (sleeps.size() != expectedSleeps) {
        faults.push_back("the spin slept " + std::to_string(sleeps.size()) + " times, not the " +
                         std::to_string(expectedSleeps) + " of its animation" +
                         (mode->triggers ? " and pause" : "") +
                         ": the probe's frames are not the game's");
    }
    // Which ticks the game let through, by the sleeps begun before each: before the first
    // (the spin's start lets pending events run once) and after the last are its own passes.
    const std::uint64_t spinSleeps = pump.marks().sleeps - before.sleeps;
    std::string during;
    std::string outside;
    int afterwards = 0;
    for (const Tick& tick : ticks) {
        const std::uint64_t begun = tick.marks.sleeps - before.sleeps;
        const std::string mark = " " + std::to_string(tick.at) + " ms (pass " +
                                 std::to_string(tick.marks.passes - before.passes) +
                                 " of the spin, after sleep " + std::to_string(begun) + " of " +
                                 std::to_string(spinSleeps) + ")";
        if (tick.marks.inPass == 0) outside += mark;
        if (begun > 0 && begun < spinSleeps) during += mark;
        if (begun == spinSleeps && tick.marks.inPass > 0) ++afterwards;
    }
    if (!outside.empty())
        faults.push_back("handled outside the game's passes of pending events:" + outside);
    if (!during.empty())
        faults.push_back("handled while the reels turned or the game paused:" + during);
    if (afterwards == 0) {
        faults.push_back(
            "the probe's timer never ticked in the game's pass after the spin, so it "
            "cannot tell when events were handled");
    }

    std::printf(
        "clicked at %lld ms on the wall clock\n",
        static_cast<long long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(clickedOnTheWallClock).count()));
    if (sleeps.size() == expectedSleeps) {
        std::printf("reels at rest at");
        for (std::size_t r = 1; r <= 5; ++r)
            std::printf(" %lld",
                        static_cast<long long>(sinceClick(sleeps[frames.restsAfter[r] - 1].to)));
        std::printf(" ms\n");
        if (mode->triggers) {
            const auto& pause = sleeps.back();
            std::printf("paused from %lld to %lld ms\n",
                        static_cast<long long>(sinceClick(pause.from)),
                        static_cast<long long>(sinceClick(pause.to)));
        }
    }
    std::printf(
        "the %s spin at reel speed %d took %lld ms and won %d; %zu ticks of the probe's "
        "timer, %d in the game's pass after the spin\n",
        mode->name, mode->reelspeed, static_cast<long long>(took),
        static_cast<int>(machine.game.f.spinwin.value()), ticks.size(), afterwards);
    for (const std::string& fault : faults) std::printf("fault: %s\n", fault.c_str());
    std::fflush(stdout);
    // Gone at once: what follows in the recording is silence.
    std::_Exit(faults.empty() ? 0 : 1);
}
