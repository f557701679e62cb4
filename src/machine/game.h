// The running machine: the shared state together with the ports it reaches the system through.
#pragma once

#include <functional>

#include "machine/sidewindows.h"
#include "machine/state.h"
#include "platform/ports.h"

namespace tilvo {

struct Ports {
    SettingsStore& settings;
    Resources& resources;
    SoundDevice& sound;
    Screen& screen;
    DisplayMode& display;
    MessageBoxes& messages;
    EventPump& pump;
    Random& random;
    LinkOpener& links;
    InstanceLock& lock;
};

// Thrown by endProgram(): the program ends at once, from however deep inside a handler.  It
// unwinds to the event-loop entry that started the handler (Game::dispatch).
struct ProgramEnded {};

class Game : public Dispatcher {
public:
    explicit Game(Ports ports);
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    Ports ports;
    Globals g;
    TilvoFields f;
    TilvoControls tilvo;
    OptionsWindow options;
    AboutWindow about;
    PaysWindow pays;

    bool ended() const { return ended_; }

    // Runs a handler that the event loop starts (a click, a key, a timer tick, a close
    // request).  The end of the program unwinds to here.
    void dispatch(const std::function<void()>& handler) override;

    // A click of the player: it reaches the handler only on a visible, enabled control of an
    // enabled window.
    void playerClick(const Control& control);
    // The same for a control of a side window, which takes clicks while it is open.
    void playerClick(const Window& window, const Control& control);
    void playerMenu(const MenuEntry& entry);

    // Handles pending events; when one of them ended the program, this handler ends too.
    void doEvents();
    // Lets ms pass with nothing handled.
    void sleep(int ms);

    [[noreturn]] void endProgram();

private:
    bool ended_ = false;
};

}  // namespace tilvo
