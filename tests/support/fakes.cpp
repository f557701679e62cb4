#include "support/fakes.h"

#include <algorithm>
#include <array>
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

FakeEventPump::Slot& FakeEventPump::slotOf(Timer& timer) {
    for (Slot& s : slots_) {
        if (s.timer == &timer) return s;
    }
    const auto it = std::lower_bound(
        slots_.begin(), slots_.end(), &timer,
        [](const Slot& s, Timer* t) { return std::less<>{}(s.timer, t); });
    return *slots_.insert(it, Slot{&timer});
}

FakeEventPump::Slot* FakeEventPump::scheduledSlot(Timer* timer) {
    for (Slot& s : slots_) {
        if (s.timer == timer) return s.scheduled ? &s : nullptr;
    }
    return nullptr;
}

void FakeEventPump::fire(Slot& slot) {
    slot.due = now_ + slot.timer->interval();
    // A timer whose handler is still running does not tick again inside it.
    if (slot.running) return;
    Timer* timer = slot.timer;
    slot.running = true;
    if (dispatcher_ != nullptr) dispatcher_->dispatch([timer] { timer->tick(); });
    // The handler may have made the pump hear of new timers, which moves the slots.
    for (Slot& s : slots_) {
        if (s.timer == timer) s.running = false;
    }
}

void FakeEventPump::doEvents() {
    ++doEventsCalls;
    deliverQueued();
    // Ticks that are due now; each timer at most once per call, in the order of the slots.
    // The handlers may start and stop timers, so the list is taken first.
    constexpr std::size_t kInline = 32;
    std::array<Timer*, kInline> inlineDue{};
    std::vector<Timer*> manyDue;
    Timer** due = inlineDue.data();
    if (slots_.size() > kInline) {
        manyDue.resize(slots_.size());
        due = manyDue.data();
    }
    std::size_t count = 0;
    for (const Slot& s : slots_) {
        if (s.scheduled && s.due <= now_) due[count++] = s.timer;
    }
    for (std::size_t i = 0; i < count; ++i) {
        Slot* slot = scheduledSlot(due[i]);
        if (slot != nullptr && slot->due <= now_) fire(*slot);
    }
}

void FakeEventPump::sleep(int ms) {
    if (onSleep) onSleep(ms);
    sleptMs += ms;
    now_ += ms;
}

void FakeEventPump::timerChanged(Timer& timer) {
    Slot& slot = slotOf(timer);
    slot.scheduled = timer.enabled();
    if (slot.scheduled) slot.due = now_ + timer.interval();
}

void FakeEventPump::advance(std::int64_t ms) {
    const std::int64_t end = now_ + ms;
    for (;;) {
        deliverQueued();
        Slot* next = nullptr;
        std::int64_t at = end + 1;
        for (Slot& s : slots_) {
            if (s.scheduled && s.due < at && !s.running) {
                at = s.due;
                next = &s;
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
    auto it = values.find(std::tie(app, section, key));
    return it == values.end() ? std::string{} : it->second;
}

void FakeSettingsStore::write(const std::string& app, const std::string& section,
                              const std::string& key, const std::string& value) {
    if (auto it = values.find(std::tie(app, section, key)); it != values.end()) {
        it->second = value;
    } else {
        values.emplace(Key{app, section, key}, value);
    }
    if (recordWrites) writes.push_back({app, section, key, value});
}

bool FakeSettingsStore::flush() {
    ++flushes;
    return !failFlush;
}

std::vector<std::uint8_t> FakeResources::wave(const std::string& name) {
    requested.push_back(name);
    if (missing.contains(name)) return {};
    return std::vector<std::uint8_t>(name.begin(), name.end());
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
