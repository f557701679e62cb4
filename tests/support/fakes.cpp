/*
 * Runs the game's ports without a real system: a pump that fires timer ticks and queued input on a
 * virtual clock, a settings store whose values sit in a flat list, and resources, message boxes
 * and a machine that record what the game asks of them. Timers reach the pump through
 * timerChanged, which keeps one slot per timer. doEvents and advance pick due slots and fire them
 * through the dispatcher. Each fired slot is marked running for the length of its handler, so a
 * handler never ticks its own timer again.
 */
#include "support/fakes.h"

#include <algorithm>
#include <array>

#include "frame/frame.h"

namespace tilvo::test {

// Each event is moved out and popped before it is dispatched, so an event that posts another is
// delivered in the same loop. With no dispatcher set, the events are dropped.
void FakeEventPump::deliverQueued() {
    while (!queue_.empty()) {
        auto event = std::move(queue_.front());
        queue_.pop_front();
        if (dispatcher_ != nullptr) dispatcher_->dispatch(event);
    }
}

// A known timer is found by a linear scan. A new one is inserted at its address order, using
// std::less for a total order on pointers. The insertion can move every slot, so insertions_ is
// counted for fire to notice.
FakeEventPump::Slot& FakeEventPump::slotOf(Timer& timer) {
    for (Slot& s : slots_) {
        if (s.timer == &timer) return s;
    }
    const auto it = std::lower_bound(
        slots_.begin(), slots_.end(), &timer,
        [](const Slot& s, Timer* t) { return std::less<>{}(s.timer, t); });
    ++insertions_;
    return *slots_.insert(it, Slot{&timer});
}

// Null both for a timer the pump never heard of and for one that is stopped.
FakeEventPump::Slot* FakeEventPump::scheduledSlot(Timer* timer) {
    for (Slot& s : slots_) {
        if (s.timer == timer) return s.scheduled ? &s : nullptr;
    }
    return nullptr;
}

void FakeEventPump::fire(Slot& slot) {
    // The next due time is set even when the tick is skipped, so a tick during its own handler is
    // dropped, not delayed: interval 100 at now 250 gives due 350.
    slot.due = now_ + slot.timer->interval();
    // A timer whose handler is still running does not tick again inside it.
    if (slot.running) return;
    Timer* timer = slot.timer;
    // The index outlives the reference: if no slot was inserted, slots_[index] is still this
    // timer's slot after the handler.
    const auto index = static_cast<std::size_t>(&slot - slots_.data());
    const int insertions = insertions_;
    slot.running = true;
    if (dispatcher_ != nullptr) dispatcher_->dispatch([timer] { timer->tick(); });
    if (insertions_ == insertions) {
        slots_[index].running = false;
        return;
    }
    // The handler made the pump hear of new timers, which moved the slots.
    for (Slot& s : slots_) {
        if (s.timer == timer) s.running = false;
    }
}

void FakeEventPump::doEvents() {
    ++doEventsCalls;
    if (onDoEvents) onDoEvents(doEventsCalls);
    deliverQueued();
    // Ticks that are due now; each timer at most once per call, in the order of the slots.
    // The handlers may start and stop timers, so the list is taken first.
    constexpr std::size_t kInline = 32;
    std::array<Timer*, kInline> inlineDue;  // NOLINT: only the first `count` are read
    std::vector<Timer*> manyDue;
    Timer** due = inlineDue.data();
    // Past 32 slots the due list goes on the heap, sized to the slot count, which bounds count.
    if (slots_.size() > kInline) {
        manyDue.resize(slots_.size());
        due = manyDue.data();
    }
    std::size_t count = 0;
    for (const Slot& s : slots_) {
        if (s.scheduled && s.due <= now_) due[count++] = s.timer;
    }
    for (std::size_t i = 0; i < count; ++i) {
        // Looked up again because an earlier handler may have stopped or restarted this timer, or
        // moved the slots.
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
    // A stopped timer keeps its slot; starting it again counts its interval from now.
    slot.scheduled = timer.enabled();
    if (slot.scheduled) slot.due = now_ + timer.interval();
}

void FakeEventPump::advance(std::int64_t ms) {
    const std::int64_t end = now_ + ms;
    for (;;) {
        deliverQueued();
        Slot* next = nullptr;
        // Starting past end leaves only ticks due by end. The strict < picks the first slot among
        // equal due times, and running slots are passed over.
        std::int64_t at = end + 1;
        for (Slot& s : slots_) {
            if (s.scheduled && s.due < at && !s.running) {
                at = s.due;
                next = &s;
            }
        }
        if (next == nullptr || at > end || quitRequested) break;
        // The clock never goes back, for instance for a tick a handler's sleep already left
        // overdue.
        now_ = std::max(now_, at);
        fire(*next);
    }
    // The clock reaches end even after a quit or when no tick is left.
    now_ = std::max(now_, end);
}

std::size_t FakeValues::indexOf(std::string_view app, std::string_view section,
                                std::string_view key) const {
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Wraps around the list: with 5 entries, next_ 3 and i 3, it checks entry 1.
        const std::size_t at = next_ + i < n ? next_ + i : next_ + i - n;
        const Key& k = entries_[at].first;
        if (std::get<2>(k) == key && std::get<1>(k) == section && std::get<0>(k) == app) {
            // The next look-up starts just after this match, wrapping to 0 after the last entry.
            next_ = at + 1 == n ? 0 : at + 1;
            return at;
        }
    }
    return kNone;
}

const std::string* FakeValues::lookup(std::string_view app, std::string_view section,
                                      std::string_view key) const {
    const std::size_t at = indexOf(app, section, key);
    return at == kNone ? nullptr : &entries_[at].second;
}

std::string& FakeValues::at(std::string_view app, std::string_view section,
                            std::string_view key) {
    if (const std::size_t i = indexOf(app, section, key); i != kNone) return entries_[i].second;
    // A new key goes at the end; the next look-up's start is unchanged.
    entries_.push_back({Key{app, section, key}, std::string{}});
    return entries_.back().second;
}

std::string& FakeValues::operator[](const Key& key) {
    return at(std::get<0>(key), std::get<1>(key), std::get<2>(key));
}

FakeValues::iterator FakeValues::find(const Key& key) {
    const std::size_t i = indexOf(std::get<0>(key), std::get<1>(key), std::get<2>(key));
    return i == kNone ? entries_.end() : entries_.begin() + static_cast<std::ptrdiff_t>(i);
}

FakeValues::const_iterator FakeValues::find(const Key& key) const {
    const std::size_t i = indexOf(std::get<0>(key), std::get<1>(key), std::get<2>(key));
    return i == kNone ? entries_.cend() : entries_.cbegin() + static_cast<std::ptrdiff_t>(i);
}

std::string FakeSettingsStore::read(const std::string& app, const std::string& section,
                                    const std::string& key) {
    const std::string* value = values.lookup(app, section, key);
    return value == nullptr ? std::string{} : *value;
}

void FakeSettingsStore::write(const std::string& app, const std::string& section,
                              const std::string& key, const std::string& value) {
    values.at(app, section, key) = value;
    if (recordWrites) writes.push_back({app, section, key, value});
}

bool FakeSettingsStore::flush() {
    ++flushes;
    if (onFlush) onFlush();
    return !failFlush;
}

std::span<const std::uint8_t> FakeResources::wave(const std::string& name) {
    requested.push_back(name);
    if (missing.contains(name)) return {};
    // The image is built from the name's characters only on the first request, so repeated
    // requests return the same bytes.
    return images_.try_emplace(name, name.begin(), name.end()).first->second;
}

MessageAnswer FakeMessageBoxes::show(const std::string& title, const std::string& text,
                                     MessageIcon icon, MessageButtons buttons) {
    shown.push_back({title, text, icon, buttons});
    dismissed = false;
    if (whileShown) whileShown();
    // A dismissed message leaves the scripted answers untouched and falls back to Ok or No.
    if (!dismissed && !answers.empty()) {
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    }
    return buttons == MessageButtons::Ok ? MessageAnswer::Ok : MessageAnswer::No;
}

void FakeMachine::start() { run([this] { frame::Form_Load(game); }); }

void FakeMachine::storeProfile(int slot, const std::map<std::string, std::string>& values) {
    for (const auto& [key, value] : values)
        settings.values[{frame::kProfileApp, "player" + std::to_string(slot), key}] = value;
}

std::string FakeMachine::stored(const std::string& section, const std::string& key) const {
    auto it = settings.values.find({frame::kProfileApp, section, key});
    // "<missing>" tells an absent key apart from an empty stored value.
    return it == settings.values.end() ? std::string{"<missing>"} : it->second;
}

}  // namespace tilvo::test
