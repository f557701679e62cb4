// The whole program on Qt for the window tests: the real windows, event pump, settings and
// sound, with scripted draws, answered message boxes, a recording display mode and a screen
// of a known size in place of the real ones.
#pragma once

#include <QApplication>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "app/machine.h"
#include "support/fakes.h"
#include "support/playerinput.h"
#include "support/qtenv.h"
#include "ui/controlwidgets.h"
#include "ui/formcanvas.h"

namespace tilvo::test {

// Known stops (see spinning.h for what they pay).
inline constexpr std::array<int, 5> kKWithWild{1, 1, 9, 1, 1};
inline constexpr std::array<int, 5> kThreeScatters{1, 1, 1, 5, 7};

struct QtTestMachine {
    QtTestMachine() {
        screen.width = 1024;
        screen.height = 768;
        machine = std::make_unique<app::QtMachine>(
            app::QtMachine::Chosen{&draws, &messages, &display, &screen});
    }

    app::ChosenDraws draws;
    FakeMessageBoxes messages;
    FakeDisplayMode display;
    FakeScreen screen;
    std::unique_ptr<app::QtMachine> machine;

    Game& game() { return machine->game; }
    TilvoControls& tilvo() { return machine->game.tilvo; }
    ui::MainWindow& window() { return *machine->window; }

    // The next spin's draws: its five stops, then the payout draw.
    void scriptSpin(const std::array<int, 5>& stops) {
        for (int stop : stops) draws.queue.push_back(stop);
        draws.queue.push_back(1);
    }

    // The top-level window of each window of the game.
    std::vector<std::pair<const Window*, QWidget*>> windows() {
        auto& w = window();
        return {{&game().tilvo.window, &w},
                {&game().options.window, w.optionsWindow()},
                {&game().about.window, w.aboutWindow()},
                {&game().pays.window, w.paysWindow()}};
    }

    // The widget that shows a control, in whichever window holds it.
    QWidget* view(const Control& control) {
        if (QWidget* widget = window().widgetFor(control)) return widget;
        for (ui::SideWindow* side :
             {window().optionsWindow(), window().aboutWindow(), window().paysWindow()}) {
            if (side == nullptr) continue;  // made at its first opening
            if (ui::ControlView* v = side->canvas()->viewFor(control)) return v->widget();
        }
        return nullptr;
    }
    ui::ControlWidget* controlWidget(const Control& control) {
        return qobject_cast<ui::ControlWidget*>(view(control));
    }

    // The player clicks the middle of a control; the click goes to the control's window.
    void click(const Control& control) {
        QWidget* widget = view(control);
        QTEST_ASSERT(widget != nullptr);
        clickOn(*widget);
    }
    void clickMenu(const MenuEntry& entry) {
        QAction* action = window().menuAction(entry);
        QTEST_ASSERT(action != nullptr);
        test::clickMenu(window(), *action);
    }

    // Lets the game run until `done`, at most `ms`.
    template <typename Done>
    bool waitFor(Done done, int ms = kHangMs) {
        return QTest::qWaitFor(done, ms);
    }
    // A spin has ended and its win has been counted up.
    bool waitForSpinEnd(int ms = kHangMs) {
        auto& f = game().f;
        return waitFor([&] {
            return !f.requests.inSpin && !f.requests.waiting &&
                   !game().tilvo.Timerwincounter.enabled();
        }, ms);
    }
};

}  // namespace tilvo::test
