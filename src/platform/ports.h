// The game's view of the operating system: small interfaces that the real Qt layer and the
// test fakes implement.  Nothing in the game core talks to the system any other way.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "machine/timer.h"

namespace tilvo {

// The per-user settings store: text values by application, section and key.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // A value that does not exist reads as the empty text.
    virtual std::string read(const std::string& app, const std::string& section,
                             const std::string& key) = 0;
    virtual void write(const std::string& app, const std::string& section,
                       const std::string& key, const std::string& value) = 0;
    // Puts every write so far on disk; false when that failed.
    virtual bool flush() = 0;
    // After a flush that failed: the file it could not write and the system's reason.
    struct Failure {
        std::string file;
        std::string reason;
    };
    virtual Failure lastFailure() = 0;
    // An application's file holds a value the game cannot read, which a save would replace:
    // the file as it is now is kept (a copy beside it) before anything is written over it.
    virtual void keepCopyBeforeWriting(const std::string& app) = 0;
};

// The bytes of the program's named sound resources.
class Resources {
public:
    virtual ~Resources() = default;
    // The resource's bytes where they are kept, alive and unchanged for the life of the
    // program; empty when there is no such resource.
    virtual std::span<const std::uint8_t> wave(const std::string& name) = 0;
};

// The audio back end: one sound at a time, each new one cutting the one that plays.
class SoundDevice {
public:
    virtual ~SoundDevice() = default;
    // Plays a complete RIFF WAVE image asynchronously, without waiting and without letting any
    // of the game's events run.  The bytes stay alive and unchanged for the life of the
    // program; the device keeps where they are, not the caller's span.  An image the device
    // cannot play plays nothing.
    virtual void play(std::span<const std::uint8_t> image, bool loop) = 0;
    // Cuts the sound that plays at once; likewise without waiting.
    virtual void stop() = 0;
};

// The screen the game runs on.
class Screen {
public:
    virtual ~Screen() = default;
    // The desktop's effective horizontal dots per inch.
    virtual int horizontalDpi() = 0;
    // The screen's size in pixels.
    virtual int widthPx() = 0;
    virtual int heightPx() = 0;
};

// The display mode: a temporary switch to a size, and back to the default.
class DisplayMode {
public:
    virtual ~DisplayMode() = default;
    // A size the display cannot take leaves it as it is.
    virtual void change(int widthPx, int heightPx) = 0;
    // Back to the mode that was in force before the first change; nothing when there was none.
    virtual void restoreDefault() = 0;
};

// One running machine per player store: two copies on the same store would each save their
// own credit over the other's.
class InstanceLock {
public:
    enum class Outcome {
        Taken,          // this copy holds the store until the program ends
        HeldElsewhere,  // another copy that is still running holds it
        Unavailable,    // no lock can be had at all (no folder can be made for the store)
    };
    virtual ~InstanceLock() = default;
    // A lock that no running copy holds is taken, whatever a copy that was killed left in
    // its place; a live holder never is.
    virtual Outcome take() = 0;
    // After Unavailable: why, in a few words (the folder and the system's reason).
    virtual std::string problem() = 0;
    // One line for the player's terminal (standard error).
    virtual void report(const std::string& line) = 0;
};

// Opens a link with the system's default handler.
class LinkOpener {
public:
    virtual ~LinkOpener() = default;
    // 0 when the link was handed over; otherwise the number of the system's error.
    virtual int open(const std::string& link) = 0;
};

enum class MessageIcon { None, Information, Critical };
enum class MessageButtons { Ok, YesNo };
enum class MessageAnswer { Ok, Yes, No };

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // Shows a modal message and returns the button the player pressed.
    virtual MessageAnswer show(const std::string& title, const std::string& text, MessageIcon icon,
                               MessageButtons buttons) = 0;
    // Answers the message that waits for the player, if one does, as its close button or Esc
    // would: OK, or No, the answer that changes nothing.  Its show() then returns that answer.
    virtual void dismiss() = 0;
    // Says a message once more as one line on standard error, where a launcher or a script
    // that started the program reads it.
    virtual void writeLine(const std::string& line) = 0;
};

// The random source of every draw of the game.
class Random {
public:
    virtual ~Random() = default;
    // A whole number from 1 to n, each equally likely and independent of every earlier draw.
    virtual int draw(int n) = 0;
};

// Runs a handler that the event loop starts; the game catches the end of the program there.
class Dispatcher {
public:
    virtual ~Dispatcher() = default;
    virtual void dispatch(const std::function<void()>& handler) = 0;
};

// Time and pending events.  The game runs on one thread: a long handler either pumps pending
// events (timer ticks, clicks, keys) or sleeps with nothing handled.
class EventPump : public TimerHost {
public:
    // Runs what is due now (timer ticks, queued clicks and keys), then returns.
    virtual void doEvents() = 0;
    // Lets ms pass with nothing handled; the windows show the current state first.
    virtual void sleep(int ms) = 0;
    // Shows the current state at once, handling nothing.
    virtual void redraw() = 0;
    // Milliseconds on a clock that never goes back.
    virtual std::int64_t now() = 0;
    // The wall clock in whole seconds, for the waits the game measures in seconds.
    virtual std::int64_t wallSeconds() = 0;
    // The program ends: no further event is delivered.
    virtual void quit() = 0;
    // Queues a handler to run from the event loop once the running handlers let events run.
    virtual void post(std::function<void()> handler) = 0;
    // Timer ticks and queued input are handed to this, which runs them.
    virtual void setDispatcher(Dispatcher* dispatcher) = 0;
};

}  // namespace tilvo
