// The main window: the machine's controls on its background, and the menu bar.
#pragma once

#include <QMainWindow>
#include <vector>

#include "machine/game.h"
#include "ui/art.h"

class QAction;

namespace tilvo::qt {
class QtEventPump;
}

namespace tilvo::ui {

class ControlWidget;

class MainWindow final : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(Game& game, qt::QtEventPump& pump);

    // Mirrors the game state: window caption, place, menus and every control.
    void sync();

    ControlWidget* widgetFor(const Control& control) const;
    QAction* menuAction(const MenuEntry& entry) const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    Game& game_;
    qt::QtEventPump& pump_;
    Art art_;
    QWidget* client_ = nullptr;
    std::vector<ControlWidget*> widgets_;
    std::vector<std::pair<const MenuEntry*, QAction*>> menus_;
    const Control* focused_ = nullptr;
};

}  // namespace tilvo::ui
