// The player's hands for the Qt tests: every click and key goes to the top-level window, at
// window coordinates, and Qt itself finds the widget under the pointer or with the focus, as
// it does for a real mouse and keyboard.  A widget only names the place to aim at: a control
// hidden from the mouse, covered by another or outside its window gets no click this way.
#pragma once

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace tilvo::test {

// Where the centre of a widget lies in its top-level window.
inline QPoint centreInWindow(const QWidget& widget) {
    return widget.mapTo(widget.window(), widget.rect().center());
}

// A left click at a point of a top-level window.
inline void clickAt(QWidget& window, QPoint point) {
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, point);
}

// A click aimed at the centre of a widget, delivered to its window.
inline void clickOn(const QWidget& target) {
    clickAt(*target.window(), centreInWindow(target));
}

// A double click as fast as a hand makes it: the second click waits in the window system's
// queue while the first one's handler runs, and reaches the window at the first moment that
// handler lets events run (or once it has returned, if it never does).
inline void doubleClickOn(QWidget& target) {
    class SecondClick final : public QObject {
    public:
        explicit SecondClick(QWidget& target) : target_(target) { target.installEventFilter(this); }
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::MouseButtonRelease && !armed_) {
                armed_ = true;
                QWidget* window = target_.window();
                const QPoint point = centreInWindow(target_);
                QTimer::singleShot(0, window, [window, point] { clickAt(*window, point); });
            }
            return false;
        }

    private:
        QWidget& target_;
        bool armed_ = false;
    };
    SecondClick second(target);
    clickOn(target);
}

// The widget the pointer at a point of a window would reach: the one Qt delivers to.
inline QWidget* widgetAt(QWidget& window, QPoint point) { return window.childAt(point); }

// A click on an entry of a window's menu bar.
inline void clickMenu(QWidget& window, QAction& entry) {
    auto* bar = window.findChild<QMenuBar*>();
    QTEST_ASSERT(bar != nullptr);
    clickAt(window, bar->mapTo(&window, bar->actionGeometry(&entry).center()));
}

// A key pressed while a window is in front: it reaches the window's focus widget.
inline void pressKey(QWidget& window, Qt::Key key) { QTest::keyClick(window.windowHandle(), key); }

// Text typed while a window is in front, one key at a time.
inline void typeText(QWidget& window, const QString& text) {
    for (const QChar c : text) QTest::keyClick(window.windowHandle(), c.toLatin1());
}

// A click on a window's close box: the window system asks the window to close.
inline void closeBox(QWidget& window) {
    QCloseEvent event;
    QCoreApplication::sendEvent(window.windowHandle(), &event);
}

}  // namespace tilvo::test
