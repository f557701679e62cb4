// One widget per control of the game: it draws the control's state and forwards the player's
// clicks.  All state lives in the control; the widget only mirrors it.
#pragma once

#include <QWidget>
#include <functional>
#include <string>

#include "machine/controls.h"

namespace tilvo::ui {

class Art;

class ControlWidget final : public QWidget {
    Q_OBJECT
public:
    ControlWidget(const Control& control, Art& art, std::function<void()> onPlayerClick,
                  QWidget* parent);

    const Control& control() const { return control_; }
    // Takes over the control's place, visibility, tooltip and look.
    void sync();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void paintButton(QPainter& painter);
    void paintText(QPainter& painter);
    void paintCover(QPainter& painter);
    QFont font() const;

    const Control& control_;
    Art& art_;
    std::function<void()> onPlayerClick_;
    bool pressed_ = false;
    // What the widget last drew of its control.
    struct Look {
        std::string caption;
        std::string picture;
        int pictureTop = 0;
        Colour foreColour = 0;
        bool enabled = true;
        bool operator==(const Look&) const = default;
    };
    Look shown_;
};

QColor toQColor(Colour colour);

}  // namespace tilvo::ui
