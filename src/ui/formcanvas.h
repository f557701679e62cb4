// The client area of one of the game's windows: a widget for each of its controls, at its
// place, inside its container.
#pragma once

#include <QWidget>
#include <functional>
#include <vector>

#include "machine/game.h"
#include "ui/art.h"
#include "ui/controlwidgets.h"

namespace tilvo::qt {
class QtEventPump;
}

namespace tilvo::ui {

class FormCanvas : public QWidget {
    Q_OBJECT
public:
    // `controls` in drawing order (a container before what it holds); `background` names the
    // picture drawn under them, if any.
    FormCanvas(Game& game, qt::QtEventPump& pump, Art& art, const Window& window,
               const std::vector<Control*>& controls, QString background, QWidget* parent);

    void sync();
    ControlView* viewFor(const Control& control) const;
    ControlWidget* widgetFor(const Control& control) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Game& game_;
    qt::QtEventPump& pump_;
    Art& art_;
    const Window& window_;
    QString background_;
    std::vector<ControlView*> views_;
};

// Puts a top-level window at the game's Left and Top: its frame's top left corner (the title
// bar and borders a window manager draws round it) at that point of the screen, whether the
// window shows yet or not.
void place(QWidget& window, const Window& where);

// A side window: a fixed-size top-level window around its canvas.  It belongs to `owner`
// (the main window), so a desktop keeps it above that window.
class SideWindow final : public QWidget {
    Q_OBJECT
public:
    SideWindow(Game& game, qt::QtEventPump& pump, Art& art, Window& window,
               const std::vector<Control*>& controls, QString background,
               std::function<void()> onClose, QWidget& owner);
    void sync();
    FormCanvas* canvas() const { return canvas_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    Game& game_;
    qt::QtEventPump& pump_;
    Window& window_;
    FormCanvas* canvas_;
    std::function<void()> onClose_;
    QWidget& owner_;
    const Control* focused_ = nullptr;
    int focusRequests_ = 0;
    int placings_ = 0;  // the game's placings of the window carried out
};

}  // namespace tilvo::ui
