// Starts the machine exactly as the game does, plays a scene, and writes a picture of the main
// window, so the window can be seen without a desktop.
//   tilvo-screenshot out.png [scene]
// Scenes: start (the machine after start-up), win (a winning spin being counted up),
// ways (9 ways chosen, the unplayed rows covered).
#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <cstdio>
#include <deque>
#include <string>

#include "app/machine.h"

namespace {

// Draws the stops a scene asks for, then lets every payout draw stand.
class ChosenDraws final : public tilvo::Random {
public:
    int draw(int n) override {
        if (draws.empty()) return 1;
        const int v = draws.front();
        draws.pop_front();
        return v <= n ? v : 1;
    }
    std::deque<int> draws;
};

void runFor(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 10);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: tilvo-screenshot out.png [start|win|ways]\n");
        return 2;
    }
    const std::string scene = argc > 2 ? argv[2] : "start";
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Slots Tilvo"));
    ChosenDraws draws;
    tilvo::app::QtMachine machine(&draws);
    if (!machine.start()) {
        std::fprintf(stderr, "tilvo-screenshot: the machine did not start\n");
        return 1;
    }
    auto& t = machine.game.tilvo;
    auto press = [&](tilvo::Control& c) { machine.pump.run([&] { machine.game.playerClick(c); }); };
    if (scene == "win") {
        press(t.cmdfastmoney);
        draws.draws = {8, 1, 1, 9, 7, 1};  // a yacht on every reel
        press(t.play[3]);
        runFor(2500);
    } else if (scene == "ways") {
        press(t.COINSIN);
        press(t.payline[2]);
    } else if (scene != "start") {
        std::fprintf(stderr, "tilvo-screenshot: no scene '%s'\n", scene.c_str());
        return 2;
    }
    QApplication::processEvents();
    const QPixmap shot = machine.window->grab();
    if (!shot.save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "tilvo-screenshot: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
