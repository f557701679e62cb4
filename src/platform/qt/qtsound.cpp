/*
 * Parses a RIFF WAVE image held in memory into an audio format and a pointer to its sample bytes,
 * and plays those bytes through Qt Multimedia. parseWave walks the chunks, SampleSource is a
 * read-only QIODevice that serves the samples straight from the image, and QtSoundDevice joins one
 * SampleSource to one QAudioSink on the default output. Each play stops what played before, and
 * the samples are read from the image itself, so its bytes must stay alive while it plays.
 */
#include "platform/qt/qtsound.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QMediaDevices>
#include <cstring>

namespace tilvo::qt {

namespace {

// Assembled byte by byte, so neither the host's byte order nor the pointer's alignment matters.
std::uint32_t le32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
           std::uint32_t{p[3]} << 24;
}
std::uint16_t le16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

}  // namespace

std::optional<WaveImage> parseWave(std::span<const std::uint8_t> image) {
    if (image.size() < 12 || std::memcmp(image.data(), "RIFF", 4) != 0 ||
        std::memcmp(image.data() + 8, "WAVE", 4) != 0)
        return std::nullopt;
    WaveImage wave;
    bool haveFormat = false;
    std::size_t at = 12;
    // Each chunk is an 8-byte header (four-letter id, then length) and its body; a "fmt " chunk of
    // length 16 at offset 12 puts the next chunk at 12+8+16 = 36.
    while (at + 8 <= image.size()) {
        const std::uint8_t* chunk = image.data() + at;
        const std::size_t length = le32(chunk + 4);
        const std::size_t body = at + 8;
        // Written as a subtraction so a huge length cannot overflow; the loop's test keeps body
        // within the image.
        if (length > image.size() - body) return std::nullopt;
        if (std::memcmp(chunk, "fmt ", 4) == 0 && length >= 16) {
            const std::uint16_t tag = le16(chunk + 8);
            const std::uint16_t channels = le16(chunk + 10);
            const std::uint32_t rate = le32(chunk + 12);
            // Bits per sample sit at offset 22, after the four bytes of byte rate and two of block
            // align.
            const std::uint16_t bits = le16(chunk + 22);
            if (tag != 1 || channels == 0 || rate == 0 || (bits != 8 && bits != 16))
                return std::nullopt;
            wave.format.setSampleRate(static_cast<int>(rate));
            wave.format.setChannelCount(channels);
            wave.format.setSampleFormat(bits == 8 ? QAudioFormat::UInt8 : QAudioFormat::Int16);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0 && haveFormat) {
            wave.samples = image.data() + body;
            wave.size = static_cast<qint64>(length);
            return wave.size > 0 ? std::optional(wave) : std::nullopt;
        }
        // Bodies are padded to an even length: a length of 7 advances by 16.
        at = body + length + (length & 1);
    }
    return std::nullopt;
}

SampleSource::SampleSource(const WaveImage& wave, bool loop) : wave_(wave), loop_(loop) {
    open(QIODevice::ReadOnly);
}

qint64 SampleSource::bytesAvailable() const {
    // A looping source always reports a whole image available, so the sink never sees an end.
    return (loop_ ? wave_.size : wave_.size - position_) + QIODevice::bytesAvailable();
}

qint64 SampleSource::readData(char* data, qint64 maxSize) {
    qint64 done = 0;
    while (done < maxSize) {
        // When looping, one read can span the seam back to the start; otherwise reads come back
        // short, then 0.
        if (position_ >= wave_.size) {
            if (!loop_) break;
            position_ = 0;
        }
        const qint64 n = std::min(maxSize - done, wave_.size - position_);
        std::memcpy(data + done, wave_.samples + position_, static_cast<std::size_t>(n));
        position_ += n;
        done += n;
    }
    return done;
}

QtSoundDevice::QtSoundDevice() = default;
QtSoundDevice::~QtSoundDevice() { stop(); }

void QtSoundDevice::play(const std::span<const std::uint8_t>& image, bool loop) {
    stop();
    const auto wave = parseWave(image);
    if (!wave) return;
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    // No audio output (a server without sound): the game plays on in silence.
    if (device.isNull() || !device.isFormatSupported(wave->format)) return;
    source_ = std::make_unique<SampleSource>(*wave, loop);
    sink_ = std::make_unique<QAudioSink>(device, wave->format);
    sink_->start(source_.get());
    if (sink_->error() != QAudio::NoError) {
        stop();
        return;
    }
    playing_ = &image;
    looping_ = loop;
}

void QtSoundDevice::stop() {
    if (sink_) sink_->stop();
    sink_.reset();
    source_.reset();
    playing_ = nullptr;
}

qint64 QtSoundDevice::playedUs() const { return sink_ ? sink_->processedUSecs() : 0; }

}  // namespace tilvo::qt
