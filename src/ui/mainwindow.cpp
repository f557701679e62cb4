#include "ui/mainwindow.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QMenuBar>

#include "platform/qt/qteventpump.h"
#include "options/options.h"
#include "ui/controlwidgets.h"
#include "ui/formcanvas.h"

namespace tilvo::ui {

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

    canvas_ = new FormCanvas(game_, pump_, art_, t.window, t.drawOrder(),
                             QStringLiteral("background"), this);
    setCentralWidget(canvas_);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    sync();
}

void MainWindow::sync() {
    const Window& w = game_.tilvo.window;
    if (w.caption != title_) {
        title_ = w.caption;
        const QString title = QString::fromStdString(w.caption);
        if (windowTitle() != title) setWindowTitle(title);
    }
    for (auto& [entry, action] : menus_) {
        if (action->isEnabled() != entry->enabled) action->setEnabled(entry->enabled);
    }
    canvas_->sync();
    setEnabled(w.enabled);
    // The window moves only when the game places it; anywhere else it is the player's.  A
    // placing before the first showing is where the window first appears.
    if (w.placings != placings_) {
        placings_ = w.placings;
        place(*this, w);
    }
    if (w.visible && !isVisible()) show();
    if (!w.visible && isVisible()) hide();
    if (w.focus != focused_ || w.focusRequests != focusRequests_) {
        focused_ = w.focus;
        focusRequests_ = w.focusRequests;
        if (ControlWidget* widget = focused_ ? widgetFor(*focused_) : nullptr) widget->setFocus();
    }
    // The pointer is set on the window only when the game changes it: each change is a
    // request to the display server.
    if (pointer_ != game_.g.mousePointer) {
        pointer_ = game_.g.mousePointer;
        if (*pointer_ == Pointer::Hourglass) {
            setCursor(Qt::WaitCursor);
        } else {
            unsetCursor();
        }
    }
    syncSideWindows();
}

void MainWindow::syncSideWindows() {
    // A side window and its pictures are made when it first opens: most sessions never open
    // one, and then they cost nothing.
    if (!options_ && game_.options.window.visible)
        options_ = std::make_unique<SideWindow>(game_, pump_, art_, game_.options.window,
                                                game_.options.drawOrder(), QString(),
                                                [this] { options::unload(game_); }, *this);
    if (!about_ && game_.about.window.visible)
        about_ = std::make_unique<SideWindow>(game_, pump_, art_, game_.about.window,
                                              game_.about.drawOrder(), QString(),
                                              [this] { options::closeAbout(game_); }, *this);
    if (!pays_ && game_.pays.window.visible)
        pays_ = std::make_unique<SideWindow>(game_, pump_, art_, game_.pays.window,
                                             game_.pays.drawOrder(), QString(),
                                             [this] { options::closePays(game_); }, *this);
    for (SideWindow* side : {options_.get(), about_.get(), pays_.get()}) {
        if (side != nullptr) side->sync();
    }
}

MainWindow::~MainWindow() = default;

QWidget* MainWindow::frontWindow() {
    for (SideWindow* side : {options_.get(), about_.get(), pays_.get()}) {
        if (side != nullptr && side->isVisible()) return side;
    }
    return isVisible() ? this : nullptr;
}

ControlWidget* MainWindow::widgetFor(const Control& control) const {
    return canvas_->widgetFor(control);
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
    const int key = text.at(0).unicode();
    pump_.run([this, key] { game_.playerKey(key); });
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // The game decides: its close request saves and ends the program.
    event->ignore();
    pump_.run([this] { game_.playerClose(); });
}

}  // namespace tilvo::ui
