// The game as it ships, started exactly as the program starts, but its first paid spin after
// the start-up shows three lighthouses and yacht 3 wins the race in the fewest ticks: so a test
// of the real program can reach a free-spin feature within seconds.  Every later draw comes from
// a generator of a fixed seed.
#include <QApplication>

#include "app/chosendraws.h"
#include "app/closesignals.h"
#include "app/machine.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Slots Tilvo"));
    QApplication::setQuitOnLastWindowClosed(false);
    tilvo::app::ChosenDraws draws{20261214};
    tilvo::app::QtMachine machine(&draws);
    tilvo::app::CloseSignals closeSignals(machine);
    if (!machine.start()) return machine.game.exitStatus();
    // Chosen only now: a feature the start-up finishes draws from the generator.
    draws.queue = {1, 1, 1, 5, 7, 1};
    for (int distance = 8500; distance > 0; distance -= 400) draws.script({3, 400});
    return QApplication::exec();
}
