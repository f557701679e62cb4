// The real ports: the settings files, the embedded sounds and the audio back end.
#include <QApplication>
#include <QFile>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <cstdio>
#include <unistd.h>

#include "app/machine.h"
#include "platform/qt/qtports.h"
#include "platform/qt/qtsound.h"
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

    void theTwentyThreeSoundsAreEmbeddedAsPcmWaveImages() {
        qt::QtResources resources;
        const QList<int> ids{101, 102, 103, 104, 106, 107, 108, 109, 110, 111, 112, 113,
                             114, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125};
        for (int id : ids) {
            const auto image = resources.wave("RESOURCE_ID_" + std::to_string(id));
            const auto wave = qt::parseWave(image);
            QVERIFY2(wave.has_value(), qPrintable(QString::number(id)));
            const bool scatter = id >= 119 && id <= 123;
            QCOMPARE(wave->format.channelCount(), scatter ? 2 : 1);
            QVERIFY(wave->size > 0);
        }
        QVERIFY(resources.wave("RESOURCE_ID_105").empty());
        QVERIFY(resources.wave("RESOURCE_ID_115").empty());
    }

    void aDamagedImageIsNotPlayed_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not riff") << QByteArray("RIFX\0\0\0\0WAVEfmt ", 16);
        QTest::newRow("truncated chunk") << QByteArray("RIFF\0\0\0\0WAVEfmt \xff\0\0\0", 20);
    }
    void aDamagedImageIsNotPlayed() {
        QFETCH(QByteArray, bytes);
        const std::vector<std::uint8_t> image(bytes.begin(), bytes.end());
        QVERIFY(!qt::parseWave(image).has_value());
        qt::QtSoundDevice device;
        device.play(image, false);  // nothing plays, nothing breaks
        device.stop();
    }

    void aLoopingSourceStartsOverAndAPlainOneEnds() {
        const std::uint8_t samples[4] = {1, 2, 3, 4};
        qt::WaveImage wave;
        wave.samples = samples;
        wave.size = 4;
        char buffer[10];
        qt::SampleSource looping(wave, true);
        QCOMPARE(looping.read(buffer, 10), qint64(10));
        QCOMPARE(QByteArray(buffer, 10), QByteArray("\1\2\3\4\1\2\3\4\1\2", 10));
        qt::SampleSource once(wave, false);
        QCOMPARE(once.read(buffer, 10), qint64(4));
        QCOMPARE(once.read(buffer, 10), qint64(0));
    }

    // Each sound cuts the one that plays, and stop ends it.  Without an audio output nothing
    // plays and nothing breaks; with one (the run under a private sound server insists on
    // it), the output really takes the samples.
    void eachSoundCutsTheOneThatPlaysAndStopEndsIt() {
        const bool output = !QMediaDevices::defaultAudioOutput().isNull();
        if (qEnvironmentVariableIsSet("TILVO_EXPECT_AUDIO_OUTPUT")) QVERIFY(output);
        qt::QtResources resources;
        qt::QtSoundDevice device;
        std::vector<std::vector<std::uint8_t>> sounds;
        for (int id : {117, 101, 102, 103, 104, 106, 107, 108, 109, 110, 111, 112, 113, 114,
                       116, 118, 119, 120, 121, 122, 123, 125, 124})
            sounds.push_back(resources.wave("RESOURCE_ID_" + std::to_string(id)));
        const auto& music = sounds.front();
        const auto& click = sounds.back();

        device.play(music, true);
        QCOMPARE(device.playing(), output ? &music : nullptr);
        QCOMPARE(device.looping(), output);
        if (output) QTRY_VERIFY_WITH_TIMEOUT(device.playedUs() > 0, 5000);
        for (const auto& sound : sounds) {
            device.play(sound, false);
            QCOMPARE(device.playing(), output ? &sound : nullptr);
            QVERIFY(!device.looping());
        }
        if (output) QTRY_VERIFY_WITH_TIMEOUT(device.playedUs() > 0, 5000);
        QCOMPARE(device.playing(), output ? &click : nullptr);
        device.stop();
        QVERIFY(device.playing() == nullptr);
        QCOMPARE(device.playedUs(), qint64(0));
        device.stop();  // a second stop is harmless
        QVERIFY(device.playing() == nullptr);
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
        // The box is modal: read it and press its button once it shows.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr) return;
            seen = box->text();
            title = box->windowTitle();
            box->button(QMessageBox::Ok)->click();
        });
        qt::QtMessageBoxes boxes;
        const auto answer = boxes.show("ExecuteLink", text.toStdString(), MessageIcon::None,
                                       MessageButtons::Ok);
        QCOMPARE(answer, MessageAnswer::Ok);
        QCOMPARE(title, QStringLiteral("ExecuteLink"));
        QCOMPARE(seen, shown);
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
