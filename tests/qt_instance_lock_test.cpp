// The lock of the player store: one holder at a time, whatever stands in the lock file's place,
// and a store where no lock at all can be had does not stop the game.
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <random>
#include <string>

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

// A player without privileges, for what root could otherwise open whatever its mode.
constexpr uid_t kPlayer = 65534;

// Makes the folder, and the given paths in it, the player's, in a top folder the player can
// pass through.
bool giveToPlayer(const QString& top, const QStringList& paths) {
    if (::chmod(qPrintable(top), 0711) != 0) return false;
    for (const QString& path : paths) {
        if (::lchown(qPrintable(path), kPlayer, kPlayer) != 0) return false;
    }
    return true;
}

// Three starts on the folder in a child process, as the player when asked: a first copy, a
// second while the first holds the store, and a third once the first has ended.  What each
// got, one letter a start: T taken, H held elsewhere, U unavailable ("THT" is right).
QByteArray threeStarts(const QString& folder, bool asPlayer) {
    int fromChild[2];
    if (::pipe(fromChild) != 0) return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fromChild[0]);
        if (asPlayer && (::setgid(kPlayer) != 0 || ::setuid(kPlayer) != 0)) ::_exit(3);
        const auto letter = [](InstanceLock::Outcome outcome) {
            switch (outcome) {
                case InstanceLock::Outcome::Taken: return 'T';
                case InstanceLock::Outcome::HeldElsewhere: return 'H';
                case InstanceLock::Outcome::Unavailable: return 'U';
            }
            return '?';
        };
        auto first = std::make_unique<QtInstanceLock>(folder);
        std::string got(1, letter(first->take()));
        got += letter(QtInstanceLock(folder).take());
        first.reset();
        got += letter(QtInstanceLock(folder).take());
        const auto size = static_cast<ssize_t>(got.size());
        ::_exit(::write(fromChild[1], got.data(), got.size()) == size ? 0 : 2);
    }
    ::close(fromChild[1]);
    QByteArray got;
    char buffer[16];
    for (ssize_t n; (n = ::read(fromChild[0], buffer, sizeof buffer)) > 0;) got.append(buffer, n);
    ::close(fromChild[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) return "no child";
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return got + " (the child ended with " + QByteArray::number(status) + ")";
    return got;
}

// What can stand in the lock file's place where no lock can be taken on it.
enum class Obstacle { Directory, Fifo, FifoOnlyReadable, DanglingSymlink, AnotherOwnersFile };

bool place(Obstacle obstacle, const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    switch (obstacle) {
        case Obstacle::Directory: return QDir().mkpath(path + "/inside");
        case Obstacle::Fifo: return ::mkfifo(name.constData(), 0644) == 0;
        // Opened for writing it is refused, and opened for reading it would wait for a writer.
        case Obstacle::FifoOnlyReadable: return ::mkfifo(name.constData(), 0444) == 0;
        case Obstacle::DanglingSymlink:
            return ::symlink(QFile::encodeName(path + ".gone").constData(), name.constData()) == 0;
        case Obstacle::AnotherOwnersFile: {
            QFile file(path);
            return file.open(QIODevice::WriteOnly) && file.write("1\n") == 2 &&
                   file.setPermissions({});
        }
    }
    return false;
}

// The type of what is at the path itself (a link is not followed): 0 when nothing is.
mode_t typeAt(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

}  // namespace
Q_DECLARE_METATYPE(Leftover)
Q_DECLARE_METATYPE(Obstacle)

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
            // Root reads any file: the starts are tried by a player who cannot.
            if (::geteuid() == 0) {
                QVERIFY(giveToPlayer(dir.path(), {folder, path}));
                QCOMPARE(threeStarts(folder, true), QByteArray("THT"));
            }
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

    // Whatever stands in the lock file's place, and whoever owns it, two copies on one store
    // never run; and what stands there is left as it was.
    void whatNoLockCanBeTakenOnInTheFilesPlaceStillKeepsASecondCopyOut_data() {
        QTest::addColumn<Obstacle>("obstacle");
        QTest::addColumn<bool>("ofAnotherOwner");
        QTest::newRow("a directory") << Obstacle::Directory << false;
        QTest::newRow("a FIFO") << Obstacle::Fifo << false;
        QTest::newRow("a FIFO the player may only read") << Obstacle::FifoOnlyReadable << false;
        QTest::newRow("a dangling symbolic link") << Obstacle::DanglingSymlink << false;
        QTest::newRow("a file of another owner the player cannot read")
            << Obstacle::AnotherOwnersFile << true;
    }
    void whatNoLockCanBeTakenOnInTheFilesPlaceStillKeepsASecondCopyOut() {
        QFETCH(Obstacle, obstacle);
        QFETCH(bool, ofAnotherOwner);
        // Root opens any file whatever its mode: what the player cannot open is made root's
        // and the starts are the player's.  Only root can leave something of another owner.
        const bool asPlayer = ::geteuid() == 0;
        if (ofAnotherOwner && !asPlayer)
            QSKIP("only root can put something of another owner in the player's folder");
        QTemporaryDir dir;
        const QString folder = dir.path() + "/SlotsTilvo";
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + "/slots-tilvo.lock";
        QVERIFY(place(obstacle, path));
        const mode_t type = typeAt(path);
        if (asPlayer) {
            QStringList players{folder};
            if (!ofAnotherOwner) players << path;
            if (obstacle == Obstacle::Directory) players << path + "/inside";
            QVERIFY(giveToPlayer(dir.path(), players));
        }

        QCOMPARE(threeStarts(folder, asPlayer), QByteArray("THT"));
        QCOMPARE(typeAt(path), type);
        if (obstacle == Obstacle::Directory) QVERIFY(QFileInfo(path + "/inside").isDir());
    }

    // A copy that held the store while its file could not be locked keeps out a copy that
    // finds the file usable.
    void aCopyThatCouldNotLockTheFileKeepsOutACopyThatCan() {
        QTemporaryDir dir;
        const QString folder = dir.path() + "/SlotsTilvo";
        QVERIFY(QDir().mkpath(folder + "/slots-tilvo.lock"));
        QtInstanceLock first(folder);
        QCOMPARE(first.take(), InstanceLock::Outcome::Taken);
        QVERIFY(QDir(folder).rmdir("slots-tilvo.lock"));
        QtInstanceLock second(folder);
        QCOMPARE(second.take(), InstanceLock::Outcome::HeldElsewhere);
    }

    // The lock is never handed to a program the game starts (a browser for a link), which
    // could outlive the game and hold it.
    void aProgramTheGameStartsDoesNotInheritTheLock() {
        QTemporaryDir dir;
        const QString folder = dir.path() + "/SlotsTilvo";
        QtInstanceLock lock(folder);
        QCOMPARE(lock.take(), InstanceLock::Outcome::Taken);
        const QString inherited = dir.path() + "/inherited";
        // The child lists the descriptors it was given that name the file or its folder.
        const QString script = QStringLiteral(
            "for fd in /proc/self/fd/*; do case \"$(readlink $fd)\" in '%1'|'%2') echo $fd;; "
            "esac; done > '%3'; true").arg(lock.path(), QFileInfo(folder).canonicalFilePath(),
                                             inherited);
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
        const QString problem = QString::fromStdString(lock.problem());
        QVERIFY2(problem.contains(dir.path() + "/SlotsTilvo"), qPrintable(problem));
        QVERIFY2(problem.contains("Not a directory"), qPrintable(problem));
    }
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    InstanceLockTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "qt_instance_lock_test.moc"
