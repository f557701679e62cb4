// The event pump on Qt's event loop: timers are QTimers, pending events are Qt's.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/ports.h"

namespace tilvo::qt {

class QtEventPump final : public QObject, public EventPump {
    Q_OBJECT
public:
    QtEventPump();

    // Brings the windows up to date with the game state; called at every point where the game
    // lets events run or time pass, and after every handler.
    void setSync(std::function<void()> sync) { sync_ = std::move(sync); }
    void syncViews() {
        if (sync_) sync_();
    }

    void doEvents() override;
    void sleep(int ms) override;
    void redraw() override;
    std::int64_t now() override;
    std::int64_t wallSeconds() override;
    void quit() override;
    void setDispatcher(Dispatcher* dispatcher) override { dispatcher_ = dispatcher; }
    void post(std::function<void()> handler) override;
    void timerChanged(Timer& timer) override;

    // Runs a handler from the event loop and redraws the windows after it.
    void run(const std::function<void()>& handler);

    // Each sleep from now on adds how late it woke after its deadline to `into` (none when
    // null).  For the animation benchmark.
    void recordLateness(std::vector<std::chrono::nanoseconds>* into) { lateness_ = into; }

    // Marks of the game's own waits, so a test can tell when something was handled by what
    // the game was doing rather than by a clock: how many passes of pending events the game
    // has let run, how many sleeps it has begun, and how many passes run now (a handler that
    // one pass runs may let events run again).  Counted always; they cost an increment.
    struct Marks {
        std::uint64_t passes = 0;
        std::uint64_t sleeps = 0;
        int inPass = 0;
    };
    const Marks& marks() const { return marks_; }
    // Each sleep from now on adds when it began and when it ended to `into` (none when null),
    // so a test knows the moments of the game's frames, such as a reel coming to rest.
    struct SleepSpan {
        std::chrono::steady_clock::time_point from;
        std::chrono::steady_clock::time_point to;
    };
    void recordSleeps(std::vector<SleepSpan>* into) { sleeps_ = into; }

private:
    // Ends a run of frames: the next sleep counts from the moment it is asked for.
    void endFrames() { chained_ = false; }
    // Whether a timer other than `self` is due now, so its tick follows in this same pass.
    bool otherTimerDue(const Timer* self) const;

    std::map<Timer*, std::unique_ptr<QTimer>> timers_;
    std::function<void()> sync_;
    Dispatcher* dispatcher_ = nullptr;
    QElapsedTimer clock_;
    bool quitting_ = false;
    // The deadline of the last sleep, while sleeps follow one another with only the game's own
    // work between them.
    bool chained_ = false;
    std::chrono::steady_clock::time_point deadline_;
    std::vector<std::chrono::nanoseconds>* lateness_ = nullptr;
    Marks marks_;
    std::vector<SleepSpan>* sleeps_ = nullptr;
};

}  // namespace tilvo::qt
