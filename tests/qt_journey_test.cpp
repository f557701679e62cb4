// Journeys through the real windows on Qt's offscreen platform, played only with clicks and
// keys sent to the windows: a win doubled, lost and collected through the gamble panel; two
// players named and switched in the options window with every option changed; a player's
// details deleted; the screen-size buttons; and the reels seen turning during a spin.
#include <QApplication>
#include <QLineEdit>
#include <QPaintEvent>
#include <QtTest>
#include <map>
#include <set>

#include "frame/frame.h"
#include "options/options.h"
#include "support/playerinput.h"
#include "support/qtenv.h"
#include "support/qtmachine.h"

using tilvo::Control;
using tilvo::MessageAnswer;
using tilvo::MessageButtons;
using namespace tilvo::test;

namespace {

constexpr std::size_t at(int i) { return static_cast<std::size_t>(i); }

QString caption(const Control& control) { return QString::fromStdString(control.caption); }

// Records, for each reel window, the place of its strip at every paint.
class PaintRecorder final : public QObject {
public:
    PaintRecorder(tilvo::ui::ControlWidget* reel, std::vector<int>& tops)
        : reel_(reel), tops_(tops) {
        reel->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == reel_ && event->type() == QEvent::Paint)
            tops_.push_back(reel_->control().pictureTop);
        return false;
    }

private:
    tilvo::ui::ControlWidget* reel_;
    std::vector<int>& tops_;
};

}  // namespace

class JourneyTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        QDir(config_.path() + "/SlotsTilvo").removeRecursively();
        m_ = std::make_unique<QtTestMachine>();
        QVERIFY(m_->machine->start());
    }
    void cleanup() { m_.reset(); }

    // A win is doubled on red and collected with TAKE WIN; the next win is quadrupled on a
    // suit and then lost on black.  The credit and the history strip follow every card.
    void aWinDoubledCollectedThenLostThroughTheGamblePanel() {
        auto& m = *m_;
        auto& game = m.game();
        auto& t = game.tilvo;
        auto& g = game.g;
        m.click(t.cmdfastmoney);
        const std::int64_t credit = g.bank;
        QVERIFY(credit > 0);
        QCOMPARE(caption(t.PANELBANK), QString::number(credit));

        // A spin of 5 coins at 243 ways costs 125 and wins 40 a coin: 200.
        m.scriptSpin(kKWithWild);
        m.click(t.play[3]);
        QVERIFY(m.waitForSpinEnd());
        const std::int64_t wager = g.wager;
        QCOMPARE(wager, std::int64_t{125});
        QCOMPARE(std::int64_t{game.f.spinwin}, std::int64_t{200});
        QCOMPARE(std::int64_t{g.bank}, credit - 125 + 200);
        QVERIFY(m.view(t.doublebutton)->isEnabled());

        m.click(t.doublebutton);
        QVERIFY(m.controlWidget(t.pandouble)->shown());
        QCOMPARE(caption(t.risklab), QStringLiteral("At Risk  200"));
        QCOMPARE(std::int64_t{g.bank}, credit - 125);
        QCOMPARE(caption(t.PANELBANK), QString::number(credit - 125));
        for (int k = 1; k <= 5; ++k) QVERIFY(!m.controlWidget(t.historypic[at(k)])->shown());

        // Red on diamonds: won.
        m.draws.script({3});
        m.click(t.betred);
        QVERIFY(m.controlWidget(t.gamblewin)->shown());
        QCOMPARE(caption(t.risklab), QStringLiteral("At Risk  400"));
        QCOMPARE(QString::fromStdString(t.piccardholder.picture), QStringLiteral("imagelistcards/3"));
        QVERIFY(m.controlWidget(t.historypic[1])->shown());
        QCOMPARE(QString::fromStdString(t.historypic[1].picture), QStringLiteral("imagelistcards/8"));
        QVERIFY(!m.controlWidget(t.historypic[2])->shown());

        // TAKE WIN collects the doubled stake.
        m.click(t.cancelbet);
        QVERIFY(!m.controlWidget(t.pandouble)->shown());
        QCOMPARE(std::int64_t{g.bank}, credit - 125 + 400);
        QCOMPARE(caption(t.PANELBANK), QString::number(credit - 125 + 400));
        QVERIFY(m.view(t.play[1])->isEnabled());

        // The next win goes on hearts and wins four times, then on black and is lost.
        m.scriptSpin(kKWithWild);
        m.click(t.play[3]);
        QVERIFY(m.waitForSpinEnd());
        QCOMPARE(std::int64_t{g.bank}, credit - 250 + 400 + 200);
        m.click(t.doublebutton);
        QVERIFY(m.controlWidget(t.pandouble)->shown());
        m.draws.script({1});
        m.click(t.suitbet[1]);
        QCOMPARE(caption(t.risklab), QStringLiteral("At Risk  800"));
        QCOMPARE(QString::fromStdString(t.historypic[2].picture), QStringLiteral("imagelistcards/6"));
        QVERIFY(m.controlWidget(t.historypic[2])->shown());
        // The loss shows its card for a while, then the panel closes; the next click comes
        // once the bet has been settled.
        m.draws.script({1});
        m.click(t.betblack);
        QVERIFY(!m.controlWidget(t.pandouble)->shown());
        QCOMPARE(caption(t.LABWIN), QStringLiteral("No Win"));
        QCOMPARE(std::int64_t{g.bank}, credit - 250 + 400);
        QCOMPARE(caption(t.PANELBANK), QString::number(credit - 250 + 400));
        QCOMPARE(QString::fromStdString(t.historypic[1].picture), QStringLiteral("imagelistcards/8"));
        QCOMPARE(QString::fromStdString(t.historypic[2].picture), QStringLiteral("imagelistcards/6"));
        QCOMPARE(QString::fromStdString(t.historypic[3].picture), QStringLiteral("imagelistcards/6"));
        QVERIFY(m.view(t.play[1])->isEnabled());
        QVERIFY(!m.view(t.doublebutton)->isEnabled());
    }

    // A fast double click on a suit whose card loses: the second click comes while the card is
    // shown, and once the bet is settled the panel is closed, so it places no second bet.
    void aDoubleClickOnASuitWhoseCardLosesDrawsOneCard() {
        auto& m = *m_;
        auto& game = m.game();
        auto& t = game.tilvo;
        m.click(t.cmdfastmoney);
        m.scriptSpin(kKWithWild);
        m.click(t.play[3]);
        QVERIFY(m.waitForSpinEnd());
        m.click(t.doublebutton);
        QVERIFY(m.controlWidget(t.pandouble)->shown());
        const std::int64_t credit = game.g.bank;

        // Clubs loses the bet on hearts; hearts would win a second one.
        m.draws.script({2, 1});
        doubleClickOn(*m.view(t.suitbet[1]));
        // The held click went back to the event loop: a mark posted after it runs after it.
        bool heldClickTaken = false;
        QTimer::singleShot(0, [&] { heldClickTaken = true; });
        QVERIFY(m.waitFor([&] { return heldClickTaken; }));
        QVERIFY(!m.controlWidget(t.pandouble)->shown());
        QCOMPARE(int{game.f.historycount}, 1);
        QVERIFY(t.historypic[1].visible);
        QVERIFY(!t.historypic[2].visible);
        QCOMPARE(m.draws.queue.size(), std::size_t{1});
        QCOMPARE(std::int64_t{game.g.bank}, credit);
        QCOMPARE(caption(t.LABWIN), QStringLiteral("No Win"));
    }

    // Two players are named through the name box and switched by clicking their slots: each
    // keeps their credit.  Every option group is changed; O.K. closes and saves.
    void twoPlayersNamedAndSwitchedWithEveryOptionChanged() {
        auto& m = *m_;
        auto& game = m.game();
        auto& t = game.tilvo;
        auto& o = game.options;
        auto& g = game.g;
        m.click(t.COINSIN);
        QCOMPARE(std::int64_t{g.bank}, std::int64_t{25});
        m.clickMenu(t.mnuplayer);
        auto* side = m.window().optionsWindow();  // made at its first opening
        auto* nameBox = side->findChild<QLineEdit*>("player1");
        QVERIFY(side->isVisible());
        QCOMPARE(side->focusWidget(), nameBox);
        typeText(*side, "Ann");
        pressKey(*side, Qt::Key_Return);
        QCOMPARE(g.currentplayer, std::string("Ann"));
        QCOMPARE(caption(o.machine[1]), QStringLiteral("ANN"));

        m.click(o.machine[2]);
        QCOMPARE(g.playerslot, std::string("2"));
        QCOMPARE(std::int64_t{g.bank}, std::int64_t{0});
        QCOMPARE(side->focusWidget(), nameBox);
        typeText(*side, "Bob");
        pressKey(*side, Qt::Key_Return);
        QCOMPARE(g.currentplayer, std::string("Bob"));
        QCOMPARE(caption(o.machine[2]), QStringLiteral("BOB"));
        QCOMPARE(m.window().windowTitle(), QStringLiteral("Current Player       BOB"));

        m.click(o.btnokplayer);
        QVERIFY(!side->isVisible());
        QVERIFY(m.window().isEnabled());
        m.click(t.COINSIN);
        m.click(t.COINSIN);
        QCOMPARE(std::int64_t{g.bank}, std::int64_t{50});

        m.clickMenu(t.mnuplayer);
        QVERIFY(side->isVisible());
        QCOMPARE(o.machine[2].value, 1);
        m.click(o.machine[1]);
        QCOMPARE(g.currentplayer, std::string("Ann"));
        QCOMPARE(std::int64_t{g.bank}, std::int64_t{25});
        QCOMPARE(caption(o.lblcurrentplayer), QStringLiteral("Current Player    ANN"));
        QCOMPARE(o.machine[1].value, 1);
        QCOMPARE(o.machine[2].value, 0);
        QCOMPARE(m.window().windowTitle(), QStringLiteral("Current Player       ANN"));
        m.click(o.machine[2]);
        QCOMPARE(g.currentplayer, std::string("Bob"));
        QCOMPARE(std::int64_t{g.bank}, std::int64_t{50});
        QCOMPARE(caption(t.PANELBANK), QStringLiteral("50"));

        // Every group: each choice is taken and shown as the one chosen.
        auto chosen = [](const auto& group) {
            int n = -1;
            for (std::size_t i = 0; i < group.size(); ++i)
                if (group[i].value == 1) n = static_cast<int>(i);
            return n;
        };
        for (int i : {1, 2, 1}) {
            m.click(o.wincounter[at(i)]);
            QCOMPARE(int{g.winroll}, i == 1 ? 1 : 0);
            QCOMPARE(chosen(o.wincounter), i);
        }
        for (int i : {1, 2}) {
            m.click(o.sounds[at(i)]);
            QCOMPARE(int{g.soundonoff}, i == 1 ? -1 : 0);
            QCOMPARE(chosen(o.sounds), i);
        }
        for (int i = 4; i >= 0; --i) {
            m.click(o.setspeed[at(i)]);
            QCOMPARE(int{g.reelspeed}, tilvo::options::kSpeedCodes[at(i)]);
            QCOMPARE(caption(o.speedlab), QStringLiteral("Current Speed =   %1").arg(i + 1));
            QCOMPARE(chosen(o.setspeed), i);
        }
        for (int i : {2, 1, 0, 1}) {
            m.click(o.Amtpayout[at(i)]);
            QCOMPARE(int{g.machinepay}, tilvo::options::kPayoutLevels[at(i)]);
            QCOMPARE(chosen(o.Amtpayout), i);
        }

        m.click(o.btnokplayer);
        QVERIFY(!side->isVisible());
        QVERIFY(m.window().isEnabled());
        QSettings saved(m.machine->settings.fileName("sailing"), QSettings::IniFormat);
        QCOMPARE(saved.value("player1/currentplayer").toString(), QStringLiteral("Ann"));
        QCOMPARE(saved.value("player1/bank").toString(), QStringLiteral("25"));
        QCOMPARE(saved.value("player2/currentplayer").toString(), QStringLiteral("Bob"));
        QCOMPARE(saved.value("player2/bank").toString(), QStringLiteral("50"));
        QCOMPARE(saved.value("player2/winroll").toString(), QStringLiteral("1"));
        QCOMPARE(saved.value("player2/soundonoff").toString(), QStringLiteral("0"));
        QCOMPARE(saved.value("player2/reelspeed").toString(), QStringLiteral("1"));
        QCOMPARE(saved.value("player2/machinepay").toString(),
                 QString::number(tilvo::options::kPayoutLevels[1]));
    }

    // After every click on a player slot the keys typed go into the name box, also when the
    // same slot is clicked again and the box had the focus the last time.
    void theNameBoxHasTheFocusAfterEverySlotClick() {
        auto& m = *m_;
        auto& o = m.game().options;
        m.clickMenu(m.game().tilvo.mnuplayer);
        auto* side = m.window().optionsWindow();
        auto* nameBox = side->findChild<QLineEdit*>("player1");
        for (const char* name : {"Ann", "Bob", "Cy"}) {
            m.click(o.machine[2]);
            QCOMPARE(side->focusWidget(), nameBox);
            typeText(*side, name);
            pressKey(*side, Qt::Key_Return);
            QCOMPARE(m.game().g.currentplayer, std::string(name));
            QCOMPARE(caption(o.machine[2]), QString(name).toUpper());
        }
    }

    // Delete asks first: No keeps the player's details, Yes clears them; either way the
    // window closes.
    void deleteCurrentPlayerAnsweredNoThenYes() {
        auto& m = *m_;
        auto& game = m.game();
        auto& t = game.tilvo;
        m.click(t.COINSIN);
        m.click(t.COINSIN);
        QCOMPARE(std::int64_t{game.g.bank}, std::int64_t{50});

        m.clickMenu(t.mnuplayer);
        auto* side = m.window().optionsWindow();
        m.messages.answers = {MessageAnswer::No};
        m.click(game.options.Btndeletedetails);
        QCOMPARE(m.messages.shown.size(), std::size_t{1});
        QCOMPARE(m.messages.shown[0].text,
                 std::string("Are you sure you want to Delete Current Player's Details ?"));
        QVERIFY(m.messages.shown[0].buttons == MessageButtons::YesNo);
        QCOMPARE(std::int64_t{game.g.bank}, std::int64_t{50});
        QVERIFY(!side->isVisible());
        QVERIFY(m.window().isEnabled());

        m.clickMenu(t.mnuplayer);
        QVERIFY(side->isVisible());
        m.messages.answers = {MessageAnswer::Yes};
        m.click(game.options.Btndeletedetails);
        QCOMPARE(m.messages.shown.size(), std::size_t{2});
        QCOMPARE(std::int64_t{game.g.bank}, std::int64_t{0});
        QCOMPARE(std::int64_t{game.g.amountinvested}, std::int64_t{0});
        QVERIFY(!side->isVisible());
        QSettings saved(m.machine->settings.fileName("sailing"), QSettings::IniFormat);
        QCOMPARE(saved.value("player1/bank").toString(), QStringLiteral("0"));
    }

    // The screen-size buttons reach the display mode, and each closes the window.
    void theScreenSizeButtonsReachTheDisplayMode() {
        auto& m = *m_;
        auto& game = m.game();
        m.clickMenu(game.tilvo.mnuplayer);
        auto* side = m.window().optionsWindow();
        m.click(game.options.cmdlargescreen);
        QCOMPARE(m.display.log, std::vector<std::string>{"change 800x600"});
        QVERIFY(!side->isVisible());
        m.clickMenu(game.tilvo.mnuplayer);
        m.click(game.options.cmdorigonal);
        QCOMPARE(m.display.log, (std::vector<std::string>{"change 800x600", "restore"}));
        QVERIFY(!side->isVisible());
        QVERIFY(m.window().isEnabled());
    }

    // While the reels turn, each reel window is painted at many places of its strip, not only
    // at its rest place at the end.
    void theReelsArePaintedTurningDuringASpin() {
        auto& m = *m_;
        auto& t = m.tilvo();
        std::array<std::vector<int>, 6> tops;
        std::vector<std::unique_ptr<PaintRecorder>> recorders;
        for (int r = 1; r <= 5; ++r)
            recorders.push_back(std::make_unique<PaintRecorder>(m.controlWidget(t.reel[at(r)]),
                                                                tops[at(r)]));
        m.click(t.cmdfastmoney);
        for (auto& list : tops) list.clear();
        m.scriptSpin({5, 9, 13, 17, 21});
        m.click(t.play[1]);
        QVERIFY(m.waitForSpinEnd());
        QApplication::processEvents();
        for (int r = 1; r <= 5; ++r) {
            const auto& painted = tops[at(r)];
            const int rest = static_cast<int>(m.game().f.reeltop[at(r)]);
            const std::set<int> places(painted.begin(), painted.end());
            QVERIFY2(places.size() >= 10, qPrintable(QStringLiteral("reel %1 painted at %2 places")
                                                         .arg(r)
                                                         .arg(places.size())));
            QVERIFY(places.contains(rest));
            QCOMPARE(painted.back(), rest);
        }
    }

private:
    IsolatedConfig config_;
    std::unique_ptr<QtTestMachine> m_;
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    JourneyTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "qt_journey_test.moc"
