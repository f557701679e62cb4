// The audio output on the sound server (PulseAudio, or PipeWire speaking its protocol).
#pragma once

#include "platform/audio/audiooutput.h"

namespace tilvo::audio {

// One stream to the server in one format, opened at the first sound and kept from sound to
// sound, driven by the client library's own thread, which alone takes the requests: play and
// stop leave the newest one for it and return.  Nothing here waits for the server:
//   - a new sound cuts the one before and is handed to the server in large pieces, so it plays
//     whole however busy the machine is; every sound is converted to the stream's format as it
//     is written;
//   - a sound that cannot start within a fifth of a second of its request (a server that does
//     not answer) is dropped, never played late;
//   - while nothing plays the stream is corked, so neither the server nor the game wakes;
//   - a server lost or restarted is found again at the next sound;
//   - at the end, a server that does not let go within about a second is left behind.
class PulseOutput final : public AudioOutput {
public:
    // The stream's one format: 16-bit stereo at this rate.
    static constexpr int kRate = 44100;

    PulseOutput();
    ~PulseOutput() override;
    PulseOutput(const PulseOutput&) = delete;
    PulseOutput& operator=(const PulseOutput&) = delete;

    bool play(std::span<const std::uint8_t> image, bool loop) override;
    void stop() override;
    // Asks the server how far it is, waiting up to two seconds for its answer (for tests; the
    // game never asks).
    std::int64_t playedUs() const override;

private:
    struct Link;
    Link* link_;  // owned, but left behind with the library's thread when the server hangs on
};

}  // namespace tilvo::audio
