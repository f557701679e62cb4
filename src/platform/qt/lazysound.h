// The audio output, loaded from its module in the background.  Qt Multimedia and the sound
// server's libraries are a third of what the program would otherwise load before its window
// shows; here they load beside the start-up.  A sound asked for before the module is ready
// plays as soon as it is, unless another sound or a stop came first.
#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <memory>
#include <optional>
#include <thread>

#include "platform/qt/audiooutput.h"

namespace tilvo::qt {

// The factory the module exports.
extern "C" {
using MakeAudioOutput = AudioOutput* (*)();
}
inline constexpr const char* kMakeAudioOutput = "tilvo_make_audio_output";

class LazySoundDevice final : public QObject, public AudioOutput {
    Q_OBJECT
public:
    // `module` is the path of the audio module; an empty path or a module that does not load
    // leaves the game silent (one line on stderr).
    explicit LazySoundDevice(QString module = installedModule());
    ~LazySoundDevice() override;

    // Starts loading the module, if that has not started yet.
    void prepare();
    // Starts loading the module once the event loop is idle, not at the first sound: a window
    // being made loads Qt's plug-ins, and two loads at once wait for each other.
    void holdUntilIdle();
    // True once the module is loaded and its output made, or has failed to load.
    bool ready() const { return ready_; }

    void play(const std::span<const std::uint8_t>& image, bool loop) override;
    void stop() override;
    const std::span<const std::uint8_t>* playing() const override;
    bool looping() const override;
    qint64 playedUs() const override;

    // Where the program finds its audio module: beside it as installed, else in the build.
    static QString installedModule();

private:
    struct Asked {
        const std::span<const std::uint8_t>* image;
        bool loop;
    };
    // On the main thread: takes over what the loader found and plays what was asked meanwhile.
    void finishLoading();

    QString module_;
    std::thread loader_;
    std::atomic<bool> loaded_{false};  // the loader is done, whether it found the module or not
    void* handle_ = nullptr;           // written by the loader before loaded_
    QString error_;                    // likewise
    bool ready_ = false;
    bool held_ = false;
    std::unique_ptr<AudioOutput> output_;
    std::optional<Asked> asked_;
};

}  // namespace tilvo::qt
