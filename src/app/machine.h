// The whole program on Qt: the real ports, the game and its main window, wired together.
#pragma once

#include <memory>

#include "machine/game.h"
#include "platform/qt/qteventpump.h"
#include "platform/qt/qtports.h"
#include "platform/qt/qtsound.h"
#include "ui/mainwindow.h"

void tilvoInitAssets();

namespace tilvo::app {

class QtMachine {
public:
    // The draws come from `random` when given (a tool that shows a chosen result), else from
    // the well-seeded generator.
    explicit QtMachine(Random* random = nullptr);

    // Runs the start-up; false when the program ended during it.
    bool start();

    qt::QtSettingsStore settings;
    qt::QtResources resources;
    qt::QtSoundDevice sound;
    qt::QtScreen screen;
    qt::QtDisplayMode display;
    qt::QtMessageBoxes messages;
    qt::QtRandom random;
    qt::QtLinkOpener links;
    qt::QtInstanceLock lock;
    qt::QtEventPump pump;
    Game game;
    std::unique_ptr<ui::MainWindow> window;
};

}  // namespace tilvo::app
