// The sound bank: every sound is played from where the program's resources keep it.
#include <utility>

#include "frame/frame.h"

namespace tilvo::frame {

namespace {

// The bank in load order: resource name and the buffer it fills.
struct BankEntry {
    const char* resource;
    SoundBuffer SoundBank::*buffer;  // null for the click, which is a global
};

constexpr BankEntry kBank[] = {
    {"RESOURCE_ID_101", &SoundBank::sndwin15},   {"RESOURCE_ID_102", &SoundBank::sndwin100},
    {"RESOURCE_ID_103", &SoundBank::sndwin150},  {"RESOURCE_ID_104", &SoundBank::sndwin700},
    {"RESOURCE_ID_106", &SoundBank::sndwin600},  {"RESOURCE_ID_107", &SoundBank::sndwin60},
    {"RESOURCE_ID_108", &SoundBank::sndwin300},  {"RESOURCE_ID_109", &SoundBank::sndwin900},
    {"RESOURCE_ID_110", &SoundBank::sndwin1500}, {"RESOURCE_ID_111", &SoundBank::sndwin200},
    {"RESOURCE_ID_112", &SoundBank::sndwin400},  {"RESOURCE_ID_113", &SoundBank::sndbigwin},
    {"RESOURCE_ID_114", &SoundBank::sndwin1200}, {"RESOURCE_ID_116", &SoundBank::sndreelstop},
    {"RESOURCE_ID_118", &SoundBank::sndfeature}, {"RESOURCE_ID_119", &SoundBank::sndscatter1},
    {"RESOURCE_ID_120", &SoundBank::sndscatter2}, {"RESOURCE_ID_121", &SoundBank::sndscatter3},
    {"RESOURCE_ID_122", &SoundBank::sndscatter4}, {"RESOURCE_ID_123", &SoundBank::sndscatter5},
    {"RESOURCE_ID_124", nullptr},                {"RESOURCE_ID_125", &SoundBank::sndnomoney},
    {"RESOURCE_ID_117", &SoundBank::sndfreespins},
};

void start(Game& game, const SoundBuffer& sound, bool loop) {
    if (game.g.soundonoff != kTrue || game.quiet) return;
    // An empty buffer has no image to hand over: nothing plays, and the one playing goes on.
    if (sound.empty()) return;
    game.ports.sound.play(sound, loop);
}

}  // namespace

void loadSounds(Game& game) {
    for (const auto& entry : kBank) {
        const SoundBuffer bytes = game.ports.resources.wave(entry.resource);
        if (entry.buffer == nullptr) {
            game.g.sndclick = bytes;
        } else {
            game.f.sounds.*entry.buffer = bytes;
        }
    }
}

void playSound(Game& game, const SoundBuffer& sound) { start(game, sound, false); }

void loopSound(Game& game, const SoundBuffer& sound) { start(game, sound, true); }

void stopSound(Game& game) { game.ports.sound.stop(); }

}  // namespace tilvo::frame
