// The game's sound port over the audio output.
//
// The game's thread waits with nothing handled while the reels turn and through the pauses of
// a win, and the sounds must play on meanwhile: a reel's stop is heard as the reel rests.  The
// output plays from a thread of its own and takes each request without waiting for anything,
// so play and stop hand the request straight to it: they never wait and never let the game's
// own events run.
//
// The output comes from the audio module (the sound server's libraries, kept out of the
// program's start-up); it is loaded on a thread of its own when the first sound is wanted, so
// a player with sound off never loads it and the game never waits for the loading.  A sound
// asked for while it loads plays once it is there, unless another sound or a stop came first.
#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/ports.h"
#include "platform/audio/audiooutput.h"

namespace tilvo::qt {

class LazySoundDevice final : public QObject, public SoundDevice {
public:
    // Makes the output, off the game's thread; null, and why, when there is none.
    using Loader = std::function<std::unique_ptr<audio::AudioOutput>(std::string& why)>;

    explicit LazySoundDevice(Loader loader = installedLoader());
    ~LazySoundDevice() override;

    // Holds the loading back until the event loop is idle: a window being made loads Qt's
    // plug-ins, and two loads at once wait for each other.
    void holdUntilIdle();

    void play(std::span<const std::uint8_t> image, bool loop) override;
    void stop() override;

    // The loading has started: a sound was wanted.
    bool loading() const { return started_; }
    // The loader is done, with an output or without one.
    bool ready() const { return state_ != State::Loading; }
    // The loader found no output, so every sound plays nothing.
    bool silent() const { return state_ == State::Silent; }
    // Waits until the loading is over, so every request so far is with the output (for tests).
    void settle() const;
    // The sound that plays: the image handed to the output and neither stopped nor cut since
    // (empty when the output could not play it), whether it loops, and how much of it the
    // output has played (which waits for the output's answer).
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
    void startLoading();
    void request(const Request& r);
    void send(const Request& r);  // with the output there, under the mutex
    void load();                  // on the loading thread

    Loader loader_;
    std::thread loading_;
    bool started_ = false;
    bool held_ = false;
    bool wanted_ = false;
    std::atomic<State> state_{State::Loading};

    mutable std::mutex mutex_;  // guards what follows
    mutable std::condition_variable loaded_;
    // The newest request while the output loads: a later one only takes its place.
    std::optional<Request> newest_;
    std::unique_ptr<audio::AudioOutput> output_;
    Request sounding_;
};

}  // namespace tilvo::qt
