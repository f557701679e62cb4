// The audio output that the sound module makes, as the game's sound port drives it.
#pragma once

#include <cstdint>
#include <span>

namespace tilvo::audio {

// One sound at a time.  play and stop hand the request over and return at once, whatever the
// sound server does: the output plays from a thread of its own, so the game's thread may ask
// for a sound in the middle of the reels' animation and the sound plays on while it sleeps.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // Cuts what plays and starts the image, from the start again at its end when it loops.
    // False when the image is not a WAVE image the output knows; nothing plays then.  The
    // bytes stay alive and unchanged for the life of the program.
    virtual bool play(std::span<const std::uint8_t> image, bool loop) = 0;
    virtual void stop() = 0;
    // How many microseconds of the sound that plays the listener has heard; 0 after a stop.
    // It may wait for the output's answer (for tests; the game never asks).
    virtual std::int64_t playedUs() const = 0;
};

// What the module exports.  The program loads a module only when it answers this version, so
// a module built for another layout of these classes is never called.
inline constexpr int kAudioInterfaceVersion = 4;
extern "C" {
using AudioInterfaceVersion = int (*)();
using MakeAudioOutput = AudioOutput* (*)();
}
inline constexpr const char* kAudioInterfaceVersionSymbol = "tilvo_audio_interface_version";
inline constexpr const char* kMakeAudioOutputSymbol = "tilvo_make_audio_output";

}  // namespace tilvo::audio
