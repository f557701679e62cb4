// An audio module of another interface version, as a module left from an older install would
// be: the program must not call it.
extern "C" __attribute__((visibility("default"))) int tilvo_audio_interface_version() { return 1; }
extern "C" __attribute__((visibility("default"))) void* tilvo_make_audio_output() { return nullptr; }
