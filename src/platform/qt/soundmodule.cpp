// The audio output as a module of its own: Qt Multimedia and the sound server's libraries it
// brings are loaded only once the window is up (see lazysound.h).
#include "platform/qt/lazysound.h"
#include "platform/qt/qtsound.h"

extern "C" Q_DECL_EXPORT tilvo::qt::AudioOutput* tilvo_make_audio_output() {
    return new tilvo::qt::QtSoundDevice;
}
