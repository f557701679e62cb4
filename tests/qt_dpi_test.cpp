// The machine refuses to start on a desktop set to 120 dots per inch.  This runs the real
// start-up on an offscreen screen of that setting and answers the message box like a player.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

#include "app/machine.h"
#include "support/playerinput.h"
#include "support/qtenv.h"

class LargeFontsTest : public QObject {
    Q_OBJECT
private slots:
    void theScreenReportsTheDesktopSetting() {
        QCOMPARE(tilvo::qt::QtScreen().horizontalDpi(), 120);
    }

    void theStartUpShowsTheMessageAndEndsWithoutShowingTheMachine() {
        QString title;
        QString text;
        QTimer answer;
        connect(&answer, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr) return;
            title = box->windowTitle();
            text = box->text();
            tilvo::test::clickOn(*box->button(QMessageBox::Ok));
        });
        answer.start(20);

        tilvo::app::QtMachine machine;
        const bool started = machine.start();

        QVERIFY(!started);
        QCOMPARE(title, QStringLiteral("               LARGE FONTS BEING USED !!!"));
        const QStringList lines = text.split('\n');
        QCOMPARE(lines.size(), 12);  // eleven lines, each ended by a line break
        QCOMPARE(lines[0], QStringLiteral(
                               "You are still using Large Fonts!!,This Game Will Not Run Correctly."));
        QCOMPARE(lines[7], QStringLiteral("Select SMALL Fonts (or 96 DPI)"));
        QCOMPARE(lines[9], QString());
        QCOMPARE(lines[10], QStringLiteral("To Change Back After Do The Reverse :-"));
        QVERIFY(!machine.window->isVisible());
        QVERIFY(machine.game.ended());
        QCOMPARE(machine.game.exitStatus(), 1);
        QVERIFY(!QFile::exists(machine.settings.fileName("sailing")));
    }
};

int main(int argc, char** argv) {
    tilvo::test::IsolatedConfig config;
    QApplication app(argc, argv);
    LargeFontsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "qt_dpi_test.moc"
