#include "support/fakes.h"

#include <stdexcept>

#include "frame/frame.h"

namespace tilvo::test {

void FakeEventPump::deliverQueued() {
    while (!queue_.empty()) {
        auto event = std::move(queue_.front());
        queue_.pop_front();
        if (dispatcher_ != nullptr) dispatcher_->dispatch(event);
    }
}

void FakeEventPump::fire(Timer& timer) {
    due_[&timer] = now_ + timer.interval();
    // A timer whose handler is still running does not tick again inside it.
    if (running_.contains(&timer)) return;
    running_.insert(&timer);
    if (dispatcher_ != nullptr) dispatcher_->dispatch([&timer] { timer.tick(); });
    running_.erase(&timer);
}

void FakeEventPump::doEvents() {
    ++doEventsCalls;
    if (onDoEvents) onDoEvents(doEventsCalls);
    deliverQueued();
    // Ticks that are due now; each timer at most once per call.
    std::vector<Timer*> due;
    for (auto& [timer, at] : due_) {
        if (at <= now_) due.push_back(timer);
    }
    for (Timer* timer : due) {
        if (due_.contains(timer) && due_[timer] <= now_) fire(*timer);
    }
}

void FakeEventPump::sleep(int ms) {
    if (onSleep) onSleep(ms);
    sleptMs += ms;
    now_ += ms;
}

void FakeEventPump::timerChanged(Timer& timer) {
    if (timer.enabled()) {
        due_[&timer] = now_ + timer.interval();
    } else {
        due_.erase(&timer);
    }
}

void FakeEventPump::advance(std::int64_t ms) {
    const std::int64_t end = now_ + ms;
    for (;;) {
        deliverQueued();
        Timer* next = nullptr;
        std::int64_t at = end + 1;
        for (auto& [timer, when] : due_) {
            if (when < at && !running_.contains(timer)) {
                at = when;
                next = timer;
            }
        }
        if (next == nullptr || at > end || quitRequested) break;
        now_ = std::max(now_, at);
        fire(*next);
    }
    now_ = std::max(now_, end);
}

std::string FakeSettingsStore::read(const std::string& app, const std::string& section,
                                    const std::string& key) {
    auto it = values.find({app, section, key});
    return it == values.end() ? std::string{} : it->second;
}

void FakeSettingsStore::write(const std::string& app, const std::string& section,
                              const std::string& key, const std::string& value) {
    values[{app, section, key}] = value;
    writes.push_back({app, section, key, value});
}

bool FakeSettingsStore::flush() {
    ++flushes;
    if (onFlush) onFlush();
    return !failFlush;
}

std::span<const std::uint8_t> FakeResources::wave(const std::string& name) {
    requested.push_back(name);
    if (missing.contains(name)) return {};
    return images_.try_emplace(name, name.begin(), name.end()).first->second;
}

MessageAnswer FakeMessageBoxes::show(const std::string& title, const std::string& text,
                                     MessageIcon icon, MessageButtons buttons) {
    shown.push_back({title, text, icon, buttons});
    if (!answers.empty()) {
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    }
    return buttons == MessageButtons::Ok ? MessageAnswer::Ok : MessageAnswer::No;
}

int ScriptedRandom::draw(int n) {
    ranges.push_back(n);
    if (queue.empty()) return 1;
    const int value = queue.front();
    queue.pop_front();
    if (value < 1 || value > n) throw std::logic_error("scripted draw outside 1.." + std::to_string(n));
    return value;
}

int SeededRandom::draw(int n) {
    if (onDraw) onDraw(n);
    return std::uniform_int_distribution<int>(1, n)(engine_);
}

void FakeMachine::start() { run([this] { frame::Form_Load(game); }); }

void FakeMachine::storeProfile(int slot, const std::map<std::string, std::string>& values) {
    for (const auto& [key, value] : values)
        settings.values[{frame::kProfileApp, "player" + std::to_string(slot), key}] = value;
}

std::string FakeMachine::stored(const std::string& section, const std::string& key) const {
    auto it = settings.values.find({frame::kProfileApp, section, key});
    return it == settings.values.end() ? std::string{"<missing>"} : it->second;
}

}  // namespace tilvo::test
