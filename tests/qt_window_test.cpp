// The main window on Qt's offscreen platform: it builds from the control model, places every
// control where the layout puts it, forwards the player's clicks and can be grabbed.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QtTest>

#include "app/machine.h"
#include "frame/frame.h"
#include "support/qtenv.h"
#include "ui/controlwidgets.h"
#include "ui/formcanvas.h"

using tilvo::Control;
using tilvo::ui::ControlWidget;

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        // Every test starts from an empty store.
        QDir(config_.path() + "/SlotsTilvo").removeRecursively();
        machine_ = std::make_unique<tilvo::app::QtMachine>();
        QVERIFY(machine_->start());
    }
    void cleanup() {
        machine_.reset();
    }

    void theWindowIsTheFixedSizeMachineWithItsCaption() {
        auto& w = *machine_->window;
        QVERIFY(w.isVisible());
        QCOMPARE(w.windowTitle(), QStringLiteral("Current Player       "));
        QCOMPARE(w.centralWidget()->size(), QSize(814, 602));
        QCOMPARE(w.minimumSize(), w.maximumSize());
        QVERIFY(!(w.windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(w.pos(), QPoint(0, 0));
    }

    void theMenuBarHasItsFourEntriesInOrder() {
        QStringList captions;
        for (QAction* action : machine_->window->menuBar()->actions()) captions << action->text();
        QCOMPARE(captions, (QStringList{"&About", "&Paytable", "&Options", "&Exit"}));
    }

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
    void everyControlStandsAtItsPlaceWithItsTooltip() {
        QFETCH(QString, name);
        QFETCH(QRect, place);
        QFETCH(QString, tooltip);
        QFETCH(bool, visible);
        QFETCH(bool, enabled);
        auto* widget = machine_->window->findChild<ControlWidget*>(name);
        QVERIFY2(widget != nullptr, qPrintable(name));
        QCOMPARE(widget->geometry(), place);
        QCOMPARE(widget->toolTip(), tooltip);
        QCOMPARE(widget->isVisible(), visible);
        QCOMPARE(widget->isEnabled(), enabled);
    }

    void theCreditMeterShowsTheCreditInBothForms() {
        auto* plain = machine_->window->findChild<ControlWidget*>("PANELBANK");
        auto* dollars = machine_->window->findChild<ControlWidget*>("Lblcredit");
        QCOMPARE(QString::fromStdString(plain->control().caption), QStringLiteral("0"));
        QCOMPARE(QString::fromStdString(dollars->control().caption), QStringLiteral("$ 0"));
        QCOMPARE(plain->pos(), QPoint(80, 29));
        QVERIFY(plain->width() > 0);
    }

    void theNamedFontsResolveToInstalledLookAlikes() {
        for (const char* family : {"Arial", "Times New Roman", "Comic Sans MS"}) {
            const QFontInfo info{QFont(QString::fromLatin1(family))};
            QVERIFY2(info.family() != QStringLiteral("DejaVu Sans"),
                     qPrintable(QStringLiteral("%1 fell back to %2").arg(family, info.family())));
        }
    }

    void aPlayerClickReachesTheHandlerOnlyOnAnEnabledButton() {
        auto& t = machine_->game.tilvo;
        int credit = 0;
        int gamble = 0;
        t.COINSIN.onClick = [&] { ++credit; };
        t.doublebutton.onClick = [&] { ++gamble; };
        auto* coins = machine_->window->findChild<ControlWidget*>("COINSIN");
        auto* dbl = machine_->window->findChild<ControlWidget*>("doublebutton");
        QTest::mouseClick(coins, Qt::LeftButton);
        QTest::mouseClick(dbl, Qt::LeftButton);
        QCOMPARE(credit, 1);
        QCOMPARE(gamble, 0);
    }

    void theSpaceBarSpinsOnlyWhileTheWindowTakesKeys() {
        auto& game = machine_->game;
        QTest::mouseClick(machine_->window->findChild<ControlWidget*>("COINSIN"), Qt::LeftButton);
        QCOMPARE(game.g.bank.value(), 25);
        game.tilvo.window.keyPreview = false;
        QTest::keyClick(machine_->window.get(), Qt::Key_Space);
        QCOMPARE(game.g.games.value(), 0);
        game.tilvo.window.keyPreview = true;
        QTest::keyClick(machine_->window.get(), Qt::Key_Space);
        QCOMPARE(game.g.games.value(), 1);
        QCOMPARE(game.g.wager.value(), 25);
    }

    void aSpinMovesTheReelPicturesToTheirRestPlaces() {
        auto& game = machine_->game;
        game.g.bank = 100;
        QTest::mouseClick(machine_->window->findChild<ControlWidget*>("play(1)"), Qt::LeftButton);
        QCOMPARE(game.g.games.value(), 1);
        for (int r = 1; r <= 5; ++r) {
            const auto reel = static_cast<std::size_t>(r);
            QCOMPARE(game.tilvo.reel[reel].pictureTop, game.f.reeltop[reel].value());
            QCOMPARE(game.f.reeltop[reel].value(), -game.f.reelstop[reel].value() * 1875);
        }
    }

    void theOptionsWindowOpensFromItsMenuAndTakesClicksAndANameTyped() {
        auto& game = machine_->game;
        QAction* options = machine_->window->menuAction(game.tilvo.mnuplayer);
        QVERIFY(options != nullptr);
        options->trigger();
        auto* side = machine_->window->optionsWindow();
        QVERIFY(side->isVisible());
        QVERIFY(!machine_->window->isEnabled());
        QCOMPARE(side->windowTitle(), QStringLiteral("Tilvo Options"));

        auto* soundOn = side->findChild<ControlWidget*>("sounds(1)");
        QVERIFY(soundOn != nullptr);
        QTest::mouseClick(soundOn, Qt::LeftButton);
        QCOMPARE(game.g.soundonoff.value(), std::int16_t{-1});
        QCOMPARE(game.options.sounds[1].value, 1);
        QCOMPARE(game.options.sounds[2].value, 0);

        auto* name = side->findChild<QLineEdit*>("player1");
        QVERIFY(name != nullptr);
        QTest::keyClicks(name, QStringLiteral("Ann"));
        QTest::keyClick(name, Qt::Key_Return);
        QCOMPARE(game.g.currentplayer, std::string("Ann"));
        QCOMPARE(machine_->window->windowTitle(), QStringLiteral("Current Player       ANN"));
        QCOMPARE(name->text(), QString());

        side->close();
        QVERIFY(!side->isVisible());
        QVERIFY(machine_->window->isEnabled());
        QSettings saved(machine_->settings.fileName("sailing"), QSettings::IniFormat);
        QCOMPARE(saved.value("player1/currentplayer").toString(), QStringLiteral("Ann"));
        QCOMPARE(saved.value("player1/soundonoff").toString(), QStringLiteral("-1"));
    }

    void thePayTableShowsTheGamesOwnPays() {
        auto& game = machine_->game;
        machine_->window->menuAction(game.tilvo.mnuptble)->trigger();
        auto* side = machine_->window->paysWindow();
        QVERIFY(side->isVisible());
        QCOMPARE(side->size(), QSize(499, 376));
        const QImage shot = side->grab().toImage();
        QVERIFY(shot.pixelColor(250, 200) != shot.pixelColor(5, 5));
        QTest::mouseClick(side->findChild<ControlWidget*>("Command1"), Qt::LeftButton);
        QVERIFY(!side->isVisible());
        QVERIFY(machine_->window->isEnabled());
    }

    void theAboutWindowClosesByEnterEscOrItsOkButton_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Esc") << int(Qt::Key_Escape);
        QTest::newRow("OK") << 0;
    }
    void theAboutWindowClosesByEnterEscOrItsOkButton() {
        QFETCH(int, key);
        auto& game = machine_->game;
        machine_->window->menuAction(game.tilvo.mnuabout)->trigger();
        auto* about = machine_->window->aboutWindow();
        QVERIFY(about->isVisible());
        QVERIFY(!machine_->window->isEnabled());
        if (key == 0) {
            QTest::mouseClick(about->findChild<ControlWidget*>("cmdOK"), Qt::LeftButton);
        } else {
            QTest::keyClick(about, static_cast<Qt::Key>(key));
        }
        QVERIFY(!about->isVisible());
        QVERIFY(machine_->window->isEnabled());
    }

    void theWindowCanBeGrabbedWithItsArt() {
        const QPixmap shot = machine_->window->grab();
        QCOMPARE(shot.size().width(), 814);
        const QImage image = shot.toImage();
        // The reels show their symbols: the reel window is not one flat colour.
        const QImage reel = image.copy(QRect(66, 68 + image.height() - 602, 125, 375));
        QSet<QRgb> colours;
        for (int y = 0; y < reel.height(); y += 5)
            for (int x = 0; x < reel.width(); x += 5) colours.insert(reel.pixel(x, y));
        QVERIFY(colours.size() > 20);
    }

    void closingTheWindowSavesTheProfileToTheSettingsFile() {
        machine_->game.g.bank = 1250;
        machine_->game.g.currentplayer = "Ann";
        machine_->window->close();
        QVERIFY(machine_->game.ended());
        QSettings saved(machine_->settings.fileName("sailing"), QSettings::IniFormat);
        QCOMPARE(saved.value("player1/bank").toString(), QStringLiteral("1250"));
        QCOMPARE(saved.value("player1/currentplayer").toString(), QStringLiteral("Ann"));
        QCOMPARE(saved.value("player1/machinepay").toString(), QStringLiteral("5"));
    }

    // A card bet lets events run while its card shows; a real click on a bet button then is
    // handled after the bet, when the lost card has closed the gamble: it spins, and the lost
    // stake stays lost.
    void aBetButtonClickedWhileALosingCardShowsSpinsOnlyAfterTheLoss() {
        machine_.reset();
        cards_.draws = {2, 1, 1, 1, 1, 1, 1};  // clubs for a red bet, then a losing spin
        machine_ = std::make_unique<tilvo::app::QtMachine>(&cards_);
        QVERIFY(machine_->start());
        auto& game = machine_->game;
        auto& t = game.tilvo;
        game.g.bank = 1000;
        game.f.spinwin = 250;
        t.doublebutton.enabled = true;
        machine_->pump.syncViews();
        clickThroughWindow("doublebutton");
        QVERIFY(t.pandouble.visible);
        QCOMPARE(game.g.bank.value(), 750);

        int gamesWhileShown = -1;
        QTimer::singleShot(0, [&] {
            clickThroughWindow("play(1)");
            gamesWhileShown = game.g.games.value();
        });
        machine_->pump.run([&] { game.playerClick(t.betred); });  // the lost card
        QCOMPARE(gamesWhileShown, 0);
        QVERIFY(!t.pandouble.visible);
        QCOMPARE(game.g.bank.value(), 750);
        QTRY_COMPARE_WITH_TIMEOUT(game.g.games.value(), 1, 15000);
        QCOMPARE(game.g.bank.value(), 750 - 25);
    }

private:
    // Draws chosen by the test, then 1s.
    struct ScriptedDraws final : tilvo::Random {
        int draw(int n) override {
            if (draws.empty()) return 1;
            const int value = draws.front();
            draws.erase(draws.begin());
            return std::min(value, n);
        }
        std::vector<int> draws;
    };
    // A click at the centre of a control, sent to its top-level window.
    void clickThroughWindow(const char* name) {
        auto* w = machine_->window->findChild<ControlWidget*>(QString::fromLatin1(name));
        QVERIFY(w != nullptr);
        QTest::mouseClick(w->window()->windowHandle(), Qt::LeftButton, {},
                          w->mapTo(w->window(), w->rect().center()));
    }

    tilvo::test::IsolatedConfig config_;
    ScriptedDraws cards_;
    std::unique_ptr<tilvo::app::QtMachine> machine_;
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    MainWindowTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "qt_window_test.moc"
