// SIGTERM, SIGINT and SIGHUP reach the real machine on Qt as its close box does: at rest they
// close it at once; during a spin the close waits until the spin has settled, so the spin's
// stake and win are both in the saved credit.  A message box that waits for its answer is
// answered as its close button would, and the machine closes then; a start that is being
// refused ends with status 1.
#include <QApplication>
#include <QFile>
#include <QSettings>
#include <QTimer>
#include <QtTest>
#include <csignal>
#include <functional>

#include "app/closesignals.h"
#include "support/qtenv.h"
#include "support/qtmachine.h"
#include "ui/formcanvas.h"

using namespace tilvo::test;

namespace {

// Scripted draws that can send the program a signal as a spin draws its first stop.
class SignallingDraws final : public tilvo::Random {
public:
    int draw(int n) override {
        if (signalAtDraw != 0) {
            const int s = signalAtDraw;
            signalAtDraw = 0;
            std::raise(s);
        }
        return script.draw(n);
    }
    tilvo::app::ChosenDraws script;
    int signalAtDraw = 0;
};

// Sends the program SIGTERM as soon as a message box waits for its answer.  A box still there
// long after is answered by hand (Esc), so a signal that waits for the player fails the test
// rather than hanging it.
class SignalOnMessage final : public QObject {
public:
    SignalOnMessage() {
        connect(&look_, &QTimer::timeout, this, [this] {
            QWidget* box = QApplication::activeModalWidget();
            if (box == nullptr) return;
            if (!signalled) {
                signalled = true;
                std::raise(SIGTERM);
                return;
            }
            // At least ten seconds of looks: the answer the signal owes never came.
            if (++looks_ == 200) {
                answeredByHand = true;
                QTest::keyClick(box, Qt::Key_Escape);
            }
        });
        look_.start(50);
    }
    bool signalled = false;
    bool answeredByHand = false;

private:
    QTimer look_;
    int looks_ = 0;
};

// The messages of the running machine, and how the player brings each up.
enum class Message { AutoplayNotice, DeleteQuestion, EmptyName, AlreadySmall };

}  // namespace

class CloseSignalTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        QDir(config_.path() + "/SlotsTilvo").removeRecursively();
        // The real message boxes: a signal must wait for the player's answer to one.
        machine_ = std::make_unique<tilvo::app::QtMachine>(
            tilvo::app::QtMachine::Chosen{&draws_, nullptr, &display_, &screen_});
        signals_ = std::make_unique<tilvo::app::CloseSignals>(*machine_);
        QVERIFY(machine_->start());
        display_.log.clear();
    }
    void cleanup() {
        signals_.reset();
        machine_.reset();
        // A machine that closed has asked Qt's event loop to end, where the program would end.
        // The next test's message boxes need a loop that has not been asked: a whole run of
        // the loop leaves it so.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
    }

    void eachSignalClosesTheMachineAtRest_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGHUP") << SIGHUP;
    }
    void eachSignalClosesTheMachineAtRest() {
        QFETCH(int, signal);
        auto& game = machine_->game;
        game.g.bank = 4321;
        std::raise(signal);
        QVERIFY(QTest::qWaitFor([&] { return game.ended(); }, kHangMs));
        QCOMPARE(stored("bank"), QStringLiteral("4321"));
        QCOMPARE(display_.log, std::vector<std::string>{"restore"});
        QVERIFY(!machine_->window->isVisible());
    }

    void aSignalDuringASpinClosesOnceTheSpinHasSettled() {
        auto& game = machine_->game;
        auto& t = game.tilvo;
        clickOn(*machine_->window->widgetFor(t.cmdfastmoney));
        QCOMPARE(game.g.bank, 5000);
        // A win of 40 cents on a stake of 25: the signal comes as the reels are drawn.
        for (int stop : kKWithWild) draws_.script.queue.push_back(stop);
        draws_.script.queue.push_back(1);
        draws_.signalAtDraw = SIGTERM;
        clickOn(*machine_->window->widgetFor(t.play[1]));
        QVERIFY(QTest::qWaitFor([&] { return game.ended(); }, kHangMs));
        QCOMPARE(game.g.games, 1);
        // The close was held inside the spin and carried out as it settled, before its wait.
        QVERIFY(!game.f.requests.waiting);
        QCOMPARE(stored("games"), QStringLiteral("1"));
        // The stake and the win are both kept.
        QCOMPARE(stored("bank"), QStringLiteral("5015"));
        QCOMPARE(display_.log, std::vector<std::string>{"restore"});
    }

    // A logout cannot wait for the player: the message is answered as its close button would
    // answer it (OK, or No to the delete question), which starts nothing and deletes nothing,
    // and the machine closes at once, before the handler that showed it goes on.
    void aSignalAnswersAWaitingMessageAsItsCloseButtonAndCloses_data() {
        QTest::addColumn<Message>("message");
        QTest::newRow("the autoplay notice") << Message::AutoplayNotice;
        QTest::newRow("Options' delete question") << Message::DeleteQuestion;
        QTest::newRow("Options' refusal of an empty name") << Message::EmptyName;
        QTest::newRow("Options' already 800 x 600") << Message::AlreadySmall;
    }
    void aSignalAnswersAWaitingMessageAsItsCloseButtonAndCloses() {
        QFETCH(Message, message);
        auto& game = machine_->game;
        auto& window = *machine_->window;
        game.g.bank = 4321;
        if (message != Message::AutoplayNotice) {
            clickMenu(window, *window.menuAction(game.tilvo.mnuplayer));
            QVERIFY(window.optionsWindow() != nullptr && window.optionsWindow()->isVisible());
        }
        SignalOnMessage signaller;
        switch (message) {
            case Message::AutoplayNotice: clickOn(*window.widgetFor(game.tilvo.autoplayon)); break;
            case Message::DeleteQuestion: clickOn(optionsView(game.options.Btndeletedetails)); break;
            case Message::EmptyName: pressKey(*window.optionsWindow(), Qt::Key_Return); break;
            case Message::AlreadySmall:
                screen_.width = 800;
                screen_.height = 600;
                clickOn(optionsView(game.options.cmdlargescreen));
                break;
        }
        QVERIFY2(signaller.signalled, "no message came");
        QVERIFY2(!signaller.answeredByHand, "the message waited for the player's answer");
        QVERIFY(QTest::qWaitFor([&] { return game.ended(); }, kHangMs));
        QCOMPARE(game.exitStatus(), 0);
        // No spin was started and no player deleted: the credit saved is the credit there was.
        QCOMPARE(game.g.games, 0);
        QCOMPARE(stored("bank"), QStringLiteral("4321"));
        QCOMPARE(display_.log, std::vector<std::string>{"restore"});
        QVERIFY(!window.isVisible());
    }

    // A start refused by its message (a desktop at 120 dots per inch, a copy already running
    // on the store) ends with status 1 when a signal answers that message: nothing is saved
    // and the display is not touched.
    void aSignalEndsAStartBeingRefusedWithStatusOne_data() {
        QTest::addColumn<int>("dpi");
        QTest::newRow("fonts at 120 dots per inch") << 120;
        QTest::newRow("already running") << 96;
    }
    void aSignalEndsAStartBeingRefusedWithStatusOne() {
        QFETCH(int, dpi);
        // The machine of init() runs on the store; the signals go to the second start.
        signals_.reset();
        const QByteArray store = storeBytes();
        FakeScreen screen;
        screen.dpi = dpi;
        FakeDisplayMode display;
        tilvo::app::QtMachine second(
            tilvo::app::QtMachine::Chosen{&draws_, nullptr, &display, &screen});
        tilvo::app::CloseSignals closeSignals(second);
        SignalOnMessage signaller;
        QVERIFY(!second.start());
        QVERIFY2(signaller.signalled, "no message came");
        QVERIFY2(!signaller.answeredByHand, "the message waited for the player's answer");
        QCOMPARE(second.game.exitStatus(), 1);
        QVERIFY(!second.window->isVisible());
        QCOMPARE(storeBytes(), store);
        QVERIFY(display.log.empty());
    }

private:
    QWidget& optionsView(const tilvo::Control& control) {
        return *machine_->window->optionsWindow()->canvas()->viewFor(control)->widget();
    }
    QByteArray storeBytes() {
        QFile file(QSettings(QSettings::NativeFormat, QSettings::UserScope,
                             QStringLiteral("SlotsTilvo"), QStringLiteral("sailing"))
                       .fileName());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QString stored(const char* key) {
        QSettings store(QSettings::NativeFormat, QSettings::UserScope,
                        QStringLiteral("SlotsTilvo"), QStringLiteral("sailing"));
        return store.value(QStringLiteral("player1/") + key).toString();
    }

    IsolatedConfig config_;
    SignallingDraws draws_;
    FakeDisplayMode display_;
    FakeScreen screen_;
    std::unique_ptr<tilvo::app::QtMachine> machine_;
    std::unique_ptr<tilvo::app::CloseSignals> signals_;
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    CloseSignalTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "qt_close_signal_test.moc"
