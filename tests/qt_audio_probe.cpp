// Plays sounds of the bank through the real audio back end, the way the game does, and keeps
// the event loop running while they play.  Used by the audio output test.
//   qt_audio_probe <ms> RESOURCE_ID_... [RESOURCE_ID_... ...]
#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/qt/qtports.h"
#include "platform/qt/qtsound.h"

void tilvoInitAssets();

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: qt_audio_probe <ms> RESOURCE_ID_...\n");
        return 2;
    }
    QApplication app(argc, argv);
    tilvoInitAssets();
    tilvo::qt::QtResources resources;
    tilvo::qt::QtSoundDevice device;
    const int ms = std::atoi(argv[1]);
    std::vector<std::vector<std::uint8_t>> images;
    for (int i = 2; i < argc; ++i) images.push_back(resources.wave(argv[i]));
    // Each sound in turn, each cutting the one before, the last one looping.
    for (std::size_t i = 0; i < images.size(); ++i) {
        device.play(images[i], i + 1 == images.size());
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    device.stop();
    return 0;
}
