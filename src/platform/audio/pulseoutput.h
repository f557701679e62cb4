// The audio output on the sound server (PulseAudio, or PipeWire speaking its protocol).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/audio/audiooutput.h"
#include "platform/audio/wave.h"

namespace tilvo::audio {

// One stream to the server, kept from sound to sound and fed by a writer thread of its own in
// slices of a fiftieth of a second: a new sound drops what the stream holds of the one before
// and starts at once, and a stop ends the sound at once.  The stream keeps little in hand, so a
// reel's stop is heard as the reel rests.  An underrun (a busy machine) only delays what
// follows; the writer goes on.
class PulseOutput final : public AudioOutput {
public:
    PulseOutput();
    ~PulseOutput() override;
    bool play(std::span<const std::uint8_t> image, bool loop) override;
    void stop() override;
    std::int64_t playedUs() const override { return playedUs_; }

private:
    struct Sound {
        FrameReader reader;
        int rate = 0;
    };
    // Leaves the newest request (a sound, or none for a stop) for the writer and wakes it.
    void ask(std::optional<Sound> sound);
    void write();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<Sound> asked_;  // the newest request: a sound, or none for a stop
    std::uint64_t requests_ = 0;
    bool quit_ = false;
    std::atomic<std::int64_t> playedUs_{0};
    std::thread writer_;
};

}  // namespace tilvo::audio
