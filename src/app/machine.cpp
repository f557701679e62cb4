#include "app/machine.h"

#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QIcon>

#include "frame/frame.h"

namespace tilvo::app {

QtMachine::QtMachine(const Chosen& chosen)
    : lock(QFileInfo(settings.fileName(frame::kProfileApp)).absolutePath()),
      game(Ports{settings, resources, sound, chosen.screen != nullptr ? *chosen.screen : screen,
                 chosen.display != nullptr ? *chosen.display : display,
                 chosen.messages != nullptr ? *chosen.messages : messages, pump,
                 chosen.random != nullptr ? *chosen.random : random, links, lock}) {
    tilvoInitAssets();
    // The small system font the windows were drawn with is not on Linux desktops; the
    // metric-compatible sans keeps every caption inside its control.
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/art/symbols/lighthouse.svg")));
}

bool QtMachine::start() {
    // The window exists before the start-up runs, as the game's load handler expects; it shows
    // once the start-up makes it visible.
    window = std::make_unique<ui::MainWindow>(game, pump);
    screen.follow(window.get());
    display.follow(window.get());
    pump.setSync([this] { window->sync(); });
    pump.run([this] { frame::Form_Load(game); });
    return !game.ended();
}

}  // namespace tilvo::app
