#include "platform/qt/qteventpump.h"

#include <QApplication>
#include <QDateTime>
#include <QWidget>
#include <chrono>
#include <thread>

namespace tilvo::qt {

QtEventPump::QtEventPump() { clock_.start(); }

void QtEventPump::run(const std::function<void()>& handler) {
    if (quitting_) return;
    if (dispatcher_ != nullptr) {
        dispatcher_->dispatch(handler);
    } else if (handler) {
        handler();
    }
    endFrames();
    syncViews();
}

void QtEventPump::doEvents() {
    endFrames();
    syncViews();
    ++marks_.passes;
    // Nothing that processEvents runs may throw past it (the game's handlers catch their own
    // end at their dispatch), so the count needs no guard.
    ++marks_.inPass;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    --marks_.inPass;
}

void QtEventPump::redraw() {
    syncViews();
    // Paint the parts that changed now, without handling any other event.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible()) QCoreApplication::sendPostedEvents(w, QEvent::UpdateRequest);
    }
}

void QtEventPump::sleep(int ms) {
    // Paint what the game shows now, then let the rest of the time pass with nothing handled:
    // the drawing is part of the wait, so an animation keeps its pace.  The frames of an
    // animation sleep one after another; each one's deadline counts on from the one before,
    // so the time each wake-up comes late does not add up over the frames.  A frame that
    // finds its predecessor's deadline long past (the game worked in between) starts afresh.
    using namespace std::chrono;
    constexpr auto kFreshStart = milliseconds(200);
    ++marks_.sleeps;
    const auto now = steady_clock::now();
    const bool follows = chained_ && now - deadline_ < kFreshStart;
    deadline_ = (follows ? deadline_ : now) + milliseconds(ms);
    chained_ = true;
    redraw();
    std::this_thread::sleep_until(deadline_);
    if (lateness_ != nullptr)
        lateness_->push_back(duration_cast<nanoseconds>(steady_clock::now() - deadline_));
    if (sleeps_ != nullptr) sleeps_->push_back({now, steady_clock::now()});
}

bool QtEventPump::otherTimerDue(const Timer* self) const {
    for (const auto& [timer, qtimer] : timers_) {
        if (timer != self && qtimer->isActive() && qtimer->remainingTime() == 0) return true;
    }
    return false;
}

void QtEventPump::post(std::function<void()> handler) {
    QTimer::singleShot(0, this, [this, h = std::move(handler)] { run(h); });
}

std::int64_t QtEventPump::now() { return clock_.elapsed(); }

std::int64_t QtEventPump::wallSeconds() { return QDateTime::currentSecsSinceEpoch(); }

void QtEventPump::quit() {
    quitting_ = true;
    for (auto& [timer, qtimer] : timers_) qtimer->stop();
    QCoreApplication::exit(0);
}

void QtEventPump::timerChanged(Timer& timer) {
    auto& slot = timers_[&timer];
    if (!slot) {
        slot = std::make_unique<QTimer>();
        // Coarse timers of one interval fall due together, so the game's timers that run side
        // by side (a blink, the tick counter, the request wait) wake the program once.
        slot->setTimerType(Qt::CoarseTimer);
        QObject::connect(slot.get(), &QTimer::timeout, this, [this, t = &timer] {
            // A tick that was already queued when its timer was switched off is dropped.
            if (t->enabled() && !quitting_) {
                if (dispatcher_ != nullptr) {
                    dispatcher_->dispatch([t] { t->tick(); });
                } else {
                    t->tick();
                }
                endFrames();
            }
            // The ticks that fall due together are shown by one sync, after the last of them.
            if (!quitting_ && !otherTimerDue(t)) syncViews();
        });
    }
    if (timer.enabled() && !quitting_) {
        slot->start(timer.interval());
    } else {
        slot->stop();
    }
}

}  // namespace tilvo::qt
