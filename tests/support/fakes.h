// Fake ports for the tests: a virtual clock, an in-memory settings store, a recording sound
// device and scripted message boxes.  The whole machine runs on them headless.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <ostream>
#include <span>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "app/chosendraws.h"
#include "machine/game.h"

namespace tilvo::test {

// The event loop on a virtual clock: nothing happens until the test lets time pass.
class FakeEventPump final : public EventPump {
public:
    void doEvents() override;
    void sleep(int ms) override;
    void redraw() override { ++redraws; }
    std::int64_t now() override { return now_; }
    std::int64_t wallSeconds() override { return kEpoch + now_ / 1000; }
    void quit() override { quitRequested = true; }
    void setDispatcher(Dispatcher* dispatcher) override { dispatcher_ = dispatcher; }
    void timerChanged(Timer& timer) override;

    // Lets ms pass, firing due timer ticks in time order and delivering queued input.
    void advance(std::int64_t ms);
    // Queues input (a click, a key) for the next point where events are handled.
    void post(std::function<void()> event) override { queue_.push_back(std::move(event)); }

    bool quitRequested = false;
    std::int64_t sleptMs = 0;
    // Called at every sleep with its length, before the clock moves: a frame of an animation.
    std::function<void(int ms)> onSleep;
    int doEventsCalls = 0;
    // Called at every doEvents with its number, before anything is delivered: the player's
    // input that a handler's event point would take.
    std::function<void(int call)> onDoEvents;
    int redraws = 0;

private:
    static constexpr std::int64_t kEpoch = 1'700'000'000;
    // One timer the pump has heard of.  Slots are kept in the order of the timers' addresses
    // (the order in which ticks due at the same moment fire) and never removed: a stopped timer
    // only loses its due time.  A dozen timers fit in a few cache lines, and nothing is
    // allocated while the game runs.
    struct Slot {
        Timer* timer = nullptr;
        std::int64_t due = 0;
        bool scheduled = false;
        bool running = false;  // its handler is on the stack
    };
    void deliverQueued();
    void fire(Slot& slot);
    Slot& slotOf(Timer& timer);
    Slot* scheduledSlot(Timer* timer);
    std::int64_t now_ = 0;
    std::vector<Slot> slots_;
    int insertions_ = 0;  // slots move only when a new timer is heard of
    std::deque<std::function<void()>> queue_;
    Dispatcher* dispatcher_ = nullptr;
};

// The values of the fake store in a flat list.  A save writes the same dozen keys in the same
// order every time, so a look-up starts where the previous one matched and mostly finds its
// key at the first try.
class FakeValues {
public:
    using Key = std::tuple<std::string, std::string, std::string>;
    using Entry = std::pair<Key, std::string>;
    using iterator = std::vector<Entry>::iterator;
    using const_iterator = std::vector<Entry>::const_iterator;

    // The value under the key, made empty if there was none.
    std::string& operator[](const Key& key);
    iterator find(const Key& key);
    const_iterator find(const Key& key) const;
    // The value under the three parts, or null.
    const std::string* lookup(std::string_view app, std::string_view section,
                              std::string_view key) const;
    // The value under the three parts, made empty if there was none.
    std::string& at(std::string_view app, std::string_view section, std::string_view key);

    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::size_t indexOf(std::string_view app, std::string_view section,
                        std::string_view key) const;
    std::vector<Entry> entries_;
    mutable std::size_t next_ = 0;  // where the next look-up starts
};

class FakeSettingsStore final : public SettingsStore {
public:
    using Key = FakeValues::Key;
    struct Write {
        std::string app, section, key, value;
        bool operator==(const Write&) const = default;
    };

    std::string read(const std::string& app, const std::string& section,
                     const std::string& key) override;
    void write(const std::string& app, const std::string& section, const std::string& key,
               const std::string& value) override;
    bool flush() override;
    Failure lastFailure() override { return failure; }
    void keepCopyBeforeWriting(const std::string& app) override { keptCopies.push_back(app); }

    FakeValues values;
    // Every write in order, for the tests of what is saved when; a long session that only needs
    // the values switches the record off.
    std::vector<Write> writes;
    bool recordWrites = true;
    int flushes = 0;
    bool failFlush = false;
    Failure failure{"/home/skipper/.config/SlotsTilvo/sailing.conf", "No space left on device"};
    // The applications whose file is to be kept before it is written, in the order asked.
    std::vector<std::string> keptCopies;
    std::function<void()> onFlush;  // runs at every flush: what a killed program would leave
};

class FakeResources final : public Resources {
public:
    // Every name gets a small distinct image, unless listed as missing.
    std::span<const std::uint8_t> wave(const std::string& name) override;
    std::set<std::string> missing;
    std::vector<std::string> requested;

private:
    std::map<std::string, std::vector<std::uint8_t>> images_;
};

// A sound as a device keeps it: where its bytes lie and how many, by value.  It is the sound of
// a bank's buffer when it holds that buffer's bytes, and nothing when it holds none.
struct Heard {
    std::span<const std::uint8_t> bytes;
    bool operator==(const std::span<const std::uint8_t>* buffer) const {
        if (buffer == nullptr) return bytes.empty();
        return bytes.data() == buffer->data() && bytes.size() == buffer->size();
    }
    bool operator==(std::nullptr_t) const { return bytes.empty(); }
    friend void PrintTo(const Heard& heard, std::ostream* out) {
        *out << "sound of " << heard.bytes.size() << " bytes at "
             << static_cast<const void*>(heard.bytes.data());
    }
};

class RecordingSound final : public SoundDevice {
public:
    struct Event {
        enum Kind { Play, Loop, Stop } kind;
        Heard image;
    };
    void play(std::span<const std::uint8_t> image, bool loop) override {
        events.push_back({loop ? Event::Loop : Event::Play, Heard{image}});
        playing = Heard{image};
        looping = loop;
    }
    void stop() override {
        events.push_back({Event::Stop, Heard{}});
        playing = Heard{};
        looping = false;
    }
    std::vector<Event> events;
    // The one sound that sounds now, as a real device keeps it: each play cuts the one before.
    Heard playing;
    bool looping = false;
};

class FakeScreen final : public Screen {
public:
    int horizontalDpi() override { return dpi; }
    int widthPx() override { return width; }
    int heightPx() override { return height; }
    int dpi = 96;
    int width = 1024;
    int height = 768;
};

class FakeLinkOpener final : public LinkOpener {
public:
    int open(const std::string& link) override {
        opened.push_back(link);
        return error;
    }
    std::vector<std::string> opened;
    int error = 0;  // what the system answers
};

class FakeDisplayMode final : public DisplayMode {
public:
    void change(int w, int h) override { log.push_back("change " + std::to_string(w) + "x" + std::to_string(h)); }
    void restoreDefault() override { log.push_back("restore"); }
    std::vector<std::string> log;
};

class FakeInstanceLock final : public InstanceLock {
public:
    Outcome take() override {
        ++takes;
        return outcome;
    }
    std::string problem() override { return "no access to /store"; }
    void report(const std::string& line) override { reported.push_back(line); }
    Outcome outcome = Outcome::Taken;
    int takes = 0;
    std::vector<std::string> reported;
};

class FakeMessageBoxes final : public MessageBoxes {
public:
    struct Shown {
        std::string title, text;
        MessageIcon icon;
        MessageButtons buttons;
    };
    MessageAnswer show(const std::string& title, const std::string& text, MessageIcon icon,
                       MessageButtons buttons) override;
    void dismiss() override { dismissed = true; }
    void writeLine(const std::string& line) override { lines.push_back(line); }
    std::vector<Shown> shown;
    std::vector<std::string> lines;  // written on standard error
    std::deque<MessageAnswer> answers;  // then Ok / No
    // Runs while a message waits for its answer, as the system's requests do.
    std::function<void()> whileShown;
    // dismiss() answered the message that waited: it returns Ok / No whatever `answers` holds.
    bool dismissed = false;
};

// Every fake port but the random source.
struct FakePorts {
    FakeSettingsStore settings;
    FakeResources resources;
    RecordingSound sound;
    FakeScreen screen;
    FakeDisplayMode display;
    FakeMessageBoxes messages;
    FakeEventPump pump;
    FakeLinkOpener links;
    FakeInstanceLock lock;

    Ports with(Random& random) {
        return Ports{settings, resources, sound, screen, display, messages, pump, random, links,
                     lock};
    }
};

// A whole machine on fake ports that draws from a seeded generator instead of a script.
struct SeededMachine : FakePorts {
    explicit SeededMachine(std::uint32_t seed) : random(seed) {}
    app::ChosenDraws random;
    Game game{with(random)};
};

// A whole machine on fake ports.
struct FakeMachine : FakePorts {
    app::ChosenDraws random;  // the test's draws, then 1 every time
    Game game{with(random)};

    // Runs a handler as the event loop would.
    void run(const std::function<void()>& handler) { game.dispatch(handler); }
    void start();  // the start-up
    void storeProfile(int slot, const std::map<std::string, std::string>& values);
    std::string stored(const std::string& section, const std::string& key) const;
};

}  // namespace tilvo::test
