// The game's sound port with what the audio output reports of itself.
#pragma once

#include <QtGlobal>
#include <cstdint>
#include <span>

#include "platform/ports.h"

namespace tilvo::qt {

class AudioOutput : public SoundDevice {
public:
    // What the device does: the image last handed to the audio output and not stopped since
    // (null after a stop, and always when there is no output), whether it loops, and how many
    // microseconds of it the output has played.
    virtual const std::span<const std::uint8_t>* playing() const = 0;
    virtual bool looping() const = 0;
    virtual qint64 playedUs() const = 0;
};

}  // namespace tilvo::qt
