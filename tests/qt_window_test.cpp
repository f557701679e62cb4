// The windows on Qt's offscreen platform as the player meets them: they build from the control
// model, place every control where the layout puts it, and every control that takes clicks
// answers a click at its middle, sent to its window as a real pointer sends it.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QtTest>
#include <algorithm>

#include "frame/frame.h"
#include "support/playerinput.h"
#include "support/qtenv.h"
#include "support/qtmachine.h"

using tilvo::Control;
using tilvo::ControlKind;
using tilvo::ui::ControlWidget;
using namespace tilvo::test;

namespace {

// Rows that pass this flag have their width and height written as 0, and only their top-left
// corner is compared. The label sizes itself to its caption, so its size is not fixed in the
// table.
constexpr bool kAutoSized = true;

// Each row is matched by name against a widget's objectName. The container is compared with the
// objectName of that widget's parent, and the parent counts as empty when it is the window's
// canvas. The window field picks the rows that belong to one data row of the layout test.
struct Place {
    const char* window;     // main, options, about or pays
    const char* name;
    const char* container;  // empty: the window itself
    QRect place;            // pixels, inside the container
    bool autoSized = false; // a label that takes the size of its caption: only its place counts
};

// Every control of every window where the layout puts it when the window is first created.
const Place kPlaces[] = {
        {"main", "Picture1", "", QRect(66, 68, 125, 375)},
        {"main", "Picture2", "", QRect(202, 68, 125, 375)},
        {"main", "Picture3", "", QRect(338, 68, 125, 375)},
        {"main", "Picture4", "", QRect(475, 68, 125, 375)},
        {"main", "Picture5", "", QRect(610, 68, 125, 375)},
        {"main", "Shape(4)", "", QRect(202, 68, 125, 125)},
        {"main", "Shape(6)", "", QRect(202, 318, 125, 125)},
        {"main", "Shape(7)", "", QRect(338, 68, 125, 125)},
        {"main", "Shape(9)", "", QRect(338, 318, 125, 125)},
        {"main", "Shape(10)", "", QRect(475, 68, 125, 125)},
        {"main", "Shape(12)", "", QRect(475, 318, 125, 125)},
        {"main", "Shape(13)", "", QRect(610, 68, 125, 125)},
        {"main", "Shape(15)", "", QRect(610, 318, 125, 125)},
        {"main", "flasher(1)", "", QRect(66, 68, 125, 125)},
        {"main", "flasher(2)", "", QRect(66, 193, 125, 125)},
        {"main", "flasher(3)", "", QRect(66, 318, 125, 125)},
        {"main", "flasher(4)", "", QRect(202, 68, 125, 125)},
        {"main", "flasher(5)", "", QRect(202, 193, 125, 125)},
        {"main", "flasher(6)", "", QRect(202, 318, 125, 125)},
        {"main", "flasher(7)", "", QRect(338, 68, 125, 125)},
        {"main", "flasher(8)", "", QRect(338, 193, 125, 125)},
        {"main", "flasher(9)", "", QRect(338, 318, 125, 125)},
        {"main", "flasher(10)", "", QRect(475, 68, 125, 125)},
        {"main", "flasher(11)", "", QRect(475, 193, 125, 125)},
        {"main", "flasher(12)", "", QRect(475, 318, 125, 125)},
        {"main", "flasher(13)", "", QRect(610, 68, 125, 125)},
        {"main", "flasher(14)", "", QRect(610, 193, 125, 125)},
        {"main", "flasher(15)", "", QRect(610, 318, 125, 125)},
        {"main", "PANELBANK", "", QRect(80, 29, 0, 0), kAutoSized},
        {"main", "Lblcredit", "", QRect(187, 16, 73, 20)},
        {"main", "LABWIN", "", QRect(305, 29, 0, 0), kAutoSized},
        {"main", "lblwin", "", QRect(362, 16, 57, 20)},
        {"main", "piclastbet", "", QRect(438, 9, 120, 20)},
        {"main", "picthiswin", "", QRect(416, 9, 150, 20)},
        {"main", "LABLAST", "", QRect(462, 29, 72, 20)},
        {"main", "lbllast", "", QRect(573, 16, 49, 17)},
        {"main", "lblcurrentwin", "", QRect(458, 29, 0, 0), kAutoSized},
        {"main", "payline(1)", "", QRect(42, 470, 102, 42)},
        {"main", "play(1)", "", QRect(42, 511, 102, 42)},
        {"main", "payline(2)", "", QRect(144, 470, 102, 42)},
        {"main", "play(2)", "", QRect(144, 511, 102, 42)},
        {"main", "payline(3)", "", QRect(246, 470, 102, 42)},
        {"main", "play(3)", "", QRect(246, 511, 102, 42)},
        {"main", "payline(4)", "", QRect(348, 470, 102, 42)},
        {"main", "play(4)", "", QRect(348, 511, 105, 42)},
        {"main", "payline(5)", "", QRect(450, 470, 102, 42)},
        {"main", "play(5)", "", QRect(450, 511, 102, 42)},
        {"main", "cmdfastmoney", "", QRect(552, 511, 102, 42)},
        {"main", "COINSIN", "", QRect(654, 511, 102, 42)},
        {"main", "autoplayon", "", QRect(552, 470, 102, 42)},
        {"main", "autoplayoff", "", QRect(552, 470, 102, 42)},
        {"main", "doublebutton", "", QRect(654, 470, 102, 42)},
        {"main", "pictrace", "", QRect(66, 64, 669, 380)},
        {"main", "yacht(1)", "pictrace", QRect(0, -3, 113, 115)},
        {"main", "yacht(2)", "pictrace", QRect(0, 120, 113, 115)},
        {"main", "yacht(3)", "pictrace", QRect(0, 246, 113, 115)},
        {"main", "spins30", "pictrace", QRect(433, 43, 186, 46)},
        {"main", "spins20", "pictrace", QRect(433, 166, 186, 46)},
        {"main", "spins10", "pictrace", QRect(433, 289, 186, 46)},
        {"main", "pandouble", "", QRect(221, 66, 256, 377)},
        {"main", "risklab", "pandouble", QRect(32, 3, 193, 30)},
        {"main", "lblsuit", "pandouble", QRect(16, 33, 217, 17)},
        {"main", "lblblackred", "pandouble", QRect(16, 48, 137, 17)},
        {"main", "suitbet(1)", "pandouble", QRect(16, 72, 54, 54)},
        {"main", "suitbet(2)", "pandouble", QRect(178, 72, 54, 54)},
        {"main", "suitbet(3)", "pandouble", QRect(16, 176, 54, 54)},
        {"main", "suitbet(4)", "pandouble", QRect(178, 176, 54, 54)},
        {"main", "piccardholder", "pandouble", QRect(72, 72, 104, 157)},
        {"main", "betred", "pandouble", QRect(4, 232, 68, 30)},
        {"main", "cancelbet", "pandouble", QRect(73, 232, 104, 30)},
        {"main", "betblack", "pandouble", QRect(178, 232, 68, 30)},
        {"main", "historypic(1)", "pandouble", QRect(24, 264, 33, 33)},
        {"main", "historypic(2)", "pandouble", QRect(64, 264, 33, 33)},
        {"main", "historypic(3)", "pandouble", QRect(104, 264, 33, 33)},
        {"main", "historypic(4)", "pandouble", QRect(144, 264, 33, 33)},
        {"main", "historypic(5)", "pandouble", QRect(184, 264, 33, 33)},
        {"main", "Label1", "pandouble", QRect(40, 296, 169, 20)},
        {"main", "gamblewin", "pandouble", QRect(46, 333, 150, 30)},
        {"main", "gamblelose", "pandouble", QRect(46, 333, 150, 30)},
        {"main", "spinsleft", "", QRect(124, 465, 659, 54)},
        {"main", "takewin", "", QRect(302, 452, 202, 42)},
        {"main", "pannomoney", "", QRect(166, 200, 467, 33)},
        {"options", "Framemain", "", QRect(0, 8, 573, 321)},
        {"options", "lblplayername", "Framemain", QRect(16, 24, 280, 17)},
        {"options", "player1", "Framemain", QRect(116, 16, 97, 25)},
        {"options", "lblcurrentplayer", "Framemain", QRect(6, 48, 225, 20)},
        {"options", "machine(1)", "Framemain", QRect(6, 80, 100, 20)},
        {"options", "machine(2)", "Framemain", QRect(6, 104, 100, 20)},
        {"options", "machine(3)", "Framemain", QRect(6, 128, 100, 20)},
        {"options", "machine(4)", "Framemain", QRect(6, 152, 100, 20)},
        {"options", "machine(5)", "Framemain", QRect(6, 176, 100, 20)},
        {"options", "machine(6)", "Framemain", QRect(6, 200, 100, 20)},
        {"options", "lblgames", "Framemain", QRect(133, 80, 167, 20)},
        {"options", "lblwager", "Framemain", QRect(133, 104, 166, 20)},
        {"options", "lbltotalwon", "Framemain", QRect(133, 128, 166, 20)},
        {"options", "lblwinlose", "Framemain", QRect(133, 152, 166, 20)},
        {"options", "lblreturned", "Framemain", QRect(133, 176, 166, 20)},
        {"options", "lblinvested", "Framemain", QRect(133, 200, 166, 20)},
        {"options", "lblfreespins", "Framemain", QRect(134, 224, 166, 20)},
        {"options", "Btndeletedetails", "Framemain", QRect(13, 250, 289, 28)},
        {"options", "btnokplayer", "Framemain", QRect(12, 285, 289, 28)},
        {"options", "Framecounter", "Framemain", QRect(314, 22, 106, 62)},
        {"options", "wincounter(1)", "Framecounter", QRect(7, 19, 80, 16)},
        {"options", "wincounter(2)", "Framecounter", QRect(7, 40, 80, 16)},
        {"options", "soundonof", "Framemain", QRect(314, 92, 106, 68)},
        {"options", "sounds(1)", "soundonof", QRect(7, 25, 80, 20)},
        {"options", "sounds(2)", "soundonof", QRect(8, 42, 86, 20)},
        {"options", "Framespeed", "Framemain", QRect(314, 156, 246, 89)},
        {"options", "setspeed(0)", "Framespeed", QRect(8, 24, 25, 20)},
        {"options", "setspeed(1)", "Framespeed", QRect(48, 24, 25, 20)},
        {"options", "setspeed(2)", "Framespeed", QRect(88, 24, 25, 20)},
        {"options", "setspeed(3)", "Framespeed", QRect(128, 24, 25, 20)},
        {"options", "setspeed(4)", "Framespeed", QRect(168, 24, 25, 20)},
        {"options", "fastslow", "Framespeed", QRect(8, 48, 193, 17)},
        {"options", "speedlab", "Framespeed", QRect(9, 64, 169, 18)},
        {"options", "payout(1)", "Framemain", QRect(316, 246, 244, 49)},
        {"options", "Amtpayout(0)", "payout(1)", QRect(8, 24, 66, 20)},
        {"options", "Amtpayout(1)", "payout(1)", QRect(80, 24, 49, 20)},
        {"options", "Amtpayout(2)", "payout(1)", QRect(128, 24, 109, 20)},
        {"options", "Frame1", "", QRect(426, 30, 132, 138)},
        {"options", "cmdorigonal", "Frame1", QRect(3, 20, 126, 20)},
        {"options", "cmdlargescreen", "Frame1", QRect(3, 53, 126, 20)},
        {"options", "Text1", "Frame1", QRect(6, 80, 116, 47)},
        {"about", "picIcon", "", QRect(16, 16, 32, 32)},
        {"about", "lblTitle", "", QRect(56, 8, 209, 55)},
        {"about", "cmdOK", "", QRect(280, 16, 84, 23)},
        {"about", "Label2", "", QRect(4, 64, 145, 25)},
        {"about", "cmdkavonislots", "", QRect(152, 64, 225, 21)},
        {"pays", "paytable", "", QRect(0, 0, 500, 378)},
        {"pays", "Command1", "", QRect(421, 4, 73, 33)},
};

// Only Button, Command and Option kinds count as taking clicks. Any other kind is left out of both
// the found and the disabled lists, so it is never clicked in the click test even when it has a
// handler.
bool clickableKind(ControlKind kind) {
    return kind == ControlKind::Button || kind == ControlKind::Command ||
           kind == ControlKind::Option;
}

// The list is taken by value, so the caller's list stays in its order. Sorting both sides means
// the order that findChildren returns widgets in does not have to match the order of the table.
QStringList sorted(QStringList list) {
    list.sort();
    return list;
}

}  // namespace

// Each test slot runs against a machine built fresh in init and dropped in cleanup. Slots ending
// in _data supply the rows, and QFETCH reads them in the slot of the same name.
class WindowTest : public QObject {
    Q_OBJECT
private slots:
    // The folder is removed before the machine is made. Otherwise a profile saved when an earlier
    // test closed the window (bank 1250, player Ann) would be read back by start.
    void init() {
        // Every test starts from an empty store.
        QDir(config_.path() + "/SlotsTilvo").removeRecursively();
        // If start fails, the test stops here, before any window is looked at.
        m_ = std::make_unique<QtTestMachine>();
        QVERIFY(m_->machine->start());
    }
    // Dropping the machine after each test discards the handlers a test replaced, such as
    // COINSIN's counter, so the next test gets the game's own handlers again.
    void cleanup() { m_.reset(); }

    // With no player chosen, the caption ends in the seven spaces that follow "Current Player".
    // Once a name is entered it is appended in capitals, so "Ann" gives "Current Player
    // ANN", as the options test shows.
    void theWindowIsTheFixedSizeMachineWithItsCaption() {
        auto& w = m_->window();
        QVERIFY(w.isVisible());
        QCOMPARE(w.windowTitle(), QStringLiteral("Current Player       "));
        // The client area is the central widget, which does not include the menu bar. Equal
        // minimum and maximum sizes mean the window cannot be resized.
        QCOMPARE(w.centralWidget()->size(), QSize(814, 602));
        QCOMPARE(w.minimumSize(), w.maximumSize());
        QVERIFY(!(w.windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(w.pos(), QPoint(0, 0));
    }

    // The captions are compared in order and with their & mnemonic markers, so reordering the
    // actions or renaming one fails here.
    void theMenuBarHasItsFourEntriesInOrder() {
        QStringList captions;
        for (QAction* action : m_->window().menuBar()->actions()) captions << action->text();
        QCOMPARE(captions, (QStringList{"&About", "&Paytable", "&Options", "&Exit"}));
    }

    // These rows give the state at first show. autoplayoff shares autoplayon's place but is
    // hidden, and doublebutton is shown but disabled until there is a win. Tooltips are compared
    // character for character, including the leading space of payline(1).
    void everyControlStandsAtItsPlaceWithItsTooltip_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("place");
        QTest::addColumn<QString>("tooltip");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("payline(1)") << "payline(1)" << QRect(42, 470, 102, 42) << " Play 3 Lines" << true << true;
        QTest::newRow("payline(5)") << "payline(5)" << QRect(450, 470, 102, 42) << "Play 243 Lines" << true << true;
        QTest::newRow("play(1)") << "play(1)" << QRect(42, 511, 102, 42) << "Bet 1 Coin" << true << true;
        QTest::newRow("play(4)") << "play(4)" << QRect(348, 511, 105, 42) << "Bet 10 Coins" << true << true;
        QTest::newRow("play(5)") << "play(5)" << QRect(450, 511, 102, 42) << "Bet 20 Coins" << true << true;
        QTest::newRow("COINSIN") << "COINSIN" << QRect(654, 511, 102, 42) << "Click For Credit" << true << true;
        QTest::newRow("cmdfastmoney") << "cmdfastmoney" << QRect(552, 511, 102, 42) << "" << true << true;
        QTest::newRow("autoplayon") << "autoplayon" << QRect(552, 470, 102, 42) << "" << true << true;
        QTest::newRow("autoplayoff") << "autoplayoff" << QRect(552, 470, 102, 42) << "" << false << true;
        QTest::newRow("doublebutton") << "doublebutton" << QRect(654, 470, 102, 42) << "Click to double or lose win" << true << false;
        QTest::newRow("takewin") << "takewin" << QRect(302, 452, 202, 42) << "" << false << false;
        QTest::newRow("pannomoney") << "pannomoney" << QRect(166, 200, 467, 33) << "" << false << true;
        QTest::newRow("LABLAST") << "LABLAST" << QRect(462, 29, 72, 20) << "" << true << true;
        QTest::newRow("Lblcredit") << "Lblcredit" << QRect(187, 16, 73, 20) << "" << true << true;
        QTest::newRow("lblwin") << "lblwin" << QRect(362, 16, 57, 20) << "" << true << true;
        QTest::newRow("lbllast") << "lbllast" << QRect(573, 16, 49, 17) << "" << true << true;
        QTest::newRow("spinsleft") << "spinsleft" << QRect(124, 465, 659, 54) << "" << false << true;
        QTest::newRow("Picture1") << "Picture1" << QRect(66, 68, 125, 375) << "" << true << true;
        QTest::newRow("Picture5") << "Picture5" << QRect(610, 68, 125, 375) << "" << true << true;
        QTest::newRow("Shape(4)") << "Shape(4)" << QRect(202, 68, 125, 125) << "" << false << true;
        QTest::newRow("Shape(15)") << "Shape(15)" << QRect(610, 318, 125, 125) << "" << false << true;
        QTest::newRow("flasher(8)") << "flasher(8)" << QRect(338, 193, 125, 125) << "" << false << true;
    }
    // findChild searches the whole tree under the main window. geometry is relative to the
    // widget's parent, which for these rows is the central widget. Visibility is read through the
    // widget's own shown() rather than Qt's isVisible.
    void everyControlStandsAtItsPlaceWithItsTooltip() {
        QFETCH(QString, name);
        QFETCH(QRect, place);
        QFETCH(QString, tooltip);
        QFETCH(bool, visible);
        QFETCH(bool, enabled);
        auto* widget = m_->window().findChild<ControlWidget*>(name);
        QVERIFY2(widget != nullptr, qPrintable(name));
        QCOMPARE(widget->geometry(), place);
        QCOMPARE(widget->toolTip(), tooltip);
        QCOMPARE(widget->shown(), visible);
        QCOMPARE(widget->isEnabled(), enabled);
    }

    // Each window's client area has its size, and each of its controls its place inside the
    // control that holds it; no control of any window is missing from the list.
    void everyControlOfEveryWindowStandsAtItsPlace_data() {
        // Each row names a window and its client size. The name also selects which menu to click
        // and which canvas to search.
        QTest::addColumn<QString>("window");
        QTest::addColumn<QSize>("client");
        QTest::newRow("main") << "main" << QSize(814, 602);
        QTest::newRow("options") << "options" << QSize(572, 326);
        QTest::newRow("about") << "about" << QSize(394, 121);
        QTest::newRow("pays") << "pays" << QSize(499, 376);
    }
    // Walks the table in one direction and the widget tree in the other. The first loop proves
    // that every listed control exists at its place and under its holder. The final comparison
    // proves that no ControlView is missing from the table. A name used by two widgets would
    // appear twice in shown but once in listed, and would fail that comparison.
    void everyControlOfEveryWindowStandsAtItsPlace() {
        QFETCH(QString, window);
        QFETCH(QSize, client);
        auto& w = m_->window();
        auto& t = m_->tilvo();
        // A side window is made at its first opening.
        if (window == "options") m_->clickMenu(t.mnuplayer);
        if (window == "about") m_->clickMenu(t.mnuabout);
        if (window == "pays") m_->clickMenu(t.mnuptble);
        // Any window name other than main, options or about falls through to the pays canvas.
        QWidget* canvas = window == "main"      ? w.centralWidget()
                          : window == "options" ? w.optionsWindow()->canvas()
                          : window == "about"   ? w.aboutWindow()->canvas()
                                                : w.paysWindow()->canvas();
        QCOMPARE(canvas->size(), client);
        QStringList listed;
        for (const Place& p : kPlaces) {
            if (window != QLatin1String(p.window)) continue;
            const QString name = QString::fromLatin1(p.name);
            listed << name;
            auto* widget = canvas->findChild<QWidget*>(name);
            QVERIFY2(widget != nullptr, qPrintable(name));
            // A direct child of the canvas yields an empty holder, which matches a table row with
            // an empty container. Otherwise the parent's objectName must equal the row's
            // container, so a control moved to another frame fails even if its coordinates still
            // match.
            const QString holder = widget->parentWidget() == canvas
                                       ? QString()
                                       : widget->parentWidget()->objectName();
            QCOMPARE(holder, QString::fromLatin1(p.container));
            // For an auto-sized label, only the position is checked, because its width follows its
            // caption.
            if (p.autoSized) {
                QCOMPARE(widget->pos(), p.place.topLeft());
            } else {
                QCOMPARE(widget->geometry(), p.place);
            }
        }
        // findChildren searches recursively, so controls inside frames and panels are included.
        // The dynamic_cast keeps only ControlViews, so plain Qt parts such as a line edit's inner
        // widgets do not count as unlisted controls.
        QStringList shown;
        for (QWidget* widget : canvas->findChildren<QWidget*>()) {
            if (dynamic_cast<tilvo::ui::ControlView*>(widget) != nullptr) shown << widget->objectName();
        }
        QCOMPARE(sorted(shown), sorted(listed));
    }

    // In a fresh store the credit is 0. The plain meter shows "0" and the dollar meter shows "$
    // 0". The plain meter is auto-sized, so only its position and a non-zero width are checked.
    void theCreditMeterShowsTheCreditInBothForms() {
        auto* plain = m_->window().findChild<ControlWidget*>("PANELBANK");
        auto* dollars = m_->window().findChild<ControlWidget*>("Lblcredit");
        QCOMPARE(QString::fromStdString(plain->control().caption), QStringLiteral("0"));
        QCOMPARE(QString::fromStdString(dollars->control().caption), QStringLiteral("$ 0"));
        QCOMPARE(plain->pos(), QPoint(80, 29));
        QVERIFY(plain->width() > 0);
    }

    // QFontInfo reports the family that was actually matched. A result of DejaVu Sans is taken as
    // a fallback, meaning no look-alike stood in for the named font.
    void theNamedFontsResolveToInstalledLookAlikes() {
        for (const char* family : {"Arial", "Times New Roman", "Comic Sans MS"}) {
            const QFontInfo info{QFont(QString::fromLatin1(family))};
            QVERIFY2(info.family() != QStringLiteral("DejaVu Sans"),
                     qPrintable(QStringLiteral("%1 fell back to %2").arg(family, info.family())));
        }
    }

    // The table of every window and state a player meets: in each, the controls that take
    // clicks and are shown and enabled are exactly the listed ones, and a click at the middle
    // of each, sent to its window, runs that control's handler and no other.  A shown control
    // that is disabled runs nothing.
    void everyClickableControlAnswersAClickAtItsMiddle_data() {
        // The menu entries count only in scenes whose front window is the main window. In the
        // gamble scene the payline buttons and COINSIN are not clickable. After the free spins,
        // only mnuexit and takewin are.
        QTest::addColumn<QString>("scene");
        QTest::addColumn<QStringList>("clickable");
        const QStringList menus{"mnuabout", "mnuptble", "mnuplayer", "mnuexit"};
        const QStringList betting{"play(1)", "play(2)", "play(3)", "play(4)", "play(5)"};
        const QStringList ways{"payline(1)", "payline(2)", "payline(3)", "payline(4)",
                               "payline(5)"};
        QTest::newRow("main window at rest")
            << "rest"
            << menus + betting + ways + QStringList{"COINSIN", "cmdfastmoney", "autoplayon"};
        QTest::newRow("gamble panel open after a win")
            << "gamble"
            << menus + betting +
                   QStringList{"cmdfastmoney", "autoplayon", "betred", "betblack", "cancelbet",
                               "suitbet(1)", "suitbet(2)", "suitbet(3)", "suitbet(4)"};
        QTest::newRow("take-win layout after the free spins")
            << "takewin" << QStringList{"mnuexit", "takewin"};
        QTest::newRow("options")
            << "options"
            << QStringList{"machine(1)",   "machine(2)",      "machine(3)",   "machine(4)",
                           "machine(5)",   "machine(6)",      "wincounter(1)", "wincounter(2)",
                           "sounds(1)",    "sounds(2)",       "setspeed(0)",  "setspeed(1)",
                           "setspeed(2)",  "setspeed(3)",     "setspeed(4)",  "Amtpayout(0)",
                           "Amtpayout(1)", "Amtpayout(2)",    "Btndeletedetails",
                           "btnokplayer",  "cmdorigonal",     "cmdlargescreen"};
        QTest::newRow("about") << "about" << QStringList{"cmdOK", "cmdkavonislots"};
        QTest::newRow("pay table") << "paytable" << QStringList{"Command1"};
    }
    // The scene is reached first with the game's real handlers, so the game itself produces the
    // state under test. Only then are the handlers replaced, so a click records a name instead of
    // changing the game.
    void everyClickableControlAnswersAClickAtItsMiddle() {
        QFETCH(QString, scene);
        QFETCH(QStringList, clickable);
        QWidget* window = playScene(scene);
        QVERIFY(window != nullptr);
        QVERIFY(window->isVisible());

        // From here on every handler only says that it ran.
        heard_.clear();
        auto& game = m_->game();
        std::vector<Control*> all = game.tilvo.drawOrder();
        for (Control* c : game.options.drawOrder()) all.push_back(c);
        for (Control* c : game.about.drawOrder()) all.push_back(c);
        for (Control* c : game.pays.drawOrder()) all.push_back(c);
        for (Control* c : all) {
            // Only controls that already had a handler get the recorder. A control without one
            // stays without, so clicking it records nothing. The pointer c stays valid because the
            // controls live in the game, which lives as long as the machine.
            if (c->onClick) c->onClick = [this, c] { heard_ << QString::fromStdString(c->name); };
        }
        auto& t = game.tilvo;
        // The four menu entries get their own recorders here, so a menu click is heard under the
        // entry's name, for example mnuexit.
        for (tilvo::MenuEntry* entry : {&t.mnuabout, &t.mnuptble, &t.mnuplayer, &t.mnuexit})
            entry->onClick = [this, entry] { heard_ << QString::fromStdString(entry->name); };

        QStringList found;
        QList<ControlWidget*> disabled;
        // Only widgets of a clickable kind that are shown are kept. Enabled ones must match the
        // expected list exactly, and disabled ones are clicked afterwards to prove that they run
        // nothing.
        for (ControlWidget* widget : window->findChildren<ControlWidget*>()) {
            if (!clickableKind(widget->control().kind) || !widget->shown()) continue;
            if (widget->isEnabled()) {
                found << widget->objectName();
            } else {
                disabled << widget;
            }
        }
        // Menu actions are counted only when the front window is the main window. For a side
        // window, the expected list holds no mnu names.
        if (window == &m_->window()) {
            for (QAction* action : m_->window().menuBar()->actions()) {
                if (action->isVisible() && action->isEnabled()) found << action->objectName();
            }
        }
        QCOMPARE(sorted(found), sorted(clickable));

        // Before each click the list is cleared, and afterwards it must hold exactly that one
        // name. A click that reaches no handler, or two, fails here.
        for (const QString& name : clickable) {
            heard_.clear();
            if (name.startsWith("mnu")) {
                QAction* action = nullptr;
                for (QAction* a : m_->window().menuBar()->actions())
                    if (a->objectName() == name) action = a;
                QVERIFY(action != nullptr);
                clickMenu(m_->window(), *action);
            } else {
                auto* widget = window->findChild<ControlWidget*>(name);
                // The point at the widget's middle must land on the widget itself. A sibling laid
                // over it would receive the real pointer click instead.
                QCOMPARE(widgetAt(*window, centreInWindow(*widget)), widget);
                clickOn(*widget);
            }
            QCOMPARE(heard_, QStringList{name});
        }
        // A shown but disabled control gets the same click at its middle and must leave the list
        // empty.
        for (ControlWidget* widget : disabled) {
            heard_.clear();
            clickOn(*widget);
            QVERIFY2(heard_.isEmpty(), qPrintable(widget->objectName()));
        }
    }

    // A control that takes no clicks and holds others (the gamble panel, the frames of the
    // options) stays where Qt looks for the widget under the pointer, so the pointer reaches
    // what it holds; a click on its bare part runs nothing.  One that holds nothing is passed
    // over, so a click on it reaches what lies under it, as before.
    void holdersKeepTheirControlsWithinReachAndLeavesLetClicksThrough() {
        // COINSIN's handler is replaced by a counter. Every click below that should run nothing is
        // checked by the counter staying at 1.
        auto& m = *m_;
        auto& t = m.tilvo();
        int clicks = 0;
        t.COINSIN.onClick = [&] { ++clicks; };
        // The free-spin caption lies over the bet buttons; shown, it lets their clicks through.
        t.spinsleft.visible = true;
        // The new top and left move the caption onto COINSIN. syncViews carries the changed model
        // into the widgets before their geometry is read, and the intersects check confirms the
        // overlap.
        t.spinsleft.top = 7500;
        t.spinsleft.left = 9000;
        m.machine->pump.syncViews();
        auto* caption = m.controlWidget(t.spinsleft);
        auto* coins = m.controlWidget(t.COINSIN);
        QVERIFY(caption->geometry().intersects(coins->geometry()));
        // The caption covers the point, yet the lookup passes over it and finds COINSIN, so the
        // click that follows reaches the button.
        QCOMPARE(widgetAt(m.window(), centreInWindow(*coins)), coins);
        m.click(t.COINSIN);
        QCOMPARE(clicks, 1);
        // A click on a label or a reel runs nothing.
        for (const Control* bare : {&t.PANELBANK, &t.reel[3], &t.Lblcredit}) {
            m.click(*bare);
            QCOMPARE(clicks, 1);
        }

        // With the panel shown, betred inside it is still found at its middle. The point 2 pixels
        // in from the left and 3 pixels up from the panel's bottom is mapped to window
        // coordinates, where it finds the panel itself. Clicking there runs nothing.
        t.pandouble.visible = true;
        m.machine->pump.syncViews();
        auto* panel = m.controlWidget(t.pandouble);
        QCOMPARE(widgetAt(m.window(), centreInWindow(*m.controlWidget(t.betred))),
                 m.controlWidget(t.betred));
        const QPoint bare = panel->mapTo(&m.window(), QPoint(2, panel->height() - 3));
        QCOMPARE(widgetAt(m.window(), bare), panel);
        clickAt(m.window(), bare);
        QCOMPARE(clicks, 1);

        // The options do not open over an open gamble.
        t.pandouble.visible = false;
        m.machine->pump.syncViews();
        m.clickMenu(t.mnuplayer);
        auto* options = m.window().optionsWindow();
        QVERIFY(options->isVisible());
        // A point 3 pixels in from each frame's bottom-right corner must find the frame itself.
        // This shows that a frame keeps its place in the lookup instead of being passed over.
        for (const Control* frame : {&m.game().options.Framespeed, &m.game().options.Frame1}) {
            auto* holder = m.controlWidget(*frame);
            QCOMPARE(widgetAt(*options, holder->mapTo(options, QPoint(holder->width() - 3,
                                                                      holder->height() - 3))),
                     holder);
        }
        // Framespeed is 246 by 89. The point (230, 80) lies right of setspeed(4), which ends at x
        // 193, and below speedlab, which ends at y 82 only from x 9 to 178. It is bare frame, and
        // the window stays open.
        clickAt(*options, m.controlWidget(m.game().options.Framespeed)
                              ->mapTo(options, QPoint(230, 80)));
        QVERIFY(options->isVisible());
    }

    // At rest doublebutton is disabled, as the place table records, so its handler never runs
    // while COINSIN's runs once.
    void aPlayerClickReachesTheHandlerOnlyOnAnEnabledButton() {
        auto& t = m_->tilvo();
        int credit = 0;
        int gamble = 0;
        t.COINSIN.onClick = [&] { ++credit; };
        t.doublebutton.onClick = [&] { ++gamble; };
        m_->click(t.COINSIN);
        m_->click(t.doublebutton);
        QCOMPARE(credit, 1);
        QCOMPARE(gamble, 0);
    }

    // One credit click makes the bank 25. With keyPreview off the Space key starts nothing, and
    // the game count stays 0. With it on, one Space starts one spin with a wager of 25.
    void theSpaceBarSpinsOnlyWhileTheWindowTakesKeys() {
        auto& game = m_->game();
        m_->click(game.tilvo.COINSIN);
        QCOMPARE(game.g.bank.value(), 25);
        game.tilvo.window.keyPreview = false;
        pressKey(m_->window(), Qt::Key_Space);
        QCOMPARE(game.g.games.value(), 0);
        game.tilvo.window.keyPreview = true;
        pressKey(m_->window(), Qt::Key_Space);
        QCOMPARE(game.g.games.value(), 1);
        QCOMPARE(game.g.wager.value(), 25);
    }

    // With the bank at 100, one click on play[1] finishes a whole spin before it returns. Reels
    // are indexed from 1 to 5. Each picture rests at its reel's top, which is minus the stop times
    // 1875; a stop of 2 gives -3750.
    void aSpinMovesTheReelPicturesToTheirRestPlaces() {
        auto& game = m_->game();
        game.g.bank = 100;
        m_->click(game.tilvo.play[1]);
        QCOMPARE(game.g.games.value(), 1);
        for (int r = 1; r <= 5; ++r) {
            const auto reel = static_cast<std::size_t>(r);
            QCOMPARE(game.tilvo.reel[reel].pictureTop, game.f.reeltop[reel].value());
            QCOMPARE(game.f.reeltop[reel].value(), -game.f.reelstop[reel].value() * 1875);
        }
    }

    // While the options are open the main window is disabled. The Return key commits the typed
    // name: the player becomes "Ann", the caption shows it in capitals, and the field is emptied.
    void theOptionsWindowOpensFromItsMenuAndTakesClicksAndANameTyped() {
        auto& game = m_->game();
        m_->clickMenu(game.tilvo.mnuplayer);
        auto* side = m_->window().optionsWindow();
        QVERIFY(side->isVisible());
        QVERIFY(!m_->window().isEnabled());
        QCOMPARE(side->windowTitle(), QStringLiteral("Tilvo Options"));

        m_->click(game.options.sounds[1]);
        QCOMPARE(game.g.soundonoff.value(), std::int16_t{-1});
        QCOMPARE(game.options.sounds[1].value, 1);
        QCOMPARE(game.options.sounds[2].value, 0);

        auto* name = side->findChild<QLineEdit*>("player1");
        QVERIFY(name != nullptr);
        m_->click(game.options.player1);
        typeText(*side, QStringLiteral("Ann"));
        pressKey(*side, Qt::Key_Return);
        QCOMPARE(game.g.currentplayer, std::string("Ann"));
        QCOMPARE(m_->window().windowTitle(), QStringLiteral("Current Player       ANN"));
        QCOMPARE(name->text(), QString());

        closeBox(*side);
        QVERIFY(!side->isVisible());
        QVERIFY(m_->window().isEnabled());
        // The profile is read back from the ini file named "sailing" after the window closed.
        // Sound off is stored as the text "-1".
        QSettings saved(m_->machine->settings.fileName("sailing"), QSettings::IniFormat);
        QCOMPARE(saved.value("player1/currentplayer").toString(), QStringLiteral("Ann"));
        QCOMPARE(saved.value("player1/soundonoff").toString(), QStringLiteral("-1"));
    }

    void thePayTableShowsTheGamesOwnPaysAndClosesByItsButtonOrItsCloseBox_data() {
        QTest::addColumn<bool>("byButton");
        QTest::newRow("its button") << true;
        QTest::newRow("its close box") << false;
    }
    // The window's size matches the pays client size from the layout table. The pixel at (250,
    // 200) differing from the one at (5, 5) shows the table's art is drawn. The same window
    // pointer becomes visible again after closing.
    void thePayTableShowsTheGamesOwnPaysAndClosesByItsButtonOrItsCloseBox() {
        QFETCH(bool, byButton);
        auto& game = m_->game();
        m_->clickMenu(game.tilvo.mnuptble);
        auto* side = m_->window().paysWindow();
        QVERIFY(side->isVisible());
        QVERIFY(!m_->window().isEnabled());
        QCOMPARE(side->size(), QSize(499, 376));
        const QImage shot = side->grab().toImage();
        QVERIFY(shot.pixelColor(250, 200) != shot.pixelColor(5, 5));
        if (byButton) {
            m_->click(game.pays.Command1);
        } else {
            closeBox(*side);
        }
        QVERIFY(!side->isVisible());
        QVERIFY(m_->window().isEnabled());
        // It opens again.
        m_->clickMenu(game.tilvo.mnuptble);
        QVERIFY(side->isVisible());
    }

    // A key of 0 stands for clicking the OK button instead of pressing a key.
    void theAboutWindowClosesByEnterEscOrItsOkButton_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Esc") << int(Qt::Key_Escape);
        QTest::newRow("OK") << 0;
    }
    void theAboutWindowClosesByEnterEscOrItsOkButton() {
        QFETCH(int, key);
        auto& game = m_->game();
        m_->clickMenu(game.tilvo.mnuabout);
        auto* about = m_->window().aboutWindow();
        QVERIFY(about->isVisible());
        QVERIFY(!m_->window().isEnabled());
        if (key == 0) {
            m_->click(game.about.cmdOK);
        } else {
            pressKey(*about, static_cast<Qt::Key>(key));
        }
        QVERIFY(!about->isVisible());
        QVERIFY(m_->window().isEnabled());
    }

    // The grab includes the menu bar, so the reel's rectangle is shifted down by the image height
    // minus the 602 of the client area. A menu bar 24 pixels high would move y from 68 to 92.
    // Sampling every fifth pixel of 125 by 375 takes 25 × 75 = 1875 samples, which must hold more
    // than 20 colours.
    void theWindowCanBeGrabbedWithItsArt() {
        const QPixmap shot = m_->window().grab();
        QCOMPARE(shot.size().width(), 814);
        const QImage image = shot.toImage();
        // The reels show their symbols: the reel window is not one flat colour.
        const QImage reel = image.copy(QRect(66, 68 + image.height() - 602, 125, 375));
        QSet<QRgb> colours;
        for (int y = 0; y < reel.height(); y += 5)
            for (int x = 0; x < reel.width(); x += 5) colours.insert(reel.pixel(x, y));
        QVERIFY(colours.size() > 20);
    }

    // Closing the main window ends the game and writes the profile. machinepay is stored as "5"
    // even though this test never set it.
    void closingTheWindowSavesTheProfileToTheSettingsFile() {
        m_->game().g.bank = 1250;
        m_->game().g.currentplayer = "Ann";
        closeBox(m_->window());
        QVERIFY(m_->game().ended());
        QSettings saved(m_->machine->settings.fileName("sailing"), QSettings::IniFormat);
        QCOMPARE(saved.value("player1/bank").toString(), QStringLiteral("1250"));
        QCOMPARE(saved.value("player1/currentplayer").toString(), QStringLiteral("Ann"));
        QCOMPARE(saved.value("player1/machinepay").toString(), QStringLiteral("5"));
    }

    // A card bet lets events run while its card shows; a real click on a bet button then is
    // handled after the bet, when the lost card has closed the gamble: it spins, and the lost
    // stake stays lost.
    void aBetButtonClickedWhileALosingCardShowsSpinsOnlyAfterTheLoss() {
        // The first draw decides the card and the rest the spin. Opening the gamble takes the 250
        // win from a bank of 1000, leaving 750. The zero timer queues the play[1] click, so it can
        // run only while the bet lets events run.
        auto& m = *m_;
        auto& game = m.game();
        auto& t = m.tilvo();
        m.draws.queue = {2, 1, 1, 1, 1, 1, 1};  // clubs for a red bet, then a losing spin
        game.g.bank = 1000;
        game.f.spinwin = 250;
        t.doublebutton.enabled = true;
        m.machine->pump.syncViews();
        m.click(t.doublebutton);
        QVERIFY(t.pandouble.visible);
        QCOMPARE(game.g.bank.value(), 750);

        int gamesWhileShown = -1;
        QTimer::singleShot(0, [&] {
            m.click(t.play[1]);
            gamesWhileShown = game.g.games.value();
        });
        m.click(t.betred);  // the lost card
        // The queued click ran while the card showed but started no spin. The spin comes after the
        // gamble closes and takes its stake of 25, leaving 725.
        QCOMPARE(gamesWhileShown, 0);
        QVERIFY(!t.pandouble.visible);
        QTRY_COMPARE_WITH_TIMEOUT(game.g.games.value(), 1, kHangMs);
        QCOMPARE(game.g.bank.value(), 750 - 25);
    }

private:
    // Plays a scene as the player gets there; returns the window in front.
    QWidget* playScene(const QString& scene) {
        // A scene that cannot be reached returns nullptr, and the caller's check fails. An unknown
        // scene name also returns nullptr.
        auto& m = *m_;
        auto& t = m.tilvo();
        if (scene == "rest") return &m.window();
        if (scene == "gamble") {
            // Fast money funds the bet, the scripted spin gives a win, and the gamble opens only
            // if doublebutton is enabled once the spin ends.
            m.click(t.cmdfastmoney);
            m.scriptSpin(kKWithWild);
            m.click(t.play[3]);
            if (!m.waitForSpinEnd() || !t.doublebutton.enabled) return nullptr;
            m.click(t.doublebutton);
            return t.pandouble.visible ? &m.window() : nullptr;
        }
        if (scene == "takewin") {
            // The three scatters start the race. The scripted draws make yacht 3 win, and the wait
            // allows up to 90000 ms for the free spins to run until takewin shows.
            m.click(t.cmdfastmoney);
            m.scriptSpin(kThreeScatters);
            // The race: yacht 3 sails 400 twips a tick and wins 10 free spins; they draw 1s.
            for (int i = 0; i < 22; ++i) m.draws.script({3, 400});
            m.click(t.play[1]);
            if (!m.waitFor([&] { return t.takewin.visible; }, 90000)) return nullptr;
            return &m.window();
        }
        if (scene == "options") {
            m.clickMenu(t.mnuplayer);
            return m.window().optionsWindow();
        }
        if (scene == "about") {
            m.clickMenu(t.mnuabout);
            return m.window().aboutWindow();
        }
        if (scene == "paytable") {
            m.clickMenu(t.mnuptble);
            return m.window().paysWindow();
        }
        return nullptr;
    }

    // Declared before the machine, so it is built first and destroyed after it, and the machine
    // never outlives the configuration it writes into.
    tilvo::test::IsolatedConfig config_;
    std::unique_ptr<QtTestMachine> m_;
    // Names recorded by the replaced handlers, in click order. The click test clears it before
    // each click.
    QStringList heard_;
};

// The application object must exist before any window is built. qExec runs the slots in the order
// they are declared, with init and cleanup around each test.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    WindowTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "qt_window_test.moc"
