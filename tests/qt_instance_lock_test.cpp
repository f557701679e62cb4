// The lock of the player store: one holder at a time, and a folder where no lock can be made
// does not stop the game.
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/qt/qtports.h"

using tilvo::InstanceLock;
using tilvo::qt::QtInstanceLock;

class InstanceLockTest : public QObject {
    Q_OBJECT
private slots:
    void aLiveHolderIsNeverTakenOverAndItsEndFreesTheStore() {
        QTemporaryDir dir;
        const QString folder = dir.path() + "/SlotsTilvo";  // not made yet, as on a first start
        auto first = std::make_unique<QtInstanceLock>(folder);
        QCOMPARE(first->take(), InstanceLock::Outcome::Taken);
        QVERIFY(QFile::exists(folder + "/slots-tilvo.lock"));

        QtInstanceLock second(folder);
        QCOMPARE(second.take(), InstanceLock::Outcome::HeldElsewhere);

        first.reset();
        QVERIFY(!QFile::exists(folder + "/slots-tilvo.lock"));
        QtInstanceLock third(folder);
        QCOMPARE(third.take(), InstanceLock::Outcome::Taken);
    }

    void aFolderWhereNoLockCanBeMadeIsUnavailableAndSaysWhere() {
        QTemporaryDir dir;
        // A file where the folder should be: nothing can be made below it (even as root).
        QFile blocker(dir.path() + "/SlotsTilvo");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QtInstanceLock lock(dir.path() + "/SlotsTilvo");
        QCOMPARE(lock.take(), InstanceLock::Outcome::Unavailable);
        QVERIFY(QString::fromStdString(lock.problem()).contains(dir.path() + "/SlotsTilvo"));
    }
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    InstanceLockTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "qt_instance_lock_test.moc"
