#include <QApplication>

#include "app/machine.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Slots Tilvo"));
    QApplication::setQuitOnLastWindowClosed(false);
    tilvo::app::QtMachine machine;
    if (!machine.start()) return 0;
    return QApplication::exec();
}
