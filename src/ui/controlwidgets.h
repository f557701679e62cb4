// One widget per control of the game: it draws the control's state and forwards the player's
// clicks.  All state lives in the control; the widget only mirrors it.
#pragma once

#include <QLineEdit>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "machine/controls.h"

namespace tilvo::ui {

class Art;

// What every control's widget offers the window that holds it.
class ControlView {
public:
    virtual ~ControlView() = default;
    virtual const Control& control() const = 0;
    // Takes over the control's place, visibility, tooltip and look.
    virtual void sync() = 0;
    virtual QWidget* widget() = 0;
};

class ControlWidget final : public QWidget, public ControlView {
    Q_OBJECT
public:
    ControlWidget(const Control& control, Art& art, std::function<void()> onPlayerClick,
                  QWidget* parent);

    const Control& control() const override { return control_; }
    void sync() override;
    QWidget* widget() override { return this; }
    // Whether the player sees the control: a control that takes no clicks and holds nothing
    // stays a visible widget once shown and is hidden by drawing nothing (see sync()).
    bool shown() const { return isVisible() && synced_ && synced_->visible; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void childEvent(QChildEvent* event) override;

private:
    // A button, a command button or an option: the kinds the player clicks.
    bool clickable() const;
    void paintButton(QPainter& painter);
    void paintCommand(QPainter& painter);
    void paintOption(QPainter& painter);
    void paintFrame(QPainter& painter);
    void paintText(QPainter& painter);
    void paintCover(QPainter& painter);
    void paintReel(QPainter& painter, const QRect& dirty);
    QFont font() const;

    const Control& control_;
    Art& art_;
    std::function<void()> onPlayerClick_;
    bool pressed_ = false;
    // The control as the widget last took it over; none before the first sync.
    std::optional<ControlLook> synced_;
    QSize autoSized_;  // an auto-sized label's size for its shown caption
};

// A text box: the player types into it; the text is the control's caption.
class TextBoxWidget final : public QLineEdit, public ControlView {
    Q_OBJECT
public:
    // onTyped keeps the control's text; onKey gets each key first and may swallow it.
    TextBoxWidget(const Control& control, std::function<void(const std::string&)> onTyped,
                  std::function<bool(int key)> onKey, QWidget* parent);
    const Control& control() const override { return control_; }
    void sync() override;
    QWidget* widget() override { return this; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    const Control& control_;
    std::function<bool(int key)> onKey_;
    std::optional<ControlLook> synced_;
};

QColor toQColor(Colour colour);
QFont toQFont(const Font& font);

}  // namespace tilvo::ui
