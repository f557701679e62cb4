// The audio output as a module of its own: the sound server's libraries are loaded only once
// a sound is wanted (see platform/qt/lazysound.h).
#include "platform/audio/pulseoutput.h"

#define TILVO_EXPORT extern "C" __attribute__((visibility("default")))

TILVO_EXPORT int tilvo_audio_interface_version() { return tilvo::audio::kAudioInterfaceVersion; }

TILVO_EXPORT tilvo::audio::AudioOutput* tilvo_make_audio_output() {
    return new tilvo::audio::PulseOutput;
}
