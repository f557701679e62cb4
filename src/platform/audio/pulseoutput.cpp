#include "platform/audio/pulseoutput.h"

#include <pulse/error.h>
#include <pulse/simple.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace tilvo::audio {

namespace {

// What the stream keeps in hand, and the slice the writer hands it at a time.
constexpr int kBufferedMs = 60;
constexpr int kSliceMs = 20;

class Stream {
public:
    // Connects to the server for 16-bit stereo at `rate`; empty, and why, when it cannot.
    bool open(int rate, std::string& why) {
        close();
        pa_sample_spec format{};
        format.format = PA_SAMPLE_S16LE;
        format.rate = static_cast<std::uint32_t>(rate);
        format.channels = 2;
        pa_buffer_attr buffer{};
        buffer.maxlength = static_cast<std::uint32_t>(-1);
        buffer.tlength = static_cast<std::uint32_t>(rate * 4 * kBufferedMs / 1000);
        buffer.prebuf = static_cast<std::uint32_t>(-1);
        buffer.minreq = static_cast<std::uint32_t>(-1);
        buffer.fragsize = static_cast<std::uint32_t>(-1);
        int error = 0;
        stream_ = pa_simple_new(nullptr, "Slots Tilvo", PA_STREAM_PLAYBACK, nullptr, "sounds",
                                &format, nullptr, &buffer, &error);
        if (stream_ == nullptr) {
            why = pa_strerror(error);
            return false;
        }
        rate_ = rate;
        return true;
    }
    void close() {
        if (stream_ != nullptr) pa_simple_free(stream_);
        stream_ = nullptr;
        rate_ = 0;
    }
    ~Stream() { close(); }
    // The rate the stream is open at; 0 while it is closed.
    int rate() const { return rate_; }
    // Drops what the server holds and has not played yet.
    void drop() {
        int error = 0;
        if (stream_ != nullptr) pa_simple_flush(stream_, &error);
    }
    bool write(const std::vector<std::int16_t>& samples, std::size_t frames, std::string& why) {
        int error = 0;
        if (pa_simple_write(stream_, samples.data(), frames * 4, &error) < 0) {
            why = pa_strerror(error);
            return false;
        }
        return true;
    }
    std::int64_t latencyUs() {
        int error = 0;
        const pa_usec_t latency = stream_ != nullptr ? pa_simple_get_latency(stream_, &error) : 0;
        return static_cast<std::int64_t>(latency);
    }

private:
    pa_simple* stream_ = nullptr;
    int rate_ = 0;
};

}  // namespace

PulseOutput::PulseOutput() : writer_([this] { write(); }) {}

PulseOutput::~PulseOutput() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    writer_.join();
}

bool PulseOutput::play(std::span<const std::uint8_t> image, bool loop) {
    const auto wave = parseWave(image);
    ask(wave ? std::optional(Sound{FrameReader(*wave, loop), wave->rate}) : std::nullopt);
    return wave.has_value();
}

void PulseOutput::stop() { ask(std::nullopt); }

void PulseOutput::ask(std::optional<Sound> sound) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        asked_ = std::move(sound);
        ++requests_;
    }
    wake_.notify_all();
}

void PulseOutput::write() {
    Stream stream;
    std::optional<Sound> sound;
    std::uint64_t seen = 0;
    std::int64_t writtenFrames = 0;
    bool paddedEnd = false;
    bool toldFailure = false;
    std::vector<std::int16_t> slice;
    for (;;) {
        bool fresh = false;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // Nothing to write: sleep until a request comes, at no cost to the machine.
            if (!sound) wake_.wait(lock, [&] { return quit_ || requests_ != seen; });
            if (quit_) break;
            if (requests_ != seen) {
                seen = requests_;
                sound = std::exchange(asked_, std::nullopt);
                fresh = true;
            }
        }
        if (fresh) {
            stream.drop();  // the sound before is cut here, not after what the server holds
            writtenFrames = 0;
            paddedEnd = false;
            playedUs_ = 0;
        }
        if (!sound) continue;
        if (stream.rate() != sound->rate) {
            std::string why;
            if (!stream.open(sound->rate, why)) {
                if (!std::exchange(toldFailure, true))
                    std::fprintf(stderr, "slots-tilvo: no sound: %s\n", why.c_str());
                sound.reset();
                continue;
            }
        }
        const std::size_t sliceFrames = static_cast<std::size_t>(sound->rate * kSliceMs / 1000);
        slice.assign(sliceFrames * 2, 0);
        std::size_t frames = sound->reader.read(slice);
        if (frames == 0) {
            // A plain sound is over.  A little silence after it lets the server start a sound
            // shorter than what it keeps in hand, and play out the end of a longer one.
            if (std::exchange(paddedEnd, true)) {
                sound.reset();
                continue;
            }
            frames = static_cast<std::size_t>(sound->rate * kBufferedMs / 1000);
            slice.assign(frames * 2, 0);
        }
        std::string why;
        if (!stream.write(slice, frames, why)) {
            if (!std::exchange(toldFailure, true))
                std::fprintf(stderr, "slots-tilvo: sound lost: %s\n", why.c_str());
            stream.close();
            sound.reset();
            continue;
        }
        if (!paddedEnd) writtenFrames += static_cast<std::int64_t>(frames);
        const std::int64_t played =
            writtenFrames * 1'000'000 / sound->rate - stream.latencyUs();
        playedUs_ = played > 0 ? played : 0;
    }
    stream.drop();
}

}  // namespace tilvo::audio
