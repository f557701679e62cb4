// A timer of the main window: an interval, an enabled flag and a tick handler.  Enabling or
// disabling one tells its host (the event pump), which schedules the ticks.
#pragma once

#include <functional>
#include <string>

namespace tilvo {

class Timer;

class TimerHost {
public:
    virtual ~TimerHost() = default;
    // Called whenever a timer is switched on or off; a switched-on timer's first tick falls one
    // interval after this call.
    virtual void timerChanged(Timer& timer) = 0;
};

class Timer {
public:
    Timer(std::string name, int intervalMs) : name_(std::move(name)), interval_(intervalMs) {}
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    const std::string& name() const { return name_; }
    int interval() const { return interval_; }
    bool enabled() const { return enabled_; }

    // Switching on a running timer, or off a stopped one, changes nothing.
    void setEnabled(bool on) {
        if (on == enabled_) return;
        enabled_ = on;
        if (host_ != nullptr) host_->timerChanged(*this);
    }

    void attach(TimerHost* host) { host_ = host; }

    void tick() const {
        if (onTick) onTick();
    }

    std::function<void()> onTick;

private:
    std::string name_;
    int interval_;
    bool enabled_ = false;
    TimerHost* host_ = nullptr;
};

}  // namespace tilvo
