// The game's sound port on an audio thread of its own.
//
// The game's thread waits with nothing handled while the reels turn and through the pauses of
// a win, and the sounds must play on meanwhile: a reel's stop is heard as the reel rests.  So
// the audio output lives on a thread with its own event loop, which owns the output and feeds
// it.  play and stop only leave the newest request for that thread and wake it: they never
// wait for it and never let the game's own events run.
//
// The output comes from the audio module (the sound server's libraries, kept out of the
// program's start-up); it is loaded on the audio thread when the first sound is wanted, so a
// player with sound off never loads it.  A sound asked for while it loads plays once it is
// there, unless another sound or a stop came first.
#pragma once

#include <QObject>
#include <QString>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/ports.h"
#include "platform/audio/audiooutput.h"

namespace tilvo::qt {

class LazySoundDevice final : public QObject, public SoundDevice {
public:
    // Makes the output, on the audio thread; null, and why, when there is none.
    using Loader = std::function<std::unique_ptr<audio::AudioOutput>(std::string& why)>;

    explicit LazySoundDevice(Loader loader = installedLoader());
    ~LazySoundDevice() override;

    // Holds the loading back until the event loop is idle: a window being made loads Qt's
    // plug-ins, and two loads at once wait for each other.
    void holdUntilIdle();

    void play(std::span<const std::uint8_t> image, bool loop) override;
    void stop() override;

    // What the audio thread reports.  The loading has started: a sound was wanted.
    bool loading() const { return started_; }
    // The loader is done, with an output or without one.
    bool ready() const { return state_ != State::Loading; }
    // The loader found no output, so every sound plays nothing.
    bool silent() const { return state_ == State::Silent; }
    // Waits until the audio thread has carried out every request so far (for tests).
    void settle() const;
    // The sound that plays as the audio thread last left it: the image handed to the output and
    // neither stopped nor cut since (empty when the output could not play it), whether it
    // loops, and how much of it the output has played.  These wait for the audio thread.
    std::span<const std::uint8_t> playing() const;
    bool looping() const;
    std::int64_t playedUs() const;

    // Where the program finds its audio module: in the installed library folder relative to
    // the program's real place, else beside the program (the build tree); empty when neither.
    static QString installedModule();
    // Loads the program's own module, as `installedModule` finds it.
    static Loader installedLoader();
    // Loads a module and makes its output, on the calling thread.  The module must be a
    // regular file owned by root or the player, in a folder likewise, neither writable by
    // anyone else, and must answer this program's interface version; otherwise nothing of it
    // is called.
    static std::unique_ptr<audio::AudioOutput> loadModule(const QString& path, std::string& why);

private:
    enum class State { Loading, Ready, Silent };
    struct Request {
        bool play = false;
        std::span<const std::uint8_t> image;
        bool loop = false;
    };
    void startThread();
    void request(const Request& r);
    // On the audio thread.
    void load();
    void carryOut();
    template <class F>
    void onAudioThread(F&& f) const;

    Loader loader_;
    QThread thread_;
    std::unique_ptr<QObject> worker_;  // lives on the audio thread; the target of its requests
    bool started_ = false;
    bool held_ = false;
    bool wanted_ = false;
    std::atomic<State> state_{State::Loading};

    std::mutex mutex_;  // guards the newest request
    // The newest request, until the audio thread takes it: while one waits, the thread is on
    // its way to it, and a later one only takes its place.
    std::optional<Request> newest_;

    // Only on the audio thread.
    std::unique_ptr<audio::AudioOutput> output_;
    Request sounding_;
};

}  // namespace tilvo::qt
