#include "ui/mainwindow.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QMenuBar>
#include <QPainter>

#include "frame/frame.h"
#include "platform/qt/qteventpump.h"
#include "ui/controlwidgets.h"

namespace tilvo::ui {

namespace {

// The client area: the background picture at the top left on the window's white.
class Client final : public QWidget {
public:
    Client(Art& art, QWidget* parent) : QWidget(parent), art_(art) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.drawPixmap(0, 0, art_.picture(QStringLiteral("background"), QSize(820, 595)));
    }

private:
    Art& art_;
};

}  // namespace

MainWindow::MainWindow(Game& game, qt::QtEventPump& pump)
    : QMainWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                               Qt::MSWindowsFixedSizeDialogHint),
      game_(game),
      pump_(pump),
      art_(devicePixelRatioF()) {
    setObjectName(QStringLiteral("tilvo"));
    auto& t = game_.tilvo;
    for (const MenuEntry* entry : {&t.mnuabout, &t.mnuptble, &t.mnuplayer, &t.mnuexit}) {
        QAction* action = menuBar()->addAction(QString::fromStdString(entry->caption));
        action->setObjectName(QString::fromStdString(entry->name));
        connect(action, &QAction::triggered, this,
                [this, entry] { pump_.run([this, entry] { game_.playerMenu(*entry); }); });
        menus_.emplace_back(entry, action);
    }

    client_ = new Client(art_, this);
    client_->setFixedSize(t.window.clientWidth / kTwipsPerPixel,
                          t.window.clientHeight / kTwipsPerPixel);
    setCentralWidget(client_);
    for (Control* control : t.drawOrder()) {
        QWidget* parent = control->container != nullptr ? widgetFor(*control->container) : client_;
        auto* widget = new ControlWidget(
            *control, art_,
            [this, control] { pump_.run([this, control] { game_.playerClick(*control); }); },
            parent != nullptr ? parent : client_);
        widgets_.push_back(widget);
    }
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    sync();
}

void MainWindow::sync() {
    const Window& w = game_.tilvo.window;
    const QString title = QString::fromStdString(w.caption);
    if (windowTitle() != title) setWindowTitle(title);
    for (auto& [entry, action] : menus_) action->setEnabled(entry->enabled);
    for (ControlWidget* widget : widgets_) widget->sync();
    setEnabled(w.enabled);
    const QPoint place(w.left / kTwipsPerPixel, w.top / kTwipsPerPixel);
    if (pos() != place) move(place);
    if (w.visible && !isVisible()) show();
    if (!w.visible && isVisible()) hide();
    if (w.focus != focused_) {
        focused_ = w.focus;
        if (ControlWidget* widget = focused_ ? widgetFor(*focused_) : nullptr) widget->setFocus();
    }
    unsetCursor();
    if (game_.g.mousePointer == Pointer::Hourglass) setCursor(Qt::WaitCursor);
}

ControlWidget* MainWindow::widgetFor(const Control& control) const {
    for (ControlWidget* widget : widgets_) {
        if (&widget->control() == &control) return widget;
    }
    return nullptr;
}

QAction* MainWindow::menuAction(const MenuEntry& entry) const {
    for (const auto& [e, action] : menus_) {
        if (e == &entry) return action;
    }
    return nullptr;
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    // The controls take no keys, so every character key reaches the window; it acts on it only
    // while its key preview is on.
    const QString text = event->text();
    if (text.size() != 1 || !game_.tilvo.window.keyPreview || !game_.tilvo.window.enabled) {
        QMainWindow::keyPressEvent(event);
        return;
    }
    int key = text.at(0).unicode();
    pump_.run([this, &key] { frame::Form_KeyPress(game_, key); });
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // The game decides: its close request saves and ends the program.
    event->ignore();
    pump_.run([this] { frame::Form_QueryUnload(game_); });
}

}  // namespace tilvo::ui
