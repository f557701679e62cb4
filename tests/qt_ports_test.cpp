// The real ports: the settings files, the embedded sounds and the audio back end.
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <cstdio>
#include <fcntl.h>
#include <future>
#include <sys/inotify.h>
#include <thread>
#include <linux/fs.h>
#include <random>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/machine.h"
#include "frame/frame.h"
#include "platform/qt/qtports.h"
#include "platform/qt/settingsfile.h"
#include "platform/qt/lazysound.h"
#include "platform/audio/wave.h"
#include "support/fakes.h"
#include "support/playerinput.h"
#include "support/qtenv.h"

using namespace tilvo;

// What a piece of code writes to standard error.
template <typename Body>
QString capturingStderr(Body body) {
    QTemporaryFile sink;
    if (!sink.open()) return {};
    std::fflush(stderr);
    const int saved = ::dup(2);
    ::dup2(sink.handle(), 2);
    body();
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    sink.seek(0);
    return QString::fromLocal8Bit(sink.readAll());
}


namespace {

// Six players as the game writes them.
const QStringList kNames{"Ann", "Ben", "Cy", "Dee", "Eve", "Fay"};

QByteArray profileSection(int slot, const QByteArray& name) {
    const QByteArray money = QByteArray::number(slot * 1000);
    return "[player" + QByteArray::number(slot) + "]\n" +
           "howmanyspins=" + QByteArray::number(slot) + "\nsoundonoff=0\nmachinepay=5\n"
           "winroll=1\nreelspeed=1\namountinvested=" + money + "\nwager=0\ntotal=0\nbank=" +
           money + "\ngames=0\ncurrentplayer=" + name + "\n\n";
}

QByteArray sixProfiles() {
    QByteArray text;
    for (int slot = 1; slot <= 6; ++slot) text += profileSection(slot, kNames[slot - 1].toLatin1());
    return text;
}

QByteArray seededBytes(std::uint32_t seed, int count) {
    std::mt19937 engine(seed);
    QByteArray bytes;
    for (int i = 0; i < count; ++i) bytes += static_cast<char>(engine() & 0xff);
    return bytes;
}

// The settings file read afresh: QSettings shares what it parsed between objects on one path,
// so a private copy is read.
std::map<QString, QString> readOnDisk(const QString& path) {
    std::map<QString, QString> values;
    QTemporaryDir dir;
    const QString copy = dir.filePath("copy.conf");
    if (!QFile::copy(path, copy)) return values;
    QSettings settings(copy, QSettings::IniFormat);
    for (const QString& key : settings.allKeys()) values[key] = settings.value(key).toString();
    return values;
}

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes a whole file; false when it could not be written.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A folder nothing can be written into, root included (root ignores the permission bits, not
// the immutable attribute); undone when it goes.
// A settings folder of a test's own while it lives, with the game's store folder made in it;
// the suite's folder is the settings folder again after it.
class OwnSettingsHome {
public:
    explicit OwnSettingsHome(QString suiteHome) : suite_(std::move(suiteHome)) {
        ::setenv("XDG_CONFIG_HOME", qPrintable(home_.path()), 1);
        made_ = QDir().mkpath(folder());
    }
    ~OwnSettingsHome() { ::setenv("XDG_CONFIG_HOME", qPrintable(suite_), 1); }
    OwnSettingsHome(const OwnSettingsHome&) = delete;
    OwnSettingsHome& operator=(const OwnSettingsHome&) = delete;
    QString path() const { return home_.path(); }
    QString folder() const { return home_.path() + "/SlotsTilvo"; }
    bool made() const { return made_; }

private:
    QTemporaryDir home_;
    QString suite_;
    bool made_ = false;
};

class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& path) : path_(path) {
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                        QFileDevice::ReadGroup | QFileDevice::ExeGroup);
        if (writable()) setImmutable(true);
    }
    ~ReadOnlyFolder() {
        setImmutable(false);
        QFile::setPermissions(path_, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                         QFileDevice::ExeOwner);
    }
    bool writable() const {
        QFile probe(path_ + "/probe");
        if (!probe.open(QIODevice::WriteOnly)) return false;
        probe.remove();
        return true;
    }

private:
    void setImmutable(bool on) {
        const int fd = ::open(qPrintable(path_), O_RDONLY | O_DIRECTORY);
        if (fd < 0) return;
        int flags = 0;
        if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            const int wanted = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            if (wanted != flags) ::ioctl(fd, FS_IOC_SETFLAGS, &wanted);
        }
        ::close(fd);
    }
    QString path_;
};

// The game on the virtual clock over the real settings store.
struct StoreMachine {
    test::FakePorts fakes;
    qt::QtSettingsStore store;
    app::ChosenDraws random;
    Game game{Ports{store, fakes.resources, fakes.sound, fakes.screen, fakes.display,
                    fakes.messages, fakes.pump, random, fakes.links, fakes.lock}};

    void click(const Control& control) {
        game.dispatch([&] { game.playerClick(control); });
    }
    // Start-up, credit, a winning spin, its gamble collected, and the close: a save at each.
    void play() {
        game.dispatch([&] { frame::Form_Load(game); });
        click(game.tilvo.COINSIN);
        random.script({1, 1, 9, 1, 1, 1});  // K on three reels with the wild: a win that stands
        click(game.tilvo.play[1]);
        fakes.pump.advance(5000);
        click(game.tilvo.doublebutton);
        click(game.tilvo.cancelbet);
        game.dispatch([&] { frame::Form_QueryUnload(game); });
    }
};

// What the settings library can leave beside the store when it is killed, or when its folder
// was copied or restored by hand.
enum class LibraryLock { Directory, Garbage };

// A value in the played slot that the game cannot read.
enum class Unreadable {
    CreditPastTheLargestAmount,
    AHundredDigits,
    AFraction,
    ACountBelowTheSmallest,
    ADuplicatedSection,
    AKeyTwice,
};

// The names of the files opened or made in a folder, in order, while the watch lives.
class FolderWatch {
public:
    explicit FolderWatch(const QString& folder) {
        fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd_ >= 0) ::inotify_add_watch(fd_, qPrintable(folder), IN_OPEN | IN_CREATE);
    }
    ~FolderWatch() {
        if (fd_ >= 0) ::close(fd_);
    }
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;
    bool watching() const { return fd_ >= 0; }
    QStringList names() {
        QStringList seen;
        alignas(inotify_event) char buffer[64 * 1024];
        for (;;) {
            const ssize_t got = ::read(fd_, buffer, sizeof buffer);
            if (got <= 0) break;
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0) seen << QString::fromLocal8Bit(event->name);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return seen;
    }

private:
    int fd_ = -1;
};

enum class Damage {
    None,
    UnmatchedQuote,
    SeededBytesInside,
    SeededBytesOnly,
    LineWithoutEquals,
    NulInSectionName,
    ContinuedLine,
    HugeValue,
    HugeNumber,
    EarlierCopyBeside,
    DirectoryInItsPlace,
    ReadOnlyFolder,
    ReadOnlyFolderAndUnmatchedQuote,
};

}  // namespace
Q_DECLARE_METATYPE(Damage)
Q_DECLARE_METATYPE(LibraryLock)
Q_DECLARE_METATYPE(Unreadable)

class PortsTest : public QObject {
    Q_OBJECT
private slots:
    void profilesLiveInOneFilePerApplicationUnderTheVendorFolder() {
        qt::QtSettingsStore store;
        QCOMPARE(store.fileName("sailing"), config_.path() + "/SlotsTilvo/sailing.conf");
        QCOMPARE(store.fileName("tilvoslot"), config_.path() + "/SlotsTilvo/tilvoslot.conf");
    }

    void valuesAreStoredAsTheExactTextAndAreOnDiskAfterAFlush() {
        {
            qt::QtSettingsStore store;
            store.write("sailing", "player2", "bank", "1250");
            store.write("sailing", "player2", "soundonoff", "-1");
            store.write("sailing", "player2", "currentplayer", "Cap'n, \"Jo\"");
            store.write("tilvoslot", "bins", "autoplay", "True");
            QVERIFY(store.flush());
            QFile file(store.fileName("sailing"));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray text = file.readAll();
            QVERIFY(text.contains("[player2]"));
            QVERIFY(text.contains("bank=1250"));
            QVERIFY(text.contains("soundonoff=-1"));
        }
        qt::QtSettingsStore again;
        QCOMPARE(again.read("sailing", "player2", "bank"), std::string("1250"));
        QCOMPARE(again.read("sailing", "player2", "currentplayer"), std::string("Cap'n, \"Jo\""));
        QCOMPARE(again.read("tilvoslot", "bins", "autoplay"), std::string("True"));
        QCOMPARE(again.read("sailing", "player5", "bank"), std::string());
    }

    void aSaveThatCannotReachTheDiskSaysSoOnStandardError() {
        QTemporaryDir blocked;
        // A file where the vendor folder should be: nothing can be written below it.
        QFile blocker(config_.path() + "/SlotsTilvo");
        QDir(config_.path() + "/SlotsTilvo").removeRecursively();
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        qt::QtSettingsStore store;
        store.write("sailing", "player1", "bank", "5");
        const QString said = capturingStderr([&] { QVERIFY(!store.flush()); });
        QFile::remove(config_.path() + "/SlotsTilvo");
        QCOMPARE(said.count('\n'), 1);
        QVERIFY(said.contains(QStringLiteral("could not save settings")));
        QVERIFY(said.contains(QStringLiteral("sailing.conf")));
    }


    void aHostileStoreFileLosesNoOtherPlayer_data() {
        QTest::addColumn<Damage>("damage");
        QTest::addColumn<bool>("copied");     // a copy is kept beside the file
        QTest::addColumn<bool>("saveFails");  // the write itself fails
        QTest::addColumn<bool>("refused");    // no copy could be kept, so nothing is written
        QTest::newRow("untouched") << Damage::None << false << false << false;
        QTest::newRow("unmatched quote") << Damage::UnmatchedQuote << true << false << false;
        QTest::newRow("seeded bytes inside") << Damage::SeededBytesInside << true << false << false;
        QTest::newRow("seeded bytes only") << Damage::SeededBytesOnly << true << false << false;
        QTest::newRow("line without equals") << Damage::LineWithoutEquals << true << false << false;
        // A bracketed name is a section whatever it holds: read, and written back escaped.
        QTest::newRow("nul in a section name") << Damage::NulInSectionName << false << false << false;
        QTest::newRow("continued line") << Damage::ContinuedLine << true << false << false;
        QTest::newRow("huge value") << Damage::HugeValue << false << false << false;
        QTest::newRow("huge number") << Damage::HugeNumber << false << false << false;
        QTest::newRow("earlier copy beside") << Damage::EarlierCopyBeside << true << false << false;
        QTest::newRow("directory in its place") << Damage::DirectoryInItsPlace << false << true << false;
        QTest::newRow("read-only folder") << Damage::ReadOnlyFolder << false << true << false;
        QTest::newRow("read-only folder, unmatched quote")
            << Damage::ReadOnlyFolderAndUnmatchedQuote << false << false << true;
    }
    void aHostileStoreFileLosesNoOtherPlayer() {
        QFETCH(Damage, damage);
        QFETCH(bool, copied);
        QFETCH(bool, saveFails);
        QFETCH(bool, refused);

        // A settings folder of the row's own: the settings library that reads it back keeps
        // what it parsed per path.
        OwnSettingsHome home(config_.path());
        QVERIFY(home.made());
        const QString folder = home.folder();
        const QString path = folder + "/sailing.conf";

        QByteArray text = sixProfiles();
        const QByteArray quoted = "currentplayer=Ben\n";
        switch (damage) {
            case Damage::None:
            case Damage::DirectoryInItsPlace:
            case Damage::ReadOnlyFolder:
            case Damage::EarlierCopyBeside:
                break;
            case Damage::UnmatchedQuote:
            case Damage::ReadOnlyFolderAndUnmatchedQuote:
                text.replace(quoted, "currentplayer=\"Ben\n");
                break;
            case Damage::SeededBytesInside:
                text.insert(text.indexOf("[player3]"), seededBytes(0x5eed0001, 300));
                break;
            case Damage::SeededBytesOnly:
                text = seededBytes(0x5eed0002, 4096);
                break;
            case Damage::LineWithoutEquals:
                text.replace(quoted, quoted + "a note left by hand\n");
                break;
            case Damage::NulInSectionName:
                text.replace("[player4]", QByteArray("[play\0er4]", 10));
                break;
            case Damage::ContinuedLine:
                text.replace("bank=2000\n", "bank=2000\\\n");
                break;
            case Damage::HugeValue:
                text.replace("currentplayer=Dee", "currentplayer=" + QByteArray(1 << 20, 'D'));
                break;
            case Damage::HugeNumber:
                text.replace("bank=3000", "bank=" + QByteArray(40, '9'));
                break;
        }
        const QByteArray earlier = "[player1]\nbank=1\n";
        if (damage == Damage::EarlierCopyBeside) {
            text.replace(quoted, "currentplayer=\"Ben\n");
            QVERIFY(writeFile(path + ".bak", earlier));
        }
        if (damage == Damage::DirectoryInItsPlace) {
            QVERIFY(QDir().mkpath(path + "/inside"));
        } else {
            QVERIFY(writeFile(path, text));
        }
        std::unique_ptr<ReadOnlyFolder> readOnly;
        if (damage == Damage::ReadOnlyFolder || damage == Damage::ReadOnlyFolderAndUnmatchedQuote) {
            readOnly = std::make_unique<ReadOnlyFolder>(folder);
            if (readOnly->writable())
                QSKIP("no way to make a folder read-only here (running as root on a file "
                      "system without the immutable attribute)");
        }

        std::int32_t bank = 0;
        std::vector<test::FakeMessageBoxes::Shown> boxes;
        const QString said = capturingStderr([&] {
            StoreMachine machine;
            machine.play();
            QVERIFY(machine.game.ended());
            bank = machine.game.g.bank;
            boxes = machine.fakes.messages.shown;
        });
        readOnly.reset();

        // Standard error says what happened and nothing else.
        const QStringList lines = said.split('\n', Qt::SkipEmptyParts);
        const QString copyName = path + (damage == Damage::EarlierCopyBeside ? ".bak.1" : ".bak");
        const QString keptLine = "slots-tilvo: kept a copy of " + path + " in " + copyName +
                                 ": it could not be read back whole";
        // A failed save says why, in the system's words, after the file's name.
        const QRegularExpression failLine(
            "^slots-tilvo: could not save settings to " + QRegularExpression::escape(path) +
            " \\(.+\\)$");
        const qsizetype failures = lines.filter(failLine).size();
        QCOMPARE(lines.count(keptLine), copied ? 1 : 0);
        QCOMPARE(failures > 0, saveFails);
        const qsizetype refusals = lines.filter("could not keep a copy of " + path).size();
        QCOMPARE(refusals, refused ? 1 : 0);
        QCOMPARE(lines.size(), lines.count(keptLine) + failures + refusals);
        // The player is shown the first save that failed, and only that one.
        QCOMPARE(boxes.size(), std::size_t{saveFails || refused ? 1u : 0u});
        if (!boxes.empty()) {
            QCOMPARE(boxes[0].title, std::string("Slots Tilvo"));
            QCOMPARE(boxes[0].icon, MessageIcon::Critical);
            QVERIFY(QString::fromStdString(boxes[0].text)
                        .startsWith("Your credit could not be saved to " + path + " ("));
        }

        if (damage == Damage::DirectoryInItsPlace) {
            QVERIFY(QFileInfo(path + "/inside").isDir());
            return;
        }
        // The file as it was is kept whole, beside it or in its place.
        if (copied) QCOMPARE(bytesOf(copyName), text);
        if (damage == Damage::EarlierCopyBeside) QCOMPARE(bytesOf(path + ".bak"), earlier);
        if (saveFails || refused) {
            QCOMPARE(bytesOf(path), text);
            return;
        }
        // The played slot is saved, and every other player is in the file or in the copy.
        const auto disk = readOnDisk(path);
        QCOMPARE(disk.count("player1/bank") ? disk.at("player1/bank") : QString(),
                 QString::number(bank));
        for (int slot = 2; slot <= 6; ++slot) {
            // Damage costs only its own line: a section whose header was damaged, or taken into
            // the damaged line before it, is no player's.  (A name whose closing quote is lost
            // reads to the end of its line.)
            if (!text.contains("\n[player" + QByteArray::number(slot) + "]")) continue;
            const QString section = "player" + QString::number(slot);
            const QString expectedName =
                damage == Damage::HugeValue && slot == 4 ? QString(1 << 20, 'D') : kNames[slot - 1];
            QCOMPARE(disk.count(section + "/currentplayer") ? disk.at(section + "/currentplayer")
                                                            : QString(),
                     expectedName);
            const QString money = damage == Damage::HugeNumber && slot == 3
                                      ? QString(40, '9')
                                      : QString::number(slot * 1000);
            QCOMPARE(disk.count(section + "/bank") ? disk.at(section + "/bank") : QString(), money);
        }
    }

    // Names and values as the game has always written them: a file written before reads the
    // same, and one written now reads the same with the settings library, line for line as it
    // writes it.
    void namesAndValuesKeepTheirEncoding_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        const QString name = "player1/currentplayer";
        QTest::newRow("a plain name") << name << "Ann";
        QTest::newRow("equals and brackets") << name << "a=b [c] [";
        QTest::newRow("quotes and backslashes") << name << "say \"hi\" \\o/ \\\\ \"";
        QTest::newRow("a semicolon and a comma") << name << "Smith; John, Jr";
        QTest::newRow("blanks at either end") << name << "  Cap'n  ";
        QTest::newRow("an at sign first") << name << "@home";
        QTest::newRow("text like a typed value") << name << "@String(x)";
        QTest::newRow("control characters") << name << "a\tb\nc\rd\x01" "e\x01" "f\x7f";
        QTest::newRow("a nul") << name << (QString(QChar(0)) + "1a");
        QTest::newRow("accents and wide characters") << name << QString::fromUtf8("Zoë 船長 😀");
        QTest::newRow("empty") << name << QString();
        QTest::newRow("odd names") << "odd section = [1]/odd key;\"q\" %" << "1";
        QTest::newRow("wide names") << QString::fromUtf8("Zoë 船長/ключ") << "2";
        QTest::newRow("a slash in a key") << "a/b/c" << "3";
        QTest::newRow("a key outside any section") << "loose" << "4";
        QTest::newRow("a section named General") << "General/k" << "5";
    }
    void namesAndValuesKeepTheirEncoding() {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QTemporaryDir dir;
        const QString library = dir.filePath("library.conf");
        {
            QSettings settings(library, QSettings::IniFormat);
            settings.setValue(key, value);
        }
        const QByteArray written = bytesOf(library);
        const qt::StoreContents read = qt::parseStore(written);
        QVERIFY(read.whole);
        QCOMPARE(read.values, (std::map<QString, QString>{{key, value}}));

        const QByteArray made = qt::formatStore({{key, value}});
        QCOMPARE(made, written);
        const QString ours = dir.filePath("ours.conf");
        QVERIFY(writeFile(ours, made));
        const QSettings settings(ours, QSettings::IniFormat);
        QCOMPARE(settings.allKeys(), QStringList{key});
        QCOMPARE(settings.value(key).toString(), value);
    }

    // Where each line's values go: a damaged line is not read and takes nothing with it, and
    // a file with one in it is not read back whole.
    void eachLineStandsAlone_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<bool>("whole");
        const QString replaced = QString(QChar::ReplacementCharacter);
        auto row = [](const char* name, const QByteArray& text, const QStringList& values,
                      bool whole) { QTest::newRow(name) << text << values << whole; };
        row("a comment after a value", "[s]\nk=v ; note\n", {"s/k=v"}, true);
        row("a semicolon in quotes", "[s]\nk=\"a;b\"\n", {"s/k=a;b"}, true);
        row("carriage returns", "[s]\r\nk=v\r\n", {"s/k=v"}, true);
        row("a byte-order mark", "\xef\xbb\xbf[s]\nk=v\n", {"s/k=v"}, true);
        row("keys outside any section", "k=v\n[General]\nj=w\n[%General]\nx=y\n",
            {"General/x=y", "j=w", "k=v"}, true);
        row("the typed values of the library", "[s]\nk=@Invalid()\nj=@@x\ni=@ByteArray(y)\n",
            {"s/i=y", "s/j=@x"}, true);
        row("an open quote ends with its line", "[s]\nk=\"a\nj=b\n", {"s/j=b", "s/k=a"}, false);
        row("a backslash at a line's end", "[s]\nk=v\\\nj=w\n", {"s/j=w", "s/k=v"}, false);
        row("a lost closing bracket", "[s]\na=1\n[t\nb=2\n", {"s/a=1", "t/b=2"}, false);
        row("a bracket that names nothing", "[s]\na=1\n[ \"x=y\nb=2\n", {"s/a=1", "s/b=2"},
            false);
        row("a damaged section name", "[s]\na=1\n[\xff\xfe]\nb=2\n",
            {"s/a=1", replaced + replaced + "/b=2"}, false);
        row("text after a section", "[s] x\nk=v\n", {"s/k=v"}, false);
        row("a key that is not text", "[s]\n\x01k=v\nj=w\n", {"s/j=w"}, false);
        row("a value that is not UTF-8", "[s]\nk=a\xff" "b\n", {"s/k=a" + replaced + "b"}, false);
        row("a key given twice", "[s]\nk=1\nk=2\n", {"s/k=1"}, false);
        row("a section header lost in damage", "[s]\nk=1\n\x01\xff[t]\nk=2\nj=3\n",
            {"s/j=3", "s/k=1"}, false);
        row("a section given twice", "[s]\na=1\n[t]\nb=2\n[s]\nc=3\n",
            {"s/a=1", "s/c=3", "t/b=2"}, false);
    }
    void eachLineStandsAlone() {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, values);
        QFETCH(bool, whole);
        const qt::StoreContents read = qt::parseStore(text);
        QStringList seen;
        for (const auto& [key, value] : read.values) seen << key + '=' + value;
        QCOMPARE(seen, values);
        QCOMPARE(read.whole, whole);
    }

    // Each line of the store stands alone: a damaged one is not read, and nothing of it
    // reaches into the lines after it, so the next save keeps every other value.
    void aDamagedLineCostsOnlyItself_data() {
        QTest::addColumn<QByteArray>("damaged");
        QTest::newRow("an unclosed quote") << QByteArray("motto=\"fair winds");
        QTest::newRow("binary bytes") << QByteArrayLiteral("\x00\xff[[[=== not ini \"unclosed");
        QTest::newRow("a bare bracket") << QByteArray("[");
        QTest::newRow("a key without equals") << QByteArray("reelspeed 2");
        QTest::newRow("a trailing backslash") << QByteArray("motto=fair winds\\");
        QByteArray huge = seededBytes(0x5eed0004, 1 << 20);
        huge.replace('\n', ' ').replace('\r', ' ');
        QTest::newRow("a line of 1 MB") << "~" + huge;
    }
    void aDamagedLineCostsOnlyItself() {
        QFETCH(QByteArray, damaged);
        OwnSettingsHome home(config_.path());
        QVERIFY(home.made());
        const QString path = home.folder() + "/sailing.conf";
        // Line 5 is player 1's win counter; what follows it is what a damaged line could take.
        const QByteArray player1Head =
            "[player1]\nhowmanyspins=3\nsoundonoff=0\nmachinepay=3\nwinroll=1\n";
        const QByteArray player1Tail =
            "reelspeed=4\namountinvested=9000\nwager=100\ntotal=50\nbank=8950\ngames=4\n"
            "currentplayer=Ann\nlogbook=left by hand\n\n";
        const QByteArray player2 =
            "[player2]\nhowmanyspins=1\nsoundonoff=-1\nmachinepay=2\nwinroll=0\nreelspeed=8\n"
            "amountinvested=8000\nwager=300\ntotal=27\nbank=7727\ngames=12\n"
            "currentplayer=\"Ben \\\"the = [Bosun]\\\" \"\n";
        const QByteArray text = player1Head + damaged + "\n" + player1Tail + player2;
        QVERIFY(writeFile(path, text));

        std::int32_t bank = 0;
        std::int16_t reelspeed = 0;
        const QString said = capturingStderr([&] {
            StoreMachine machine;
            machine.play();
            bank = machine.game.ended() ? machine.game.g.bank.value() : -1;
            reelspeed = machine.game.g.reelspeed.value();
        });
        const auto disk = readOnDisk(path);
        auto at = [&disk](const QString& key) {
            return disk.count(key) != 0 ? disk.at(key) : QStringLiteral("<missing>");
        };
        const std::map<QString, QString> second{
            {"howmanyspins", "1"}, {"soundonoff", "-1"},  {"machinepay", "2"},
            {"winroll", "0"},      {"reelspeed", "8"},    {"amountinvested", "8000"},
            {"wager", "300"},      {"total", "27"},       {"bank", "7727"},
            {"games", "12"},       {"currentplayer", "Ben \"the = [Bosun]\" "}};
        for (const auto& [key, value] : second) QCOMPARE(at("player2/" + key), value);
        QCOMPARE(reelspeed, std::int16_t{4});
        QCOMPARE(at("player1/bank"), QString::number(bank));
        QCOMPARE(at("player1/games"), QStringLiteral("5"));
        QCOMPARE(at("player1/machinepay"), QStringLiteral("3"));
        QCOMPARE(at("player1/reelspeed"), QStringLiteral("4"));
        QCOMPARE(at("player1/amountinvested"), QStringLiteral("9025"));
        QCOMPARE(at("player1/currentplayer"), QStringLiteral("Ann"));
        QCOMPARE(at("player1/logbook"), QStringLiteral("left by hand"));

        // The file as the player left it is beside it, and standard error says so in one line.
        QCOMPARE(bytesOf(path + ".bak"), text);
        QCOMPARE(said, "slots-tilvo: kept a copy of " + path + " in " + path +
                           ".bak: it could not be read back whole\n");
    }

    void aSaveOverAFileWithAReadErrorIsNotReportedAsFailed() {
        OwnSettingsHome home(config_.path());
        QVERIFY(home.made());
        const QString path = home.path() + "/SlotsTilvo/sailing.conf";
        QVERIFY(writeFile(path, "[player1]\nbank=10\na stray line\n"));
        qt::QtSettingsStore store;
        QCOMPARE(store.read("sailing", "player1", "bank"), std::string("10"));
        const QString said = capturingStderr([&] {
            store.write("sailing", "player1", "bank", "20");
            QVERIFY(store.flush());
            store.write("sailing", "player1", "bank", "30");
            QVERIFY(store.flush());
        });
        QCOMPARE(said, "slots-tilvo: kept a copy of " + path + " in " + path +
                           ".bak: it could not be read back whole\n");
        QCOMPARE(readOnDisk(path).at("player1/bank"), QStringLiteral("30"));

        // A write that fails after that is still told.
        ReadOnlyFolder readOnly(home.path() + "/SlotsTilvo");
        if (readOnly.writable())
            QSKIP("no way to make a folder read-only here (running as root on a file system "
                  "without the immutable attribute)");
        const QString failed = capturingStderr([&] {
            store.write("sailing", "player1", "bank", "40");
            QVERIFY(!store.flush());
        });
        QVERIFY2(failed.startsWith("slots-tilvo: could not save settings to " + path + " ("),
                 qPrintable(failed));
        QCOMPARE(failed.count('\n'), 1);
    }

    void theNoticeFlagsFileIsKeptLikeTheProfiles() {
        OwnSettingsHome home(config_.path());
        QVERIFY(home.made());
        const QString path = home.path() + "/SlotsTilvo/tilvoslot.conf";
        const QByteArray text = "[bins]\nautoplay=False\na stray line\n[harbour]\nkept=1\n";
        QVERIFY(writeFile(path, text));
        QString saidBefore;
        const QString said = capturingStderr([&] {
            StoreMachine machine;
            QVERIFY(!frame::autoplayNoticeShown(machine.game));
            // Saves that do not touch the damaged file say nothing about it.
            saidBefore = capturingStderr([&] {
                machine.game.dispatch([&] { frame::saveprofile(machine.game); });
            });
            machine.game.dispatch([&] { frame::markAutoplayNoticeShown(machine.game); });
        });
        QCOMPARE(saidBefore, QString());
        QCOMPARE(said, "slots-tilvo: kept a copy of " + path + " in " + path +
                           ".bak: it could not be read back whole\n");
        QCOMPARE(bytesOf(path + ".bak"), text);
        QCOMPARE(readOnDisk(path).at("bins/autoplay"), QStringLiteral("True"));
    }

    // The game's own lock makes it the only writer of its store, so nothing the settings
    // library left behind holds a save up.
    // A write that a kill cut between the new file and its rename leaves the new file beside
    // the store; the next run removes it, but never one of a copy that still runs.
    void aWriteLeftByAKilledCopyIsRemovedAndALiveOnesIsNot() {
        OwnSettingsHome home(config_.path());
        QVERIFY(home.made());
        const QString path = home.folder() + "/sailing.conf";
        QVERIFY(writeFile(path, profileSection(1, "Ann")));
        // A process that has ended, and so can hold no write any more.
        const pid_t ended = ::fork();
        if (ended == 0) ::_exit(0);
        QVERIFY(ended > 0);
        ::waitpid(ended, nullptr, 0);
        const QString dead = path + QStringLiteral(".%1-7.new").arg(ended);
        const QString live = path + QStringLiteral(".%1-7.new").arg(::getppid());
        const QString other = path + QStringLiteral(".notes.new");
        for (const QString& name : {dead, live, other})
            QVERIFY(writeFile(name, "[player1]\nbank=1\n"));
        qt::QtSettingsStore store;
        QCOMPARE(store.read("sailing", "player1", "bank"), std::string("1000"));
        QVERIFY(!QFileInfo::exists(dead));
        QVERIFY(QFileInfo::exists(live));
        QVERIFY(QFileInfo::exists(other));
    }

    void aLeftoverLockOfTheSettingsLibraryDoesNotHoldASaveUp_data() {
        QTest::addColumn<LibraryLock>("leftover");
        QTest::newRow("a directory") << LibraryLock::Directory;
        QTest::newRow("garbage bytes") << LibraryLock::Garbage;
    }
    void aLeftoverLockOfTheSettingsLibraryDoesNotHoldASaveUp() {
        QFETCH(LibraryLock, leftover);
        OwnSettingsHome home(config_.path());
        QVERIFY(home.made());
        const QString path = home.folder() + "/sailing.conf";
        QVERIFY(writeFile(path, profileSection(1, "Ann")));
        const QString leftoverPath = path + ".lock";
        if (leftover == LibraryLock::Directory) {
            QVERIFY(QDir().mkpath(leftoverPath + "/inside"));
        } else {
            QVERIFY(writeFile(leftoverPath, seededBytes(0x5eed0003, 200)));
        }

        // The saves run beside the test, which gives up on them once they look hung.
        auto store = std::make_shared<qt::QtSettingsStore>();
        std::packaged_task<std::pair<bool, bool>()> saves([store] {
            store->write("sailing", "player1", "bank", "2500");
            const bool first = store->flush();
            store->write("sailing", "player1", "bank", "2600");
            return std::pair{first, store->flush()};
        });
        auto done = saves.get_future();
        std::thread saving(std::move(saves));
        if (done.wait_for(std::chrono::milliseconds(test::kHangMs)) != std::future_status::ready) {
            saving.detach();
            QFAIL("a save waits on the leftover lock");
        }
        saving.join();
        const auto [first, second] = done.get();
        QVERIFY(first);
        QVERIFY(second);
        QCOMPARE(readOnDisk(path).at("player1/bank"), QStringLiteral("2600"));
        QCOMPARE(readOnDisk(path).at("player1/currentplayer"), QStringLiteral("Ann"));
        QVERIFY(QFileInfo::exists(leftoverPath));  // not the game's to remove
    }

    // The credit of the played slot that the game cannot read is replaced by the first save,
    // so the file as the player left it is kept beside it first, as a damaged file is.
    void aValueTheGameCannotReadIsKeptBeforeTheFirstSave_data() {
        QTest::addColumn<Unreadable>("value");
        QTest::newRow("credit past the largest amount") << Unreadable::CreditPastTheLargestAmount;
        QTest::newRow("a hundred digits") << Unreadable::AHundredDigits;
        QTest::newRow("a fraction") << Unreadable::AFraction;
        QTest::newRow("a count below the smallest") << Unreadable::ACountBelowTheSmallest;
        QTest::newRow("a duplicated section") << Unreadable::ADuplicatedSection;
        QTest::newRow("a key twice") << Unreadable::AKeyTwice;
    }
    void aValueTheGameCannotReadIsKeptBeforeTheFirstSave() {
        QFETCH(Unreadable, value);
        OwnSettingsHome home(config_.path());
        QVERIFY(home.made());
        const QString path = home.folder() + "/sailing.conf";
        QByteArray text = sixProfiles();
        switch (value) {
            case Unreadable::CreditPastTheLargestAmount:
                text.replace("bank=1000\n", "bank=2147483648\n");
                break;
            case Unreadable::AHundredDigits:
                text.replace("bank=1000\n", "bank=" + QByteArray(100, '7') + "\n");
                break;
            case Unreadable::AFraction: text.replace("bank=1000\n", "bank=12.5\n"); break;
            case Unreadable::ACountBelowTheSmallest:
                text.replace("howmanyspins=1\n", "howmanyspins=-40000\n");
                break;
            case Unreadable::ADuplicatedSection:
                text += profileSection(1, "Ann's twin");
                break;
            case Unreadable::AKeyTwice:
                text.replace("bank=1000\n", "bank=1000\nbank=900\n");
                break;
        }
        QVERIFY(writeFile(path, text));
        const QString said = capturingStderr([&] {
            StoreMachine machine;
            machine.game.dispatch([&] { frame::Form_Load(machine.game); });
            machine.click(machine.game.tilvo.COINSIN);
            machine.click(machine.game.tilvo.COINSIN);
        });
        QCOMPARE(said, "slots-tilvo: kept a copy of " + path + " in " + path +
                           ".bak: it could not be read back whole\n");
        QCOMPARE(bytesOf(path + ".bak"), text);
        const auto disk = readOnDisk(path);
        QCOMPARE(disk.at("player2/bank"), QStringLiteral("2000"));  // the others as they were
    }

    // Whatever the store holds, a start reads it only once this copy holds the lock: a copy
    // that is refused, or one started while another closes, never reads a credit that is
    // about to change.
    void theStoreIsReadOnlyOnceTheLockIsHeld() {
        OwnSettingsHome home(config_.path());
        QVERIFY(home.made());
        QVERIFY(writeFile(home.folder() + "/sailing.conf", profileSection(1, "Ann")));
        FolderWatch watch(home.folder());
        QVERIFY(watch.watching());
        app::ChosenDraws draws;
        test::FakeMessageBoxes boxes;
        test::FakeDisplayMode display;
        test::FakeScreen screen;
        {
            app::QtMachine machine(app::QtMachine::Chosen{&draws, &boxes, &display, &screen});
            QVERIFY(watch.names().isEmpty());  // made, but nothing opened yet
            QVERIFY(machine.start());
            QCOMPARE(machine.game.g.bank, 1000);
        }
        const QStringList names = watch.names();
        const qsizetype lock = names.indexOf("slots-tilvo.lock");
        const qsizetype store = names.indexOf("sailing.conf");
        QVERIFY2(lock >= 0 && store >= 0, qPrintable(names.join(' ')));
        QVERIFY2(lock < store, qPrintable(names.join(' ')));
    }

    // A failed save is told on standard error each time, and the first one that works after
    // it says so once.
    void aSaveThatWorksAfterAFailedOneSaysSoOnce() {
        OwnSettingsHome home(config_.path());
        QVERIFY(home.made());
        const QString path = home.folder() + "/sailing.conf";
        QVERIFY(QDir().mkpath(path));  // a directory in the store's place
        qt::QtSettingsStore store;
        const QString failing = capturingStderr([&] {
            store.write("sailing", "player1", "bank", "5");
            QVERIFY(!store.flush());
            store.write("sailing", "player1", "bank", "6");
            QVERIFY(!store.flush());
        });
        const QString failLine =
            "slots-tilvo: could not save settings to " + path + " (Is a directory)\n";
        QCOMPARE(failing, failLine + failLine);
        QCOMPARE(store.lastFailure().file, path.toStdString());
        QCOMPARE(store.lastFailure().reason, std::string("Is a directory"));

        QVERIFY(QDir(path).removeRecursively());
        const QString working = capturingStderr([&] {
            QVERIFY(store.flush());  // what failed is saved now, unasked
            store.write("sailing", "player1", "bank", "7");
            QVERIFY(store.flush());
        });
        QCOMPARE(working, "slots-tilvo: saved settings to " + path + " again\n");
        QCOMPARE(readOnDisk(path).at("player1/bank"), QStringLiteral("7"));
    }

    void theTwentyThreeSoundsAreEmbeddedAsPcmWaveImages() {
        qt::QtResources resources;
        const QList<int> ids{101, 102, 103, 104, 106, 107, 108, 109, 110, 111, 112, 113,
                             114, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125};
        for (int id : ids) {
            const auto image = resources.wave("RESOURCE_ID_" + std::to_string(id));
            const auto wave = audio::parseWave(image);
            QVERIFY2(wave.has_value(), qPrintable(QString::number(id)));
            const bool scatter = id >= 119 && id <= 123;
            QCOMPARE(wave->channels, scatter ? 2 : 1);
            QVERIFY(wave->frames() > 0);
        }
        QVERIFY(resources.wave("RESOURCE_ID_105").empty());
        QVERIFY(resources.wave("RESOURCE_ID_115").empty());
    }

    void aMessageShowsItsTextWithOneLineBreakForEachOfTheGames_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        // The link failure: two line breaks, so one blank line, before the error number.
        QTest::newRow("carriage return and line feed")
            << "error Opening Link to https://example.org\r\n\r\n2"
            << "error Opening Link to https://example.org\n\n2";
        QTest::newRow("carriage return alone") << " PLEASE READ\r Autoplay\r  \r end"
                                               << " PLEASE READ\n Autoplay\n  \n end";
        QTest::newRow("one line") << "Nothing Entered" << "Nothing Entered";
    }
    void aMessageShowsItsTextWithOneLineBreakForEachOfTheGames() {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QString seen;
        QString title;
        // The box is modal: read it and click its button, as the player does, once it shows.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr) return;
            if (!QTest::qWaitForWindowExposed(box, test::kHangMs)) {
                box->reject();  // unread: the comparisons below fail
                return;
            }
            seen = box->text();
            title = box->windowTitle();
            test::clickOn(*box->button(QMessageBox::Ok));
        });
        qt::QtMessageBoxes boxes;
        const auto answer = boxes.show("ExecuteLink", text.toStdString(), MessageIcon::None,
                                       MessageButtons::Ok);
        QCOMPARE(answer, MessageAnswer::Ok);
        QCOMPARE(title, QStringLiteral("ExecuteLink"));
        QCOMPARE(seen, shown);
    }

    // A box belongs to the window the game names as its front window, so a desktop keeps it
    // above that window; it still stands where it would alone (centred on the screen), not
    // over its owner.  Before the game has a window in front, it stands alone.
    void aMessageBelongsToTheWindowInFrontAndStandsWhereItWouldAlone() {
        QWidget front;
        front.setGeometry(0, 0, 300, 200);
        front.show();
        QVERIFY(QTest::qWaitForWindowExposed(&front, test::kHangMs));
        struct Seen {
            QPoint place;
            QWindow* owner = nullptr;
        };
        auto showOne = [](qt::QtMessageBoxes& boxes) {
            Seen seen;
            QTimer::singleShot(0, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (box == nullptr) return;
                seen.place = box->pos();
                seen.owner = box->windowHandle()->transientParent();
                test::pressKey(*box, Qt::Key_Return);
            });
            boxes.show("Slots_Tilvo", "Nothing Entered", MessageIcon::Information,
                       MessageButtons::Ok);
            return seen;
        };
        qt::QtMessageBoxes boxes;
        QWidget* inFront = nullptr;
        boxes.belongTo([&] { return inFront; });
        const Seen alone = showOne(boxes);
        inFront = &front;
        const Seen owned = showOne(boxes);

        QCOMPARE(alone.owner, nullptr);
        QCOMPARE(owned.owner, front.windowHandle());
        QCOMPARE(owned.place, alone.place);
    }

private:
    test::IsolatedConfig config_;
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    tilvoInitAssets();
    PortsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "qt_ports_test.moc"
