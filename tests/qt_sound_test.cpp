// The audio output: the WAVE images, the stream that plays them, the game's sound port that
// hands it every request, and the module it is loaded from.
#include <dlfcn.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "platform/qt/lazysound.h"
#include "platform/qt/qtports.h"
#include "platform/audio/pulseoutput.h"
#include "platform/audio/wave.h"

void tilvoInitAssets();

using namespace tilvo;
using Bytes = std::span<const std::uint8_t>;

namespace {

// A door the audio thread waits at until the test opens it.
class Gate {
public:
    void open() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            open_ = true;
        }
        wake_.notify_all();
    }
    void pass() {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [this] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    bool open_ = false;
};

// Two sounds the fake output knows by name.
const std::uint8_t kMusic[] = {'m', 'u', 's', 'i', 'c'};
const std::uint8_t kClick[] = {'c', 'l', 'i', 'c', 'k'};
const Bytes music(kMusic);
const Bytes click(kClick);

std::string nameOf(Bytes image) {
    if (image.data() == music.data()) return "music";
    if (image.data() == click.data()) return "click";
    return "?";
}

// What the fake output was asked, and on which threads.  Shared with the test, which outlives
// the output.
struct Record {
    std::mutex mutex;
    std::vector<std::string> calls;
    std::set<QThread*> threads;
    Gate* holdFirstPlay = nullptr;  // the first play waits here
    std::atomic<bool> held{false};  // and is waiting now
    int loads = 0;

    void note(const std::string& call) {
        const std::lock_guard<std::mutex> lock(mutex);
        calls.push_back(call);
        threads.insert(QThread::currentThread());
    }
    std::vector<std::string> seen() {
        const std::lock_guard<std::mutex> lock(mutex);
        return calls;
    }
};

class FakeOutput final : public audio::AudioOutput {
public:
    explicit FakeOutput(Record& record) : record_(record) { record_.note("made"); }
    ~FakeOutput() override { record_.note("ended"); }
    bool play(Bytes image, bool loop) override {
        if (Gate* gate = std::exchange(record_.holdFirstPlay, nullptr)) {
            record_.held = true;
            gate->pass();
        }
        record_.note((loop ? "loop " : "play ") + nameOf(image));
        return true;
    }
    void stop() override { record_.note("stop"); }
    std::int64_t playedUs() const override { return 0; }

private:
    Record& record_;
};

// A loader that makes the fake output, once `gate` (when given) is open.
qt::LazySoundDevice::Loader fakeLoader(Record& record, Gate* gate = nullptr) {
    return [&record, gate](std::string&) -> std::unique_ptr<audio::AudioOutput> {
        {
            const std::lock_guard<std::mutex> lock(record.mutex);
            ++record.loads;
        }
        if (gate != nullptr) gate->pass();
        return std::make_unique<FakeOutput>(record);
    };
}

using Calls = std::vector<std::string>;

// A RIFF WAVE image of the given samples.
std::vector<std::uint8_t> waveImage(int channels, int bits, const std::vector<std::uint8_t>& data) {
    auto put = [](std::vector<std::uint8_t>& out, std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    std::vector<std::uint8_t> out{'R', 'I', 'F', 'F'};
    put(out, static_cast<std::uint32_t>(36 + data.size()), 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put(out, 16, 4);
    put(out, 1, 2);
    put(out, static_cast<std::uint32_t>(channels), 2);
    put(out, 22050, 4);
    put(out, static_cast<std::uint32_t>(22050 * channels * bits / 8), 4);
    put(out, static_cast<std::uint32_t>(channels * bits / 8), 2);
    put(out, static_cast<std::uint32_t>(bits), 2);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put(out, static_cast<std::uint32_t>(data.size()), 4);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

}  // namespace

class SoundTest : public QObject {
    Q_OBJECT

private slots:
    void aDamagedImageIsNotPlayed_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not riff") << QByteArray("RIFX\0\0\0\0WAVEfmt ", 16);
        QTest::newRow("truncated chunk") << QByteArray("RIFF\0\0\0\0WAVEfmt \xff\0\0\0", 20);
    }
    void aDamagedImageIsNotPlayed() {
        QFETCH(QByteArray, bytes);
        const std::vector<std::uint8_t> image(bytes.begin(), bytes.end());
        QVERIFY(!audio::parseWave(image).has_value());
        audio::PulseOutput output;
        QVERIFY(!output.play(image, false));  // nothing plays, nothing breaks
        output.stop();
    }

    // Every sound reaches the server as 16-bit stereo, so one stream serves the mono jingles
    // and the stereo chimes alike; a loop starts over at its end, a plain sound ends.
    void theReaderHandsOutEverySoundAsSixteenBitStereo_data() {
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("bits");
        QTest::addColumn<bool>("loop");
        QTest::addColumn<int>("rate");  // the output's; 0 keeps the sound's 22050
        QTest::addColumn<QByteArray>("samples");
        QTest::addColumn<QVector<qint16>>("out");
        QTest::newRow("16-bit stereo as it is")
            << 2 << 16 << false << 0 << QByteArray("\x01\x00\xff\xff\x00\x80\xff\x7f", 8)
            << QVector<qint16>{1, -1, -32768, 32767};
        QTest::newRow("16-bit mono on both sides")
            << 1 << 16 << false << 0 << QByteArray("\x10\x00\x00\xc0", 4)
            << QVector<qint16>{16, 16, -16384, -16384};
        QTest::newRow("8-bit mono about its middle")
            << 1 << 8 << false << 0 << QByteArray("\x80\x00\xff", 3)
            << QVector<qint16>{0, 0, -32768, -32768, 32512, 32512};
        QTest::newRow("a loop starts over")
            << 1 << 8 << true << 0 << QByteArray("\x81\x7f", 2)
            << QVector<qint16>{256, 256, -256, -256, 256, 256, -256, -256, 256, 256};
        QTest::newRow("a steady loop at twice the rate stays steady")
            << 1 << 16 << true << 44100 << QByteArray("\xe8\x03\xe8\x03", 4)
            << QVector<qint16>{1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000};
        QTest::newRow("a loop at twice the rate keeps each of its own frames")
            << 2 << 8 << true << 44100 << QByteArray("\x81\x7f\x7f\x81", 4)
            << QVector<qint16>{256, -256, 0, 0, -256, 256, 0, 0, 256, -256};
    }
    void theReaderHandsOutEverySoundAsSixteenBitStereo() {
        QFETCH(int, channels);
        QFETCH(int, bits);
        QFETCH(bool, loop);
        QFETCH(int, rate);
        QFETCH(QByteArray, samples);
        QFETCH(QVector<qint16>, out);
        const auto image = waveImage(channels, bits, {samples.begin(), samples.end()});
        const auto wave = audio::parseWave(image);
        QVERIFY(wave.has_value());
        audio::FrameReader reader(*wave, loop, rate);
        std::vector<std::int16_t> read(static_cast<std::size_t>(out.size()) + 4, 0);
        const std::size_t frames = reader.read(read);
        QCOMPARE(frames, loop ? read.size() / 2 : static_cast<std::size_t>(out.size()) / 2);
        read.resize(static_cast<std::size_t>(out.size()));
        QCOMPARE(QVector<qint16>(read.begin(), read.end()), out);
        if (!loop) QCOMPARE(reader.read(read), std::size_t(0));
    }

    // Each sound cuts the one that plays, and stop ends it.  Without an audio output nothing
    // plays and nothing breaks; with one (the run under a private sound server insists on
    // it), the output really takes the samples.
    void eachSoundCutsTheOneThatPlaysAndStopEndsIt() {
        const bool output = qEnvironmentVariableIsSet("TILVO_EXPECT_AUDIO_OUTPUT");
        qt::QtResources resources;
        audio::PulseOutput device;
        std::vector<Bytes> sounds;
        for (int id : {117, 101, 102, 103, 104, 106, 107, 108, 109, 110, 111, 112, 113, 114,
                       116, 118, 119, 120, 121, 122, 123, 125, 124})
            sounds.push_back(resources.wave("RESOURCE_ID_" + std::to_string(id)));
        QVERIFY(device.play(sounds.front(), true));
        if (output) QTRY_VERIFY_WITH_TIMEOUT(device.playedUs() > 0, 5000);
        for (const auto& sound : sounds) QVERIFY(device.play(sound, false));
        if (output) QTRY_VERIFY_WITH_TIMEOUT(device.playedUs() > 0, 5000);
        device.stop();
        QTRY_COMPARE(device.playedUs(), std::int64_t(0));
        device.stop();  // a second stop is harmless
        QVERIFY(device.play(sounds.back(), false));
    }

    // The first sound is asked for before the output is there (the start-up's fanfare); it
    // plays once the output is made, and from then on sounds go straight to the output.
    void aSoundAskedForWhileTheOutputLoadsPlaysOnceItIsThere() {
        Record record;
        Gate loaded;
        qt::LazySoundDevice device(fakeLoader(record, &loaded));
        device.play(music, true);
        QVERIFY(device.loading());
        QVERIFY(!device.ready());
        loaded.open();
        QTRY_VERIFY(device.ready());
        device.settle();
        QCOMPARE(record.seen(), (Calls{"made", "loop music"}));
        QCOMPARE(nameOf(device.playing()), std::string("music"));
        QVERIFY(device.looping());
        device.play(click, false);
        device.settle();
        QCOMPARE(record.seen(), (Calls{"made", "loop music", "play click"}));
        QVERIFY(!device.looping());
        device.stop();
        QVERIFY(device.playing().empty());
    }

    // A sound cut by a stop, or by another sound, before the audio thread came to it is never
    // started.
    void aSoundCutWhileTheOutputLoadsIsNeverStarted_data() {
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<QStringList>("heard");
        QTest::newRow("stopped") << QStringList{"loop music", "stop"} << QStringList{"stop"};
        QTest::newRow("cut by another") << QStringList{"loop music", "play click"}
                                        << QStringList{"play click"};
        QTest::newRow("cut, then stopped")
            << QStringList{"loop music", "play click", "stop"} << QStringList{"stop"};
    }
    void aSoundCutWhileTheOutputLoadsIsNeverStarted() {
        QFETCH(QStringList, asked);
        QFETCH(QStringList, heard);
        Record record;
        Gate loaded;
        qt::LazySoundDevice device(fakeLoader(record, &loaded));
        for (const QString& a : asked) {
            if (a == "stop") device.stop();
            else device.play(a.endsWith("music") ? music : click, a.startsWith("loop"));
        }
        loaded.open();
        QTRY_VERIFY(device.ready());
        device.settle();
        Calls expected{"made"};
        for (const QString& h : heard) expected.push_back(h.toStdString());
        QCOMPARE(record.seen(), expected);
    }

    // The game's thread never waits for the audio side and never lets its own events run
    // while it asks for a sound: the reels go on turning on time, and a click that comes
    // meanwhile waits for the game as it does with sound off.  Here the module takes its time
    // to load while the game asks for a hundred sounds and stops.
    void playAndStopNeitherWaitNorLetTheGamesEventsRun() {
        Record record;
        Gate loaded;
        qt::LazySoundDevice device(fakeLoader(record, &loaded));
        bool eventRan = false;
        QTimer::singleShot(0, this, [&] { eventRan = true; });
        // Should a request wait for the loading, the opener frees it after a while and the
        // test fails.
        std::atomic<bool> freedByTimeout{false};
        std::thread opener([&] {
            std::this_thread::sleep_for(std::chrono::seconds(5));
            freedByTimeout = true;
            loaded.open();
        });
        device.play(music, false);
        // The module is on its way (the loader has begun) before the game asks on.
        for (bool begun = false; !begun && !freedByTimeout;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            const std::lock_guard<std::mutex> lock(record.mutex);
            begun = record.loads == 1;
        }
        for (int i = 0; i < 50; ++i) {
            device.play(click, false);
            device.stop();
        }
        device.play(music, true);
        const bool waited = freedByTimeout;
        QVERIFY(!eventRan);
        loaded.open();
        opener.join();
        QVERIFY2(!waited, "a sound request waited for the audio module");
        device.settle();
        // Only the newest request counts once the output is there.
        QCOMPARE(record.seen(), (Calls{"made", "loop music"}));
        QTRY_VERIFY(eventRan);
    }

    // The output is made off the game's thread; from then on each request goes straight to it,
    // in the order asked, and it ends with the port.
    void theOutputIsMadeOffTheGamesThreadAndTakesEachRequestInTurn() {
        Record record;
        QThread* madeOn = nullptr;
        {
            qt::LazySoundDevice device([&](std::string& why) {
                madeOn = QThread::currentThread();
                return fakeLoader(record)(why);
            });
            device.play(music, false);
            device.settle();
            device.stop();
            device.play(click, true);
        }
        QCOMPARE(record.seen(), (Calls{"made", "play music", "stop", "loop click", "ended"}));
        QVERIFY(madeOn != nullptr && madeOn != QThread::currentThread());
    }

    // A player with sound off never loads the audio output: the game only ever stops sounds
    // then.  The first sound loads it, once the window's own start-up has had its turn.
    void nothingIsLoadedUntilASoundIsWanted() {
        Record record;
        qt::LazySoundDevice device(fakeLoader(record));
        device.holdUntilIdle();
        device.stop();
        device.stop();
        QTest::qWait(50);
        QVERIFY(!device.loading());
        QCOMPARE(record.loads, 0);

        qt::LazySoundDevice held(fakeLoader(record));
        held.holdUntilIdle();
        held.play(music, true);
        QVERIFY2(!held.loading(), "loading waits for the event loop");
        QTRY_VERIFY(held.ready());
        held.settle();
        QCOMPARE(record.loads, 1);
        QCOMPARE(record.seen(), (Calls{"made", "loop music"}));
    }

    // Only the program's own audio module is ever loaded: a file that others could have
    // changed, or that is not the module of this program, leaves the game silent.
    void aModuleThatIsNotTheProgramsOwnIsNeverLoaded_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("why");
        QTest::newRow("no module at all") << "none" << "no audio module";
        QTest::newRow("no such file") << "missing" << "No such file";
        QTest::newRow("a folder") << "folder" << "not a regular file";
        QTest::newRow("writable by its group") << "group" << "others may change it";
        QTest::newRow("writable by everyone") << "everyone" << "others may change it";
        QTest::newRow("owned by another user") << "owner" << "owned by another user";
        QTest::newRow("a library of another program") << "foreign" << "not this program's";
        QTest::newRow("a module of another version") << "version" << "not this program's";
    }
    void aModuleThatIsNotTheProgramsOwnIsNeverLoaded() {
        QFETCH(QString, kind);
        QFETCH(QString, why);
        QTemporaryDir dir;
        QString path;
        const QString copy = dir.filePath(QStringLiteral("libtilvo-sound.so"));
        auto copyOf = [&](const QString& from, QFile::Permissions permissions) {
            QVERIFY(QFile::copy(from, copy));
            QVERIFY(QFile::setPermissions(copy, permissions));
            path = copy;
        };
        const auto owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                           QFile::ReadGroup | QFile::ReadOther;
        if (kind == "missing") path = dir.filePath(QStringLiteral("nothing.so"));
        if (kind == "folder") path = dir.path();
        if (kind == "group") copyOf(TILVO_TEST_SOUND_MODULE, owner | QFile::WriteGroup);
        if (kind == "everyone") copyOf(TILVO_TEST_SOUND_MODULE, owner | QFile::WriteOther);
        if (kind == "owner") {
            if (::geteuid() != 0) QSKIP("only root can give a file to another user");
            copyOf(TILVO_TEST_SOUND_MODULE, owner);
            QCOMPARE(::chown(QFile::encodeName(copy).constData(), 65534, 65534), 0);
        }
        if (kind == "foreign") {
            Dl_info info{};
            QVERIFY(::dladdr(reinterpret_cast<void*>(&qVersion), &info) != 0);
            path = QString::fromLocal8Bit(info.dli_fname);
        }
        if (kind == "version") path = QStringLiteral(TILVO_TEST_OLD_SOUND_MODULE);

        std::string reason;
        QVERIFY(qt::LazySoundDevice::loadModule(path, reason) == nullptr);
        QVERIFY2(QString::fromStdString(reason).contains(why), reason.c_str());

        // Through the game's sound port: silent, with one line on standard error.
        qt::LazySoundDevice device([path](std::string& w) {
            return qt::LazySoundDevice::loadModule(path, w);
        });
        device.play(music, true);
        QTRY_VERIFY(device.ready());
        QVERIFY(device.silent());
        device.play(click, false);
        QVERIFY(device.playing().empty());
        QCOMPARE(device.playedUs(), std::int64_t(0));
        device.stop();
    }

    void theProgramsOwnModuleLoads() {
        std::string why;
        QVERIFY2(qt::LazySoundDevice::loadModule(QStringLiteral(TILVO_TEST_SOUND_MODULE), why),
                 why.c_str());
    }

    // The program's own module plays on its audio thread while the game's thread waits with
    // nothing handled, as it does while the reels turn: the sound is heard all through it.
    void theSoundPlaysOnWhileTheGameWaits() {
        if (!qEnvironmentVariableIsSet("TILVO_EXPECT_AUDIO_OUTPUT"))
            QSKIP("needs the private sound server");
        qt::QtResources resources;
        const Bytes fanfare = resources.wave("RESOURCE_ID_117");
        qt::LazySoundDevice device([](std::string& why) {
            return qt::LazySoundDevice::loadModule(QStringLiteral(TILVO_TEST_SOUND_MODULE), why);
        });
        device.play(fanfare, true);
        QTRY_VERIFY_WITH_TIMEOUT(device.ready(), 10000);
        QVERIFY(!device.silent());
        // (A sound server whose output idles may take a moment to take up a new stream.)
        QTRY_VERIFY_WITH_TIMEOUT(device.playedUs() > 200'000, 10000);
        const std::int64_t before = device.playedUs();
        for (int i = 0; i < 15; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the game's wait
        }
        const std::int64_t played = device.playedUs() - before;
        QVERIFY2(played > 1'000'000, qPrintable(QString("%1 us played").arg(played)));
        QVERIFY(device.playing().data() == fanfare.data());
        device.stop();
        QTRY_COMPARE(device.playedUs(), std::int64_t(0));
    }

    // A sound server that stops answering (a hung server) holds nothing of the game's up: the
    // requests return at once, a sound it takes up late is dropped rather than played after
    // its moment, and the output ends without it.
    void aServerThatStopsAnsweringHoldsNothingUp() {
        const pid_t server = static_cast<pid_t>(qEnvironmentVariableIntValue("TILVO_SOUND_SERVER_PID"));
        if (server <= 0) QSKIP("needs the private sound server");
        qt::QtResources resources;
        const Bytes music = resources.wave("RESOURCE_ID_117");
        const Bytes click = resources.wave("RESOURCE_ID_124");
        auto output = std::make_unique<audio::PulseOutput>();
        QVERIFY(output->play(music, true));
        QTRY_VERIFY_WITH_TIMEOUT(output->playedUs() > 0, 10000);

        QCOMPARE(::kill(server, SIGSTOP), 0);
        // Should anything wait for the server, the watchdog wakes it after a while, and the
        // test fails.
        std::atomic<bool> wokenByWatchdog{false};
        std::mutex watch;
        std::condition_variable done;
        bool finished = false;
        std::thread watchdog([&] {
            std::unique_lock<std::mutex> lock(watch);
            if (!done.wait_for(lock, std::chrono::seconds(10), [&] { return finished; })) {
                wokenByWatchdog = true;
                ::kill(server, SIGCONT);
            }
        });
        for (int i = 0; i < 50; ++i) {
            output->play(click, false);
            output->stop();
        }
        output->play(music, true);
        // Long past its moment by the time the server answers.
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        const bool requestsWaited = wokenByWatchdog;
        ::kill(server, SIGCONT);
        QVERIFY2(!requestsWaited, "a request waited for the sound server");
        // Had the music started when the server woke, the server would have played seconds of
        // it by now.
        QTest::qWait(2500);
        QCOMPARE(output->playedUs(), std::int64_t(0));

        // A sound asked for now plays, on the same output.
        QVERIFY(output->play(music, true));
        QTRY_VERIFY_WITH_TIMEOUT(output->playedUs() > 0, 10000);

        // The end does not wait for a server that is stopped again.
        QCOMPARE(::kill(server, SIGSTOP), 0);
        output.reset();
        const bool endWaited = wokenByWatchdog;
        {
            const std::lock_guard<std::mutex> lock(watch);
            finished = true;
        }
        done.notify_all();
        watchdog.join();
        ::kill(server, SIGCONT);
        QVERIFY2(!endWaited, "the output's end waited for the sound server");
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    tilvoInitAssets();
    SoundTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "qt_sound_test.moc"
