// The main window: the machine's controls on its background, and the menu bar.  It also owns
// the side windows, which open over it.
#pragma once

#include <QMainWindow>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "machine/game.h"
#include "ui/art.h"

class QAction;

namespace tilvo::qt {
class QtEventPump;
}

namespace tilvo::ui {

class ControlWidget;
class FormCanvas;
class SideWindow;

class MainWindow final : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(Game& game, qt::QtEventPump& pump);
    ~MainWindow() override;

    // Mirrors the game state: window caption, place, menus, every control, the side windows.
    void sync();

    ControlWidget* widgetFor(const Control& control) const;
    QAction* menuAction(const MenuEntry& entry) const;
    // A side window exists from its first opening on; null before.
    SideWindow* optionsWindow() const { return options_.get(); }
    SideWindow* aboutWindow() const { return about_.get(); }
    SideWindow* paysWindow() const { return pays_.get(); }
    // The window of the game the player has in front: an open side window, else this one
    // once it shows; null before.
    QWidget* frontWindow();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void syncSideWindows();

    Game& game_;
    qt::QtEventPump& pump_;
    Art art_;
    FormCanvas* canvas_ = nullptr;
    std::vector<std::pair<const MenuEntry*, QAction*>> menus_;
    const Control* focused_ = nullptr;
    int focusRequests_ = 0;
    int placings_ = 0;  // the game's placings of the window carried out
    std::string title_;               // the caption last put on the window
    std::optional<Pointer> pointer_;  // the mouse pointer last put on the window
    std::unique_ptr<SideWindow> options_;
    std::unique_ptr<SideWindow> about_;
    std::unique_ptr<SideWindow> pays_;
};

}  // namespace tilvo::ui
