#include <QApplication>

#include "app/closesignals.h"
#include "app/machine.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Slots Tilvo"));
    // Ties the windows to the installed desktop entry (its icon and name in the task bar).
    QGuiApplication::setDesktopFileName(QStringLiteral("com.example.slotstilvo"));
    QApplication::setQuitOnLastWindowClosed(false);
    tilvo::app::QtMachine machine;
    tilvo::app::CloseSignals closeSignals(machine);
    if (!machine.start()) return machine.game.exitStatus();
    return QApplication::exec();
}
