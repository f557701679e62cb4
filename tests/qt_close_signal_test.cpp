// SIGTERM, SIGINT and SIGHUP reach the real machine on Qt as its close box does: at rest they
// close it at once; during a spin the close waits until the spin has settled, so the spin's
// stake and win are both in the saved credit; while a message box waits for its answer, the
// close comes once it is answered.
#include <QApplication>
#include <QSettings>
#include <QTimer>
#include <QtTest>
#include <csignal>
#include <functional>

#include "app/closesignals.h"
#include "support/qtenv.h"
#include "support/qtmachine.h"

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

    // The close box cannot be used while a message box waits for its answer; a signal then
    // closes the machine once the box is answered.
    void aSignalWhileAMessageBoxWaitsClosesOnceItIsAnswered() {
        auto& game = machine_->game;
        bool signalled = false;
        bool answered = false;
        bool endedBeforeTheAnswer = false;
        int ticksShown = 0;
        QTimer watch;
        watch.setInterval(50);
        connect(&watch, &QTimer::timeout, [&] {
            QWidget* box = QApplication::activeModalWidget();
            if (box == nullptr) return;
            if (!signalled) {
                signalled = true;
                std::raise(SIGTERM);
            }
            // Half a second with the signal waiting, then the player answers.
            if (++ticksShown == 10) {
                endedBeforeTheAnswer = game.ended();
                answered = true;
                QTest::keyClick(box, Qt::Key_Return);
            }
        });
        watch.start();
        // The autoplay notice: the first switch-on shows it.
        clickOn(*machine_->window->widgetFor(game.tilvo.autoplayon));
        watch.stop();
        QVERIFY(signalled);
        QVERIFY2(answered, "the box stayed until the player answered it");
        QVERIFY(!endedBeforeTheAnswer);
        QVERIFY(QTest::qWaitFor([&] { return game.ended(); }, kHangMs));
        QCOMPARE(display_.log, std::vector<std::string>{"restore"});
    }

private:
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
