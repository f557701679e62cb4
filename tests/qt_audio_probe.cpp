// Plays sounds through the real audio output, the way the game does, while this thread only
// sleeps: the output plays on by itself.  Used by the audio output test.
//   qt_audio_probe <ms> RESOURCE_ID_... [RESOURCE_ID_... ...]
//       each sound of the bank in turn for <ms>, each cutting the one before, the last looping
//   qt_audio_probe --loop <sound_ms> <ms>
//       a tone <sound_ms> long, made here, looped for <ms> as the game loops its music
#include <QCoreApplication>
#include <chrono>
#include <thread>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <vector>

#include "platform/qt/qtports.h"
#include "platform/audio/pulseoutput.h"

void tilvoInitAssets();

namespace {

void put16(std::vector<std::uint8_t>& out, unsigned v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
void put32(std::vector<std::uint8_t>& out, unsigned v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// A RIFF WAVE image of a steady 440 Hz tone, 16-bit mono at 22050 Hz.
std::vector<std::uint8_t> tone(int ms) {
    constexpr unsigned kRate = 22050;
    const unsigned samples = kRate * static_cast<unsigned>(ms) / 1000;
    std::vector<std::uint8_t> out;
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    put32(out, 36 + samples * 2);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, kRate);
    put32(out, kRate * 2);
    put16(out, 2);
    put16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put32(out, samples * 2);
    for (unsigned i = 0; i < samples; ++i) {
        const double v = 12000 * std::sin(2 * std::numbers::pi * 440 * i / kRate);
        put16(out, static_cast<unsigned>(static_cast<int>(std::lround(v))) & 0xFFFF);
    }
    return out;
}

void keepRunning(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || (std::strcmp(argv[1], "--loop") == 0 && argc != 4)) {
        std::fprintf(stderr,
                     "usage: qt_audio_probe <ms> RESOURCE_ID_...\n"
                     "       qt_audio_probe --loop <sound_ms> <ms>\n");
        return 2;
    }
    QCoreApplication app(argc, argv);
    tilvoInitAssets();
    // The sounds outlive the output, whose writer reads them until it has ended.
    std::vector<std::uint8_t> image;
    tilvo::audio::PulseOutput device;
    if (std::strcmp(argv[1], "--loop") == 0) {
        image = tone(std::atoi(argv[2]));
        device.play(image, true);
        keepRunning(std::atoi(argv[3]));
        device.stop();
        return 0;
    }
    tilvo::qt::QtResources resources;
    const int ms = std::atoi(argv[1]);
    std::vector<std::span<const std::uint8_t>> images;
    for (int i = 2; i < argc; ++i) images.push_back(resources.wave(argv[i]));
    for (std::size_t i = 0; i < images.size(); ++i) {
        device.play(images[i], i + 1 == images.size());
        keepRunning(ms);
    }
    device.stop();
    return 0;
}
