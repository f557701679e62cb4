// The audio back end on Qt Multimedia: a WAVE image from memory, played through an audio sink.
#pragma once

#include <QAudioFormat>
#include <QIODevice>
#include <memory>
#include <optional>

#include "platform/qt/audiooutput.h"

class QAudioSink;

namespace tilvo::qt {

// The PCM samples of a RIFF WAVE image and their format.
struct WaveImage {
    QAudioFormat format;
    const std::uint8_t* samples = nullptr;
    qint64 size = 0;
};

// Reads the header of a RIFF WAVE image; nothing when it is not 8- or 16-bit PCM.
std::optional<WaveImage> parseWave(std::span<const std::uint8_t> image);

// Hands the samples to the audio sink, from the start again when it loops.
class SampleSource final : public QIODevice {
    Q_OBJECT
public:
    SampleSource(const WaveImage& wave, bool loop);
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    WaveImage wave_;
    bool loop_;
    qint64 position_ = 0;
};

class QtSoundDevice final : public AudioOutput {
public:
    QtSoundDevice();
    ~QtSoundDevice() override;
    void play(const std::span<const std::uint8_t>& image, bool loop) override;
    void stop() override;

    const std::span<const std::uint8_t>* playing() const override { return playing_; }
    bool looping() const override { return playing_ != nullptr && looping_; }
    qint64 playedUs() const override;

private:
    std::unique_ptr<QAudioSink> sink_;
    std::unique_ptr<SampleSource> source_;
    const std::span<const std::uint8_t>* playing_ = nullptr;
    bool looping_ = false;
};

}  // namespace tilvo::qt
