// The running machine: the shared state together with the ports it reaches the system through.
#pragma once

#include <functional>
#include <vector>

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
    // A failed save has been shown to the player in this run; later ones are not.  A fact of
    // the run, not of the machine: it outlives a player's globals put back at the start-up.
    bool saveFailureShown = false;
    // The program's exit status: 0, or 1 once it has refused to run.
    int exitStatus() const { return exitStatus_; }

    // While set, the machine plays without being seen or heard: no sound, no pause, no
    // redraw, and no pending event is handled.  A feature still owed at the close is played
    // out this way.
    bool quiet = false;

    // Runs a handler that the event loop starts (a click, a key, a timer tick, a close
    // request).  The end of the program unwinds to here.
    void dispatch(const std::function<void()>& handler) override;

    // A click of the player: it reaches the handler only on a visible, enabled control of an
    // enabled window.
    void playerClick(const Control& control);
    // The same for a control of a side window, which takes clicks while it is open.
    void playerClick(const Window& window, const Control& control);
    void playerMenu(const MenuEntry& entry);
    // A character key typed to the main window, taken only while its key preview is on.
    void playerKey(int key);
    // The player closes the main window.
    void playerClose();
    // The system asks the program to end (a logout or a shutdown, Ctrl+C): the machine closes
    // as through its close box.  A message that waits for its answer is answered first as its
    // close button would, and the machine closes as soon as that message has gone, before the
    // handler that showed it goes on.
    void systemClose();

    // Shows a message of the running machine and returns the player's answer.  A close the
    // system asked for while it waited closes the machine then, ending the handler here.
    MessageAnswer message(const std::string& title, const std::string& text, MessageIcon icon,
                          MessageButtons buttons);

    // While one of these lives, the player's input (clicks, menu choices, keys, a close
    // request) is held back: a handler that must run to its end undisturbed, such as a card
    // bet being settled, lets events run without taking a click inside itself.  When the last
    // one ends, the held input goes back to the event loop in the order it came, and each
    // piece is judged then, as if it had only just arrived (a button must still be visible
    // and enabled).
    class InputHold {
    public:
        explicit InputHold(Game& game);
        ~InputHold();
        InputHold(const InputHold&) = delete;
        InputHold& operator=(const InputHold&) = delete;

    private:
        Game& game_;
    };

    // Runs `work` once the handler that runs now has returned, and every handler it was
    // started inside: never inside a spin's waits or a card's reveal.  At once when no handler
    // runs; never once the program has ended.
    void afterHandler(std::function<void()> work);

    // Handles pending events; when one of them ended the program, this handler ends too.
    void doEvents();
    // Lets ms pass with nothing handled.
    void sleep(int ms);
    // Shows the current state at once.
    void redraw();

    [[noreturn]] void endProgram();
    // Ends the program at its start because it cannot play here, once the player has read
    // why in a message (or the system has asked the program to end while it waited), with a
    // failure status, so that a launcher or a script that started it sees it did not run.
    [[noreturn]] void refuseToRun(const std::string& title, const std::string& text);

private:
    // Holds a piece of the player's input while input is held (true), to be run again later;
    // false when it may be handled now.
    bool holdInput(const std::function<void()>& input);
    MessageAnswer showMessage(const std::string& title, const std::string& text, MessageIcon icon,
                              MessageButtons buttons);

    bool ended_ = false;
    int running_ = 0;  // handlers on the stack, started by dispatch
    std::vector<std::function<void()>> afterHandler_;
    int exitStatus_ = 0;
    int inputHolds_ = 0;
    int messagesWaiting_ = 0;
    bool closeAfterMessage_ = false;  // the system asked for the close while a message waited
    std::vector<std::function<void()>> heldInput_;
};

}  // namespace tilvo
