#include "platform/audio/pulseoutput.h"

#include <pulse/pulseaudio.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <algorithm>

#include "platform/audio/wave.h"

namespace tilvo::audio {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kFrameBytes = 4;  // 16-bit stereo
// What the stream is handed at a time: seconds, so a busy machine never starves it.
constexpr std::size_t kPieceFrames = 2 * PulseOutput::kRate;
// What a new sound is started with: short, so that making it is quick and the sound starts at
// once; the rest follows as soon as the server has taken it up, long before this has played.
constexpr std::size_t kOpeningFrames = PulseOutput::kRate / 4;
// A sound the server has not taken up this long after it was asked for is dropped: played
// later, it would belong to another moment of the game.
constexpr auto kStartLimit = std::chrono::milliseconds(200);
// How long the end waits for the library's thread to let the server go.
constexpr auto kEndLimit = std::chrono::seconds(1);
constexpr auto kAnswerLimit = std::chrono::seconds(2);
// After this long with nothing to play the stream is closed, and the server sleeps as if the
// game had no sound.
constexpr pa_usec_t kRestUs = 2'000'000;

}  // namespace

struct PulseOutput::Link {
    struct Request {
        std::optional<WaveImage> wave;  // none for a stop
        bool loop = false;
        Clock::time_point asked;
    };

    // Shared with the threads that ask, under `mutex`.
    std::mutex mutex;
    std::condition_variable answered;
    std::optional<Request> asked;  // the newest request, until the library's thread takes it
    bool timingAsked = false;
    std::uint64_t timings = 0;  // answers to timing questions so far
    bool quit = false;
    bool ended = false;  // the library's thread has let the server go
    std::int64_t playedUs = 0;
    int wakeFd = -1;

    // Only on the library's thread (its callbacks run with its lock held).
    pa_threaded_mainloop* loop = nullptr;
    pa_mainloop_api* api = nullptr;
    pa_io_event* wake = nullptr;
    pa_context* context = nullptr;
    pa_stream* stream = nullptr;
    std::optional<Request> waiting;  // a sound asked for while the stream was on its way
    std::uint64_t serial = 0;        // of the sound in the stream; a new sound or a stop counts on
    FrameReader reader;
    Clock::time_point askedAt;
    std::int64_t lengthUs = 0;  // of one pass of the sound
    bool sounding = false;  // the sound in the stream is one to hear
    bool written = false;   // all of a plain sound is in the stream
    bool started = false;   // the server took it up in time, and the stream is uncorked
    std::optional<std::int64_t> startIndex;  // the stream's byte where the sound begins
    std::deque<std::uint64_t> starts;  // serials of the flushes the server has yet to answer
    // The one drain the server may answer: it answers a drain only once the stream runs dry,
    // and a later drain takes the earlier one's place there, so an earlier one is forgotten here
    // too rather than left to wait for an answer that never comes.
    pa_operation* draining = nullptr;
    // A call on the library's thread a while from now; setting it again moves it.
    struct Alarm {
        Link* link;
        void (Link::*rings)();
        pa_time_event* event = nullptr;

        void set(pa_usec_t after) {
            clear();
            if (link->context != nullptr)
                event = pa_context_rttime_new(link->context, pa_rtclock_now() + after,
                                              &Alarm::onTime, this);
        }
        void clear() {
            if (event != nullptr) link->api->time_free(std::exchange(event, nullptr));
        }
        static void onTime(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self) {
            auto& alarm = *static_cast<Alarm*>(self);
            alarm.clear();
            (alarm.link->*alarm.rings)();
        }
    };
    Alarm resting{this, &Link::rested};  // closes the stream after a spell of silence
    Alarm topping{this, &Link::topUp};   // hands a sound just started the seconds after its opening
    bool told = false;                 // a failure was told on standard error

    void tell(const char* what, int error) {
        if (std::exchange(told, true)) return;
        std::fprintf(stderr, "slots-tilvo: %s: %s\n", what, pa_strerror(error));
    }

    // --- the requests -------------------------------------------------------------------
    static void onWake(pa_mainloop_api*, pa_io_event*, int fd, pa_io_event_flags_t, void* self) {
        std::uint64_t count = 0;
        [[maybe_unused]] const ssize_t n = ::read(fd, &count, sizeof count);
        static_cast<Link*>(self)->takeRequests();
    }

    void takeRequests() {
        std::optional<Request> request;
        bool timing = false;
        {
            const std::lock_guard<std::mutex> lock(mutex);
            if (quit) {
                end();
                ended = true;
                answered.notify_all();
                return;
            }
            request.swap(asked);
            timing = std::exchange(timingAsked, false);
        }
        if (request) carryOut(*request);
        if (timing) askTiming();
    }

    void carryOut(const Request& request) {
        ++serial;
        forgetDrain();
        resting.clear();
        topping.clear();
        sounding = written = started = false;
        startIndex.reset();
        waiting.reset();
        setPlayed(0);
        if (streamReady()) {
            // Whatever the stream holds of the sound before is dropped before the server plays
            // another sample of it.
            release(pa_stream_cork(stream, 1, nullptr, nullptr));
            release(pa_stream_flush(stream, nullptr, nullptr));
            if (request.wave) begin(request);
            else rest();
            return;
        }
        if (!request.wave) return;
        waiting = request;
        connect();
    }

    // Hands the server the opening of a sound, corked; it is uncorked once the server answers,
    // and then given seconds more.
    void begin(const Request& request) {
        if (Clock::now() - request.asked > kStartLimit) {
            rest();  // its moment has passed: the stream falls silent as after a sound
            return;
        }
        reader = FrameReader(*request.wave, request.loop, kRate);
        askedAt = request.asked;
        lengthUs = static_cast<std::int64_t>(reader.length()) * 1'000'000 / kRate;
        sounding = true;
        fill(kOpeningFrames * kFrameBytes);
        starts.push_back(serial);
        release(pa_stream_update_timing_info(stream, &Link::onStartAnswered, this));
    }

    static void onStartAnswered(pa_stream* s, int success, void* self) {
        auto& link = *static_cast<Link*>(self);
        if (link.starts.empty()) return;
        const std::uint64_t serial = link.starts.front();
        link.starts.pop_front();
        if (serial != link.serial || !link.sounding) return;
        if (!success || Clock::now() - link.askedAt > kStartLimit) {
            // The server answered too late: the sound would come after its moment.
            link.sounding = false;
            release(pa_stream_flush(s, nullptr, nullptr));
            link.rest();
            return;
        }
        // Corked and just flushed, the stream has played nothing of it: the sound begins at the
        // stream's read position.
        if (const pa_timing_info* t = pa_stream_get_timing_info(s); t != nullptr)
            link.startIndex = t->read_index;
        link.started = true;
        release(pa_stream_cork(s, 0, nullptr, nullptr));
        if (link.written) link.drain();
        else link.topping.set(0);
    }

    // The library sends what it is asked to only once the callback in hand returns, so the rest
    // of a sound is made on the loop's next turn: making seconds of it first would hold up the
    // start.
    void topUp() {
        if (started) fill(kPieceFrames * kFrameBytes);
    }

    // Writes up to `bytes` of the sound into the stream.
    void fill(std::size_t bytes) {
        std::size_t left = bytes;
        while (sounding && !written && left >= kFrameBytes) {
            void* data = nullptr;
            std::size_t size = left;
            if (pa_stream_begin_write(stream, &data, &size) < 0 || data == nullptr) return;
            size -= size % kFrameBytes;
            if (size == 0) {
                pa_stream_cancel_write(stream);
                return;
            }
            const std::size_t frames =
                reader.read({static_cast<std::int16_t*>(data), size / sizeof(std::int16_t)});
            if (frames == 0) {
                pa_stream_cancel_write(stream);
                written = true;
                if (started) drain();
                return;
            }
            if (pa_stream_write(stream, data, frames * kFrameBytes, nullptr, 0,
                                PA_SEEK_RELATIVE) < 0)
                return;
            left -= std::min(left, frames * kFrameBytes);
        }
    }

    // The server asks for more: seconds more, once the sound has started (before, the opening
    // is all it needs, and making more would hold up the start).
    static void onWritable(pa_stream*, std::size_t bytes, void* self) {
        auto& link = *static_cast<Link*>(self);
        if (link.started) link.fill(std::max(bytes, kPieceFrames * kFrameBytes));
    }

    // Once a plain sound has played out, the stream is corked: silence costs nothing.
    void drain() {
        forgetDrain();
        draining = pa_stream_drain(stream, &Link::onDrained, this);
    }
    void forgetDrain() {
        if (draining == nullptr) return;
        pa_operation_cancel(draining);
        pa_operation_unref(std::exchange(draining, nullptr));
    }
    static void onDrained(pa_stream* s, int success, void* self) {
        auto& link = *static_cast<Link*>(self);
        if (link.draining != nullptr) pa_operation_unref(std::exchange(link.draining, nullptr));
        if (!success || !link.sounding) return;
        link.sounding = link.started = false;
        release(pa_stream_cork(s, 1, nullptr, nullptr));
        link.setPlayed(link.lengthUs);
        link.rest();
    }

    // Nothing plays: the stream is closed once the silence has lasted a while.
    void rest() { resting.set(kRestUs); }
    void rested() {
        if (!sounding && !waiting) dropStream();
    }

    // --- how far the sound has played (for tests) --------------------------------------
    void askTiming() {
        if (!streamReady() || !started || !startIndex) {
            setPlayed(sounding ? 0 : playedUsNow());
            return;
        }
        release(pa_stream_update_timing_info(stream, &Link::onTiming, this));
    }
    static void onTiming(pa_stream* s, int success, void* self) {
        auto& link = *static_cast<Link*>(self);
        const pa_timing_info* t = success ? pa_stream_get_timing_info(s) : nullptr;
        if (t == nullptr || !link.started || !link.startIndex) {
            link.setPlayed(link.playedUsNow());
            return;
        }
        const std::int64_t bytes = t->read_index - *link.startIndex;
        const std::int64_t us = bytes / static_cast<std::int64_t>(kFrameBytes) * 1'000'000 /
                                    kRate -
                                static_cast<std::int64_t>(t->sink_usec);
        link.setPlayed(us > 0 ? us : 0);
    }
    std::int64_t playedUsNow() {
        const std::lock_guard<std::mutex> lock(mutex);
        return playedUs;
    }
    void setPlayed(std::int64_t us) {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            playedUs = us;
            ++timings;
        }
        answered.notify_all();
    }

    // --- the connection -----------------------------------------------------------------
    bool streamReady() const {
        return stream != nullptr && pa_stream_get_state(stream) == PA_STREAM_READY;
    }

    // Connects to the server, or makes the stream, whichever is missing; a server that went
    // away is looked for again.
    void connect() {
        if (context != nullptr) {
            const pa_context_state_t state = pa_context_get_state(context);
            if (state == PA_CONTEXT_READY) {
                if (stream != nullptr && !PA_STREAM_IS_GOOD(pa_stream_get_state(stream)))
                    dropStream();
                if (stream == nullptr) makeStream();
                return;
            }
            if (PA_CONTEXT_IS_GOOD(state)) return;  // on its way
            drop();
        }
        context = pa_context_new(api, "Slots Tilvo");
        if (context == nullptr) return;
        pa_context_set_state_callback(context, &Link::onContextState, this);
        if (pa_context_connect(context, nullptr, PA_CONTEXT_NOFLAGS, nullptr) < 0) {
            tell("no sound", pa_context_errno(context));
            drop();
        }
    }

    static void onContextState(pa_context* c, void* self) {
        auto& link = *static_cast<Link*>(self);
        const pa_context_state_t state = pa_context_get_state(c);
        if (state == PA_CONTEXT_READY) {
            link.makeStream();
        } else if (!PA_CONTEXT_IS_GOOD(state)) {
            link.tell("no sound", pa_context_errno(c));
            link.waiting.reset();
            link.sounding = false;
            // Freed on the next sound, outside the library's own call.
        }
    }

    void makeStream() {
        const pa_sample_spec format{PA_SAMPLE_S16LE, static_cast<std::uint32_t>(kRate), 2};
        stream = pa_stream_new(context, "sounds", &format, nullptr);
        if (stream == nullptr) {
            tell("no sound", pa_context_errno(context));
            return;
        }
        pa_stream_set_state_callback(stream, &Link::onStreamState, this);
        pa_stream_set_write_callback(stream, &Link::onWritable, this);
        // The server keeps what it is given (seconds of it), asks for more while seconds are
        // left, and starts a sound as soon as it has a frame of it; the latency is the server's
        // own choice, as for any player.
        pa_buffer_attr buffer{};
        buffer.maxlength = static_cast<std::uint32_t>(-1);
        buffer.tlength = static_cast<std::uint32_t>(-1);
        buffer.prebuf = kFrameBytes;
        buffer.minreq = static_cast<std::uint32_t>(-1);
        buffer.fragsize = static_cast<std::uint32_t>(-1);
        if (pa_stream_connect_playback(stream, nullptr, &buffer, PA_STREAM_START_CORKED, nullptr,
                                       nullptr) < 0) {
            tell("no sound", pa_context_errno(context));
            dropStream();
        }
    }

    static void onStreamState(pa_stream* s, void* self) {
        auto& link = *static_cast<Link*>(self);
        const pa_stream_state_t state = pa_stream_get_state(s);
        if (state == PA_STREAM_READY) {
            link.told = false;
            if (std::optional<Request> request = std::exchange(link.waiting, std::nullopt))
                link.begin(*request);
        } else if (!PA_STREAM_IS_GOOD(state)) {
            link.tell("sound lost", pa_context_errno(link.context));
            link.waiting.reset();
            link.sounding = false;
        }
    }

    void dropStream() {
        if (stream == nullptr) return;
        forgetDrain();
        topping.clear();
        pa_stream_set_state_callback(stream, nullptr, nullptr);
        pa_stream_set_write_callback(stream, nullptr, nullptr);
        pa_stream_disconnect(stream);
        pa_stream_unref(stream);
        stream = nullptr;
        starts.clear();
        sounding = started = false;
    }

    void drop() {
        resting.clear();
        topping.clear();
        dropStream();
        if (context == nullptr) return;
        pa_context_set_state_callback(context, nullptr, nullptr);
        pa_context_disconnect(context);
        pa_context_unref(context);
        context = nullptr;
    }

    void end() {
        drop();
        if (wake != nullptr) api->io_free(wake);
        wake = nullptr;
    }

    static void release(pa_operation* operation) {
        if (operation != nullptr) pa_operation_unref(operation);
    }

    // --- from the threads that ask --------------------------------------------------------
    void poke() const {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(wakeFd, &one, sizeof one);
    }
};

PulseOutput::PulseOutput() : link_(new Link) {
    Link& link = *link_;
    link.wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    link.loop = pa_threaded_mainloop_new();
    if (link.loop == nullptr || link.wakeFd < 0) return;
    link.api = pa_threaded_mainloop_get_api(link.loop);
    link.wake = link.api->io_new(link.api, link.wakeFd, PA_IO_EVENT_INPUT, &Link::onWake, link_);
    pa_threaded_mainloop_set_name(link.loop, "tilvo-sound");
    if (pa_threaded_mainloop_start(link.loop) < 0) {
        link.api->io_free(link.wake);
        pa_threaded_mainloop_free(link.loop);
        link.loop = nullptr;
    }
}

PulseOutput::~PulseOutput() {
    Link& link = *link_;
    if (link.loop != nullptr) {
        std::unique_lock<std::mutex> lock(link.mutex);
        link.quit = true;
        link.poke();
        if (!link.answered.wait_for(lock, kEndLimit, [&] { return link.ended; })) {
            // The library's thread is held up: leave it and all it holds.  The module stays
            // loaded, so its code stays where the thread runs it.
            std::fprintf(stderr, "slots-tilvo: the sound server did not let go; left behind\n");
            return;
        }
        lock.unlock();
        pa_threaded_mainloop_stop(link.loop);
        pa_threaded_mainloop_free(link.loop);
    }
    if (link.wakeFd >= 0) ::close(link.wakeFd);
    delete link_;
}

bool PulseOutput::play(std::span<const std::uint8_t> image, bool loop) {
    const std::optional<WaveImage> wave = parseWave(image);
    if (!wave) return false;
    {
        const std::lock_guard<std::mutex> lock(link_->mutex);
        link_->asked = Link::Request{wave, loop, Clock::now()};
    }
    link_->poke();
    return true;
}

void PulseOutput::stop() {
    {
        const std::lock_guard<std::mutex> lock(link_->mutex);
        link_->asked = Link::Request{std::nullopt, false, Clock::now()};
    }
    link_->poke();
}

std::int64_t PulseOutput::playedUs() const {
    std::unique_lock<std::mutex> lock(link_->mutex);
    if (link_->loop == nullptr) return 0;
    const std::uint64_t before = link_->timings;
    link_->timingAsked = true;
    link_->poke();
    link_->answered.wait_for(lock, kAnswerLimit, [&] { return link_->timings != before; });
    return link_->playedUs;
}

}  // namespace tilvo::audio
