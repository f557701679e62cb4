// Starts the machine exactly as the game does, plays a scene, and writes a picture of the main
// window, so the window can be seen without a desktop.
//   tilvo-screenshot out.png [scene]
// Scenes: start (the machine after start-up), win (a winning spin counted up), blink (the paid
// cells of a win lit), ways (9 ways chosen, the unplayed rows covered), race (the free-spin
// yacht race under way), banner (the free spins just won), freespins (free spins being played),
// nomoney (a bet refused for too little credit), gamble (a red bet won), gamblelost (a red bet lost), options, about and
// paytable (those windows).
#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <cstdio>
#include <string>

#include "app/chosendraws.h"
#include "app/machine.h"
#include "ui/formcanvas.h"

namespace {

using tilvo::app::ChosenDraws;

// Lets the game run until `done` says so, or at most `ms`.
template <typename Done>
void runUntil(int ms, Done done) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms && !done()) QApplication::processEvents(QEventLoop::AllEvents, 5);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: tilvo-screenshot out.png [start|win|blink|ways|race|banner|freespins|nomoney|gamble|gamblelost|options|about|paytable]\n");
        return 2;
    }
    const std::string scene = argc > 2 ? argv[2] : "start";
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Slots Tilvo"));
    ChosenDraws draws{20261214};
    tilvo::app::QtMachine machine(&draws);
    if (!machine.start()) {
        std::fprintf(stderr, "tilvo-screenshot: the machine did not start\n");
        return 1;
    }
    auto& t = machine.game.tilvo;
    QWidget* shotOf = machine.window.get();
    QPixmap shotDuringLoss;  // the gamble's loss, caught while it is shown
    auto press = [&](tilvo::Control& c) { machine.pump.run([&] { machine.game.playerClick(c); }); };
    if (scene == "win" || scene == "blink") {
        press(t.cmdfastmoney);
        draws.queue = {8, 1, 1, 9, 7, 1};  // a yacht on every reel
        press(t.play[3]);
        if (scene == "win") {
            runUntil(4000, [&] { return !t.Timerwincounter.enabled(); });
        } else {
            runUntil(4000, [&] { return t.flasher[1].visible && t.flasher[5].visible; });
        }
    } else if (scene == "race") {
        press(t.cmdfastmoney);
        draws.queue = {1, 1, 1, 5, 7, 1};  // three lighthouses
        press(t.play[1]);
        const auto& kept = machine.game.f.kept;
        runUntil(30000, [&] {
            return kept.racePosition[1] + kept.racePosition[2] + kept.racePosition[3] > 15000;
        });
    } else if (scene == "banner" || scene == "freespins") {
        press(t.cmdfastmoney);
        draws.queue = {1, 1, 1, 5, 7, 1};  // three lighthouses
        press(t.play[1]);
        if (scene == "banner") {
            runUntil(3000, [&] { return machine.game.f.kept.bannerTicks >= 5; });
        } else {
            runUntil(60000, [&] { return machine.game.f.freespinsplayed >= 2; });
            runUntil(1500, [] { return false; });
        }
    } else if (scene == "gamble") {
        press(t.cmdfastmoney);
        draws.queue = {1, 1, 9, 1, 1, 1, 3};  // a win, then diamonds for the red bet
        press(t.play[3]);
        runUntil(4000, [&] { return !t.Timerwincounter.enabled(); });
        press(t.doublebutton);
        press(t.betred);
    } else if (scene == "gamblelost") {
        press(t.cmdfastmoney);
        draws.queue = {1, 1, 9, 1, 1, 1, 2};  // a win, then clubs for the red bet
        press(t.play[3]);
        runUntil(4000, [&] { return !t.Timerwincounter.enabled(); });
        press(t.doublebutton);
        // The bet shows its card, then the loss: the picture is taken at the second stop.
        machine.pump.post([&] {
            machine.pump.post([&] { shotDuringLoss = machine.window->grab(); });
        });
        press(t.betred);
    } else if (scene == "options" || scene == "about" || scene == "paytable") {
        auto& menu = scene == "options" ? t.mnuplayer : scene == "about" ? t.mnuabout : t.mnuptble;
        machine.pump.run([&] { machine.game.playerMenu(menu); });
        QApplication::processEvents();
        tilvo::ui::SideWindow* side = scene == "options" ? machine.window->optionsWindow()
                                      : scene == "about" ? machine.window->aboutWindow()
                                                         : machine.window->paysWindow();
        shotOf = side;
    } else if (scene == "nomoney") {
        press(t.play[1]);
    } else if (scene == "ways") {
        press(t.COINSIN);
        press(t.payline[2]);
    } else if (scene != "start") {
        std::fprintf(stderr, "tilvo-screenshot: no scene '%s'\n", scene.c_str());
        return 2;
    }
    QApplication::processEvents();
    const QPixmap shot = shotDuringLoss.isNull() ? shotOf->grab() : shotDuringLoss;
    if (!shot.save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "tilvo-screenshot: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
