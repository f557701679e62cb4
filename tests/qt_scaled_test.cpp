// A desktop scaled by a whole factor (run with QT_SCALE_FACTOR=2): the layout still has its 96
// dots per inch, so the machine starts, and its window is drawn at twice its size in device
// pixels.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

#include "app/machine.h"
#include "support/playerinput.h"
#include "support/qtenv.h"

class ScaledDesktopTest : public QObject {
    Q_OBJECT
private slots:
    void theLayoutKeepsNinetySixDotsPerInchAtARatioOfTwo() {
        QCOMPARE(QGuiApplication::primaryScreen()->devicePixelRatio(), 2.0);
        QCOMPARE(tilvo::qt::QtScreen().horizontalDpi(), 96);
    }

    void theMachineStartsAndShowsItsWindowAtTwiceItsSize() {
        QString refused;
        QTimer answer;
        connect(&answer, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                refused = box->windowTitle();
                tilvo::test::clickOn(*box->buttons().front());
            }
        });
        answer.start(20);

        tilvo::app::QtMachine machine;
        QVERIFY(machine.start());
        QVERIFY(refused.isEmpty());
        auto& window = *machine.window;
        QVERIFY(window.isVisible());
        QCOMPARE(window.width(), 814);
        const QPixmap shot = window.grab();
        QCOMPARE(shot.devicePixelRatio(), 2.0);
        QCOMPARE(shot.size(), window.size() * 2);
    }
};

int main(int argc, char** argv) {
    tilvo::test::IsolatedConfig config;
    QApplication app(argc, argv);
    ScaledDesktopTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "qt_scaled_test.moc"
