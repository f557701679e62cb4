// The game as it ships, started exactly as the program starts, but with a random source of a
// fixed seed, so a test of the real program plays the same spins every run.
//
// slots-tilvo-feature: its first paid spin after the start-up shows three lighthouses and
// yacht 3 wins the race in the fewest ticks, so a test can reach a free-spin feature within
// seconds; every later draw comes from the generator.
// slots-tilvo-seeded (TILVO_SEEDED_ONLY): every draw comes from the generator; its first
// spins at 25 lines start no feature, so a test of plain spins never strays into one.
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
#ifndef TILVO_SEEDED_ONLY
    // Chosen only now: a feature the start-up finishes draws from the generator.
    draws.queue = {1, 1, 1, 5, 7, 1};
    for (int distance = 8500; distance > 0; distance -= 400) draws.script({3, 400});
#endif
    return QApplication::exec();
}
