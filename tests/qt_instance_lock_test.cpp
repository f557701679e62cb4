// The lock of the player store: one holder at a time, and a folder where no lock can be made
// does not stop the game.
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <random>

#include "platform/qt/qtports.h"
#include "support/qtenv.h"

using tilvo::InstanceLock;
using tilvo::qt::QtInstanceLock;

namespace {

// What a copy that died, or a power cut in the middle of a write, can leave in the lock's
// place.
enum class Leftover { Empty, Garbage, RecordOfALiveProcess, Unreadable };

QByteArray garbage() {
    std::mt19937 engine(0x10cc);
    QByteArray bytes;
    for (int i = 0; i < 512; ++i) bytes += static_cast<char>(engine() & 0xff);
    return bytes;
}

// A child process that takes the lock and holds it until it is told to end.
class HoldingProcess {
public:
    explicit HoldingProcess(const QString& folder) {
        int toChild[2];
        int fromChild[2];
        if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(toChild[1]);
            ::close(fromChild[0]);
            QtInstanceLock lock(folder);
            const char taken = lock.take() == InstanceLock::Outcome::Taken ? 'y' : 'n';
            if (::write(fromChild[1], &taken, 1) != 1) ::_exit(2);
            char end = 0;
            [[maybe_unused]] const auto got = ::read(toChild[0], &end, 1);
            ::_exit(0);  // the lock goes with the process, as a kill takes it
        }
        ::close(toChild[0]);
        ::close(fromChild[1]);
        tell_ = toChild[1];
        char taken = 0;
        held_ = ::read(fromChild[0], &taken, 1) == 1 && taken == 'y';
        ::close(fromChild[0]);
    }
    ~HoldingProcess() { end(); }
    HoldingProcess(const HoldingProcess&) = delete;
    HoldingProcess& operator=(const HoldingProcess&) = delete;
    bool held() const { return held_; }
    void end() {
        if (pid_ <= 0) return;
        ::close(tell_);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int tell_ = -1;
    bool held_ = false;
};

// Takes the lock in a child process that runs as an unprivileged player who owns the folder
// and what is in it: 0 when it was taken, 1 when not, 3 when no such player can be made.
int takenByAPlayer(const QString& top, const QString& folder) {
    constexpr uid_t kPlayer = 65534;
    if (::chmod(qPrintable(top), 0711) != 0) return 3;
    for (const QString& path : {folder, folder + "/slots-tilvo.lock"}) {
        if (::chown(qPrintable(path), kPlayer, kPlayer) != 0) return 3;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(kPlayer) != 0 || ::setuid(kPlayer) != 0) ::_exit(3);
        QtInstanceLock lock(folder);
        ::_exit(lock.take() == InstanceLock::Outcome::Taken ? 0 : 1);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return 3;
    return WEXITSTATUS(status);
}

}  // namespace
Q_DECLARE_METATYPE(Leftover)

class InstanceLockTest : public QObject {
    Q_OBJECT
private slots:
    void aFileThatNoRunningCopyHoldsNeverRefusesAStart_data() {
        QTest::addColumn<Leftover>("leftover");
        QTest::newRow("empty") << Leftover::Empty;
        QTest::newRow("garbage bytes") << Leftover::Garbage;
        QTest::newRow("the record of a live process") << Leftover::RecordOfALiveProcess;
        QTest::newRow("unreadable") << Leftover::Unreadable;
    }
    void aFileThatNoRunningCopyHoldsNeverRefusesAStart() {
        QFETCH(Leftover, leftover);
        QTemporaryDir dir;
        const QString folder = dir.path() + "/SlotsTilvo";
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + "/slots-tilvo.lock";
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            switch (leftover) {
                case Leftover::Empty: break;
                case Leftover::Garbage:
                case Leftover::Unreadable: file.write(garbage()); break;
                case Leftover::RecordOfALiveProcess:
                    // What the settings library writes: a process that runs (the first one
                    // always does), its name and host.
                    file.write("1\ninit\n" + QSysInfo::machineHostName().toUtf8() + "\n");
                    break;
            }
        }
        if (leftover == Leftover::Unreadable) {
            QVERIFY(QFile::setPermissions(path, {}));
            // Root reads any file: the start is tried by a player who cannot.
            if (::geteuid() == 0) QCOMPARE(takenByAPlayer(dir.path(), folder), 0);
        }

        auto lock = std::make_unique<QtInstanceLock>(folder);
        QCOMPARE(lock->take(), InstanceLock::Outcome::Taken);
        // And it is a lock: another copy is refused while this one holds it.
        QtInstanceLock second(folder);
        QCOMPARE(second.take(), InstanceLock::Outcome::HeldElsewhere);
        lock.reset();
        QCOMPARE(second.take(), InstanceLock::Outcome::Taken);
    }

    void aLiveHolderInAnotherProcessIsNeverTakenOver() {
        QTemporaryDir dir;
        const QString folder = dir.path() + "/SlotsTilvo";
        HoldingProcess other(folder);
        QVERIFY(other.held());
        for (int attempt = 0; attempt < 3; ++attempt) {
            QtInstanceLock lock(folder);
            QCOMPARE(lock.take(), InstanceLock::Outcome::HeldElsewhere);
        }
        other.end();
        QtInstanceLock lock(folder);
        QCOMPARE(lock.take(), InstanceLock::Outcome::Taken);
    }

    void aDirectoryInTheLocksPlaceIsUnavailableAndSaysWhy() {
        QTemporaryDir dir;
        const QString folder = dir.path() + "/SlotsTilvo";
        QVERIFY(QDir().mkpath(folder + "/slots-tilvo.lock/inside"));
        QtInstanceLock lock(folder);
        QCOMPARE(lock.take(), InstanceLock::Outcome::Unavailable);
        const QString problem = QString::fromStdString(lock.problem());
        QVERIFY2(problem.contains(folder + "/slots-tilvo.lock"), qPrintable(problem));
        QVERIFY2(problem.contains("Is a directory"), qPrintable(problem));
        QVERIFY(QFileInfo(folder + "/slots-tilvo.lock/inside").isDir());  // left as it was
    }

    // The lock is never handed to a program the game starts (a browser for a link), which
    // could outlive the game and hold it.
    void aProgramTheGameStartsDoesNotInheritTheLock() {
        QTemporaryDir dir;
        const QString folder = dir.path() + "/SlotsTilvo";
        QtInstanceLock lock(folder);
        QCOMPARE(lock.take(), InstanceLock::Outcome::Taken);
        const QString inherited = dir.path() + "/inherited";
        // The child lists the descriptors it was given that name the lock.
        const QString script = QStringLiteral(
            "for fd in /proc/self/fd/*; do [ \"$(readlink $fd)\" = '%1' ] && echo $fd; done "
            "> '%2'; true").arg(lock.path(), inherited);
        QProcess child;
        child.start("sh", {"-c", script});
        QVERIFY(child.waitForFinished(tilvo::test::kHangMs));
        QFile list(inherited);
        QVERIFY(list.open(QIODevice::ReadOnly));
        QCOMPARE(list.readAll(), QByteArray());
    }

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
            QtInstanceLock held(folder);
            ::_exit(held.take() == InstanceLock::Outcome::Taken ? 0 : 1);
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
        QTRY_VERIFY_WITH_TIMEOUT(zombie(), tilvo::test::kHangMs);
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
