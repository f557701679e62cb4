// The display mode on a real X server (a private Xvfb that display_mode_test.sh prepares with
// the modes 1600x1200, 1024x768 and 800x600, 1024x768 in force): the game switches the output
// that shows its window, puts back exactly the mode it found, and leaves the display alone when
// it changed nothing or the display has no such mode.
#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QScreen>
#include <QtGui/qguiapplication_platform.h>
#include <QtTest>

#include "app/machine.h"
#include "support/playerinput.h"
#include "support/qtenv.h"
#include "ui/formcanvas.h"

namespace {

using tilvo::qt::xrandr::Mode;

_XDisplay* x11() {
    const auto* x = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x == nullptr ? nullptr : x->display();
}

struct InForce {
    QSize mode;
    QSize screen;
    int widthMm = 0;
    int heightMm = 0;
    unsigned long modeId = 0;
};

InForce inForce() {
    const auto now = tilvo::qt::xrandr::current(x11(), "");
    if (!now) return {};
    const auto size = tilvo::qt::xrandr::modeSize(x11(), now->mode);
    return {QSize(size.width, size.height), QSize(now->screenWidth, now->screenHeight),
            now->screenWidthMm, now->screenHeightMm, now->mode};
}

}  // namespace

class DisplayModeTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QVERIFY2(x11() != nullptr, "runs on an X server");
        start_ = inForce();
        QCOMPARE(start_.mode, QSize(1024, 768));
        QCOMPARE(start_.screen, QSize(1024, 768));
    }
    void init() {
        QDir(config_.path() + "/SlotsTilvo").removeRecursively();
        machine_ = std::make_unique<tilvo::app::QtMachine>();
        QVERIFY(machine_->start());
        QVERIFY(QTest::qWaitForWindowExposed(machine_->window.get(), tilvo::test::kHangMs));
    }
    void cleanup() {
        machine_.reset();
        // Whatever a failed case left, the next one starts from the mode of the start.
        const auto now = tilvo::qt::xrandr::current(x11(), "");
        if (now && now->mode != start_.modeId) {
            Mode back = *now;
            back.mode = start_.modeId;
            back.screenWidth = start_.screen.width();
            back.screenHeight = start_.screen.height();
            back.screenWidthMm = start_.widthMm;
            back.screenHeightMm = start_.heightMm;
            tilvo::qt::xrandr::restore(x11(), back);
        }
    }

    void aPlainStartAndExitLeavesTheModeInForce() {
        exit();
        const InForce now = inForce();
        QCOMPARE(now.mode, QSize(1024, 768));
        QCOMPARE(now.screen, QSize(1024, 768));
    }

    void largeSizeGivesEightHundredBySixHundredAndExitBringsBackTheModeItFound() {
        openOptions();
        press(machine_->game.options.cmdlargescreen);
        QVERIFY(!machine_->window->optionsWindow()->isVisible());

        const InForce large = inForce();
        QCOMPARE(large.mode, QSize(800, 600));
        QCOMPARE(large.screen, QSize(800, 600));
        QTRY_COMPARE_WITH_TIMEOUT(machine_->window->screen()->geometry().size(), QSize(800, 600),
                                  tilvo::test::kHangMs);
        QCOMPARE(machine_->window->pos(), QPoint(0, 0));

        exit();
        const InForce back = inForce();
        QCOMPARE(back.modeId, start_.modeId);
        QCOMPARE(back.screen, start_.screen);
        QCOMPARE(back.widthMm, start_.widthMm);
        QCOMPARE(back.heightMm, start_.heightMm);
    }

    void origonalScreenSizeBringsTheModeBackOnceAndTheShutdownThenChangesNothing() {
        openOptions();
        press(machine_->game.options.cmdlargescreen);
        QCOMPARE(inForce().mode, QSize(800, 600));
        openOptions();
        press(machine_->game.options.cmdorigonal);
        QCOMPARE(inForce().mode, QSize(1024, 768));
        QCOMPARE(inForce().screen, QSize(1024, 768));

        // The player picks a mode of his own; the game, which changed nothing since, leaves it.
        auto now = tilvo::qt::xrandr::current(x11(), "");
        QVERIFY(now.has_value());
        QVERIFY(tilvo::qt::xrandr::change(x11(), *now, 1600, 1200));
        QCOMPARE(inForce().mode, QSize(1600, 1200));
        exit();
        QCOMPARE(inForce().mode, QSize(1600, 1200));
        QCOMPARE(inForce().screen, QSize(1600, 1200));
    }

    void aModeTheDisplayLacksIsRefusedAndNothingChanges() {
        machine_->display.change(640, 480);
        QCOMPARE(inForce().mode, QSize(1024, 768));
        machine_->display.restoreDefault();
        QCOMPARE(inForce().mode, QSize(1024, 768));
        QCOMPARE(inForce().screen, QSize(1024, 768));
    }

    // Run on its own with QT_SCALE_FACTOR=2: the layout's pixels are not the display's there.
    void onAScaledDesktopAModeSwitchIsRefused() {
        if (machine_->window->devicePixelRatioF() == 1.0) QSKIP("needs a scaled desktop");
        QCOMPARE(machine_->screen.widthPx(), 512);  // the 1024-pixel screen in layout pixels
        QCOMPARE(machine_->screen.heightPx(), 384);
        openOptions();
        press(machine_->game.options.cmdlargescreen);
        QVERIFY(!machine_->window->optionsWindow()->isVisible());
        QCOMPARE(inForce().mode, QSize(1024, 768));
        QCOMPARE(inForce().screen, QSize(1024, 768));
        exit();
        QCOMPARE(inForce().mode, QSize(1024, 768));
    }

private:
    void openOptions() {
        auto& window = *machine_->window;
        tilvo::test::clickMenu(window, *window.menuAction(machine_->game.tilvo.mnuplayer));
        QVERIFY(window.optionsWindow()->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(window.optionsWindow(), tilvo::test::kHangMs));
    }

    // The player clicks a button of the options window.
    void press(const tilvo::Control& button) {
        auto* widget = machine_->window->optionsWindow()->canvas()->widgetFor(button);
        QVERIFY(widget != nullptr);
        tilvo::test::clickOn(*widget);
    }

    void exit() {
        auto& window = *machine_->window;
        tilvo::test::clickMenu(window, *window.menuAction(machine_->game.tilvo.mnuexit));
        QVERIFY(machine_->game.ended());
    }

    tilvo::test::IsolatedConfig config_;
    std::unique_ptr<tilvo::app::QtMachine> machine_;
    InForce start_;
};

int main(int argc, char** argv) {
    tilvo::test::IsolatedConfig config;
    QApplication app(argc, argv);
    DisplayModeTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "qt_display_mode_test.moc"
