#include "app/machine.h"

#include <QFont>
#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <QTimer>

#include "frame/frame.h"

namespace tilvo::app {

namespace {

// The lighthouse at the sizes a desktop shows a window's icon.  Rendered here, the icon needs
// no icon-engine plug-in loaded while the window is first made.
QIcon windowIcon() {
    QIcon icon;
    QSvgRenderer svg(QStringLiteral(":/art/symbols/lighthouse.svg"));
    for (const int side : {16, 24, 32, 48, 64}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        svg.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace

QtMachine::QtMachine(const Chosen& chosen)
    : sound(chosen.sound ? chosen.sound : qt::LazySoundDevice::installedLoader()),
      // The lock's folder is found without reading the store: nothing is read before it is held.
      lock(settings.folder()),
      game(Ports{settings, resources, sound, chosen.screen != nullptr ? *chosen.screen : screen,
                 chosen.display != nullptr ? *chosen.display : display,
                 chosen.messages != nullptr ? *chosen.messages : messages, pump,
                 chosen.random != nullptr ? *chosen.random : random, links, lock}) {
    tilvoInitAssets();
    // The small system font the windows were drawn with is not on Linux desktops; the
    // metric-compatible sans keeps every caption inside its control.
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    // The icon follows the window's first showing: a desktop takes it up whenever it is set.
    QTimer::singleShot(0, qApp, [] { QGuiApplication::setWindowIcon(windowIcon()); });
}

bool QtMachine::start() {
    // The window exists before the start-up runs, as the game's load handler expects; it shows
    // once the start-up makes it visible.
    window = std::make_unique<ui::MainWindow>(game, pump);
    // The audio output loads once the window is on its way, if a sound is wanted by then; the
    // start-up's sound waits for it.
    sound.holdUntilIdle();
    screen.follow(window.get());
    display.follow(window.get());
    messages.belongTo([this] { return window->frontWindow(); });
    pump.setSync([this] { window->sync(); });
    pump.run([this] { frame::Form_Load(game); });
    return !game.ended();
}

}  // namespace tilvo::app
