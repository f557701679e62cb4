// The lock of the player store: one holder at a time, and a folder where no lock can be made
// does not stop the game.
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/wait.h>
#include <unistd.h>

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

    void theLockOfAKilledCopyIsTakenOverEvenBeforeItsParentCollectsIt() {
        QTemporaryDir dir;
        const QString folder = dir.path() + "/SlotsTilvo";
        QVERIFY(QDir().mkpath(folder));
        const pid_t child = ::fork();
        if (child == 0) {
            // The copy takes the lock and dies without letting go of it.
            QLockFile held(folder + "/slots-tilvo.lock");
            ::_exit(held.tryLock(0) ? 0 : 1);
        }
        QVERIFY(child > 0);
        // Ended but not collected yet: a zombie that still holds its process number.
        const auto zombie = [child] {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(child));
            if (!stat.open(QIODevice::ReadOnly)) return false;
            const QByteArray line = stat.readAll();
            const qsizetype name = line.lastIndexOf(')');
            return name >= 0 && line.size() > name + 2 && line.at(name + 2) == 'Z';
        };
        QTRY_VERIFY(zombie());
        QVERIFY(QFile::exists(folder + "/slots-tilvo.lock"));

        QtInstanceLock lock(folder);
        const auto outcome = lock.take();
        int status = 0;
        ::waitpid(child, &status, 0);
        QCOMPARE(WEXITSTATUS(status), 0);
        QCOMPARE(outcome, InstanceLock::Outcome::Taken);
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
