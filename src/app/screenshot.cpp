// Starts the machine exactly as the game does and writes a picture of its main window, so the
// window can be seen without a desktop.  Usage: tilvo-screenshot out.png
#include <QApplication>
#include <QPixmap>
#include <cstdio>

#include "app/machine.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: tilvo-screenshot out.png\n");
        return 2;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Slots Tilvo"));
    tilvo::app::QtMachine machine;
    if (!machine.start()) {
        std::fprintf(stderr, "tilvo-screenshot: the machine did not start\n");
        return 1;
    }
    QApplication::processEvents();
    const QPixmap shot = machine.window->grab();
    if (!shot.save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "tilvo-screenshot: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
