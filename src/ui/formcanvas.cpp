#include "ui/formcanvas.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QWindow>
#include <QPainter>

#include "platform/qt/qteventpump.h"

namespace tilvo::ui {

FormCanvas::FormCanvas(Game& game, qt::QtEventPump& pump, Art& art, const Window& window,
                       const std::vector<Control*>& controls, QString background,
                       QWidget* parent)
    : QWidget(parent),
      game_(game),
      pump_(pump),
      art_(art),
      window_(window),
      background_(std::move(background)) {
    setFixedSize(window.clientWidth / kTwipsPerPixel, window.clientHeight / kTwipsPerPixel);
    // A canvas with a background covers itself whole, so the window is not filled under it.
    if (!background_.isEmpty()) setAttribute(Qt::WA_OpaquePaintEvent);
    for (Control* control : controls) {
        QWidget* parentWidget = this;
        if (control->container != nullptr) {
            if (ControlView* in = viewFor(*control->container)) parentWidget = in->widget();
        }
        ControlView* view = nullptr;
        if (control->kind == ControlKind::TextBox) {
            view = new TextBoxWidget(
                *control, [control](const std::string& text) { control->caption = text; },
                [this, control](int key) {
                    if (!control->onKeyPress) return false;
                    int passed = key;
                    pump_.run([control, &passed] { control->onKeyPress(passed); });
                    return passed == 0;
                },
                parentWidget);
        } else {
            view = new ControlWidget(
                *control, art_,
                [this, control] {
                    pump_.run([this, control] { game_.playerClick(window_, *control); });
                },
                parentWidget);
        }
        views_.push_back(view);
    }
}

void place(QWidget& window, const Window& where) {
    // The size first: a layout that settles it only at the first showing would then place the
    // client area at the point, and the title bar above the screen.
    if (QLayout* layout = window.layout()) layout->activate();
    window.move(where.left / kTwipsPerPixel, where.top / kTwipsPerPixel);
}

void FormCanvas::sync() {
    for (ControlView* view : views_) view->sync();
}

ControlView* FormCanvas::viewFor(const Control& control) const {
    for (ControlView* view : views_) {
        if (&view->control() == &control) return view;
    }
    return nullptr;
}

ControlWidget* FormCanvas::widgetFor(const Control& control) const {
    return dynamic_cast<ControlWidget*>(viewFor(control));
}

void FormCanvas::paintEvent(QPaintEvent*) {
    if (background_.isEmpty()) return;
    // The background over white in one opaque picture: a plain copy, as the reels turn over it.
    QPainter painter(this);
    painter.drawPixmap(0, 0, art_.backdrop(background_, QSize(820, 595), size()));
}

SideWindow::SideWindow(Game& game, qt::QtEventPump& pump, Art& art, Window& window,
                       const std::vector<Control*>& controls, QString background,
                       std::function<void()> onClose, QWidget& owner)
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint),
      game_(game),
      pump_(pump),
      window_(window),
      onClose_(std::move(onClose)),
      owner_(owner) {
    // A dialog, not a plain window: on X the window system is told a window's owner
    // (WM_TRANSIENT_FOR) only for a dialog.
    // A warm light face, so the blue and red captions of the side windows read well.
    QPalette face = palette();
    face.setColor(QPalette::Window, QColor(244, 238, 221));
    setPalette(face);
    setAutoFillBackground(true);
    canvas_ = new FormCanvas(game, pump, art, window, controls, std::move(background), this);
    setFixedSize(canvas_->size());
    sync();
}

void SideWindow::sync() {
    const QString title = QString::fromStdString(window_.caption);
    if (windowTitle() != title) setWindowTitle(title);
    const QSize size(window_.clientWidth / kTwipsPerPixel, window_.clientHeight / kTwipsPerPixel);
    if (this->size() != size) setFixedSize(size);
    canvas_->sync();
    if (isEnabled() != window_.enabled) setEnabled(window_.enabled);
    // Each opening loads the window afresh at its place, and the game may place it again while
    // it is open; in between it stays wherever the player moves it.
    const bool opening = window_.visible && !isVisible();
    if (opening || window_.placings != placings_) {
        placings_ = window_.placings;
        place(*this, window_);
    }
    if (opening) {
        // Only the window system's window belongs to the owner: a Qt parent widget would
        // disable this window with the main window, which the game disables while it is open.
        create();
        if (owner_.windowHandle() != nullptr) windowHandle()->setTransientParent(owner_.windowHandle());
        show();
        raise();
        activateWindow();
    }
    if (!window_.visible && isVisible()) hide();
    // Each request of the game moves the focus, also to the control that had it last time:
    // the player may have clicked it away since.
    if (window_.focus != focused_ || window_.focusRequests != focusRequests_) {
        focused_ = window_.focus;
        focusRequests_ = window_.focusRequests;
        if (ControlView* view = focused_ != nullptr ? canvas_->viewFor(*focused_) : nullptr)
            view->widget()->setFocus();
    }
}

void SideWindow::keyPressEvent(QKeyEvent* event) {
    // Enter presses the window's default button, Esc its cancel button.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const Control* button = enter                               ? window_.defaultButton
                            : event->key() == Qt::Key_Escape ? window_.cancelButton
                                                              : nullptr;
    if (button == nullptr) {
        QWidget::keyPressEvent(event);
        return;
    }
    pump_.run([this, button] { game_.playerClick(window_, *button); });
}

void SideWindow::closeEvent(QCloseEvent* event) {
    // The game closes the window itself, through its close handler.
    event->ignore();
    pump_.run(onClose_);
}

}  // namespace tilvo::ui
