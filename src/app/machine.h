// The whole program on Qt: the real ports, the game and its main window, wired together.
#pragma once

#include <memory>

#include "machine/game.h"
#include "platform/qt/qteventpump.h"
#include "platform/qt/qtports.h"
#include "platform/qt/lazysound.h"
#include "ui/mainwindow.h"

void tilvoInitAssets();

namespace tilvo::app {

class QtMachine {
public:
    // Ports put in place of the real ones (a tool that shows a chosen result, a test that
    // answers the message boxes); null keeps the real one.
    struct Chosen {
        Random* random = nullptr;
        MessageBoxes* messages = nullptr;
        DisplayMode* display = nullptr;
        Screen* screen = nullptr;
        // Makes the audio output in place of the program's installed module.
        qt::LazySoundDevice::Loader sound = {};
    };

    // The draws come from `random` when given, else from the well-seeded generator.
    explicit QtMachine(Random* draws = nullptr) : QtMachine(Chosen{draws}) {}
    explicit QtMachine(const Chosen& chosen);

    // Runs the start-up; false when the program ended during it.
    bool start();

    qt::QtSettingsStore settings;
    qt::QtResources resources;
    qt::LazySoundDevice sound;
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
