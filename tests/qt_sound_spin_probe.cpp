// The whole game with its real audio output, sound on and the fastest reels, plays one spin
// of chosen reels by a click on BET 1, and ends the moment the click's handler returns, so a
// recording of the sound server holds what was heard while the reels turned and the game
// waited.  Used by the sound spin test.
//   qt_sound_spin_probe lose|trigger
// Prints how long the spin took; exits 1 when anything of the game's own was handled while it
// ran (the reels take no input until they rest) or the module did not play.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QWindow>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "app/chosendraws.h"
#include "app/machine.h"
#include "support/playerinput.h"
#include "ui/controlwidgets.h"

using namespace tilvo;

int main(int argc, char** argv) {
    if (argc != 2 || (std::strcmp(argv[1], "lose") != 0 && std::strcmp(argv[1], "trigger") != 0)) {
        std::fprintf(stderr, "usage: qt_sound_spin_probe lose|trigger\n");
        return 2;
    }
    const bool trigger = std::strcmp(argv[1], "trigger") == 0;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Slots Tilvo"));
    {
        // A player with sound on and the fastest reels.
        QString home = qEnvironmentVariable("XDG_CONFIG_HOME");
        if (home.isEmpty()) home = QDir::homePath() + QStringLiteral("/.config");
        QDir().mkpath(home + QStringLiteral("/SlotsTilvo"));
        QFile store(home + QStringLiteral("/SlotsTilvo/sailing.conf"));
        if (!store.open(QIODevice::WriteOnly)) return 1;
        store.write("[player1]\nhowmanyspins=0\nsoundonoff=-1\nmachinepay=2\nwinroll=0\n"
                    "reelspeed=10\namountinvested=100000\nwager=0\ntotal=0\nbank=100000\n"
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
    // Let the start-up's fanfare load the output and play a moment, as a player waits.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 1500 || !machine.sound.ready()) {
        if (clock.elapsed() > 20000) break;
        QTest::qWait(20);
    }
    if (!machine.sound.ready() || machine.sound.silent()) {
        std::fprintf(stderr, "qt_sound_spin_probe: the audio module did not load\n");
        return 1;
    }

    draws.queue = trigger ? std::deque<int>{1, 1, 1, 5, 7, 1} : std::deque<int>{1, 1, 1, 1, 1, 1};
    // A timer of the probe's own: when its ticks were handled, the game let events through.
    std::vector<qint64> handledAt;
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [&] { handledAt.push_back(clock.elapsed()); });
    ticks.start(50);
    auto& bet1 = *machine.window->widgetFor(machine.game.tilvo.play[1]);
    const auto clickedAt = std::chrono::system_clock::now().time_since_epoch();
    clock.restart();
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
    const qint64 took = clock.elapsed();
    ticks.stop();
    // Before the reels start the game lets pending events run once, and once more when its
    // pauses are over; in between, while the reels turn and the game waits, nothing.
    std::string during;
    for (const qint64 moment : handledAt) {
        if (moment > 300 && moment < took - 100) during += " " + std::to_string(moment);
    }
    std::printf("clicked at %lld ms; the spin of %s took %lld ms, won %d; handled while the "
                "reels turned or the game waited:%s\n",
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(clickedAt).count()),
                argv[1], static_cast<long long>(took),
                static_cast<int>(machine.game.f.spinwin.value()),
                during.empty() ? " nothing" : during.c_str());
    std::fflush(stdout);
    // Gone at once: what follows in the recording is silence.
    std::_Exit(during.empty() ? 0 : 1);
}
