#include "platform/qt/lazysound.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <climits>
#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>

namespace tilvo::qt {

QString LazySoundDevice::installedModule() {
    // The program's real place (the kernel's name for it, links resolved), never the folder it
    // was built in: the module is the program's own code, not whatever lies at some path.
    const QString dir = QCoreApplication::applicationDirPath();
    for (const QString& candidate :
         {dir + QStringLiteral("/" TILVO_SOUND_MODULE_FROM_BINDIR),
          dir + QStringLiteral("/" TILVO_SOUND_MODULE_NAME)}) {
        if (QFileInfo::exists(candidate)) return candidate;
    }
    return {};
}

namespace {

// Whether a file or folder is the player's or the system's, and no one else may change it.
std::string untrusted(const struct stat& st) {
    if (st.st_uid != 0 && st.st_uid != ::geteuid()) return "owned by another user";
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) return "others may change it";
    return {};
}

}  // namespace

std::unique_ptr<audio::AudioOutput> LazySoundDevice::loadModule(const QString& path,
                                                                std::string& why) {
    if (path.isEmpty()) {
        why = "no audio module beside the program";
        return nullptr;
    }
    const QByteArray given = QFile::encodeName(path);
    char resolved[PATH_MAX];
    if (::realpath(given.constData(), resolved) == nullptr) {
        why = given.toStdString() + ": " + std::strerror(errno);
        return nullptr;
    }
    const std::string file = resolved;
    const std::string folder = file.substr(0, file.find_last_of('/') + 1);
    struct stat st {};
    struct stat dir {};
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        why = file + ": not a regular file";
        return nullptr;
    }
    // Neither the file nor the folder that holds it may be changed by anyone but the player or
    // the system, so what is checked here is what is loaded below.
    if (const std::string problem = untrusted(st); !problem.empty()) {
        why = file + ": " + problem;
        return nullptr;
    }
    if (::stat(folder.c_str(), &dir) != 0) {
        why = folder + ": " + std::strerror(errno);
        return nullptr;
    }
    if (const std::string problem = untrusted(dir); !problem.empty()) {
        why = folder + ": " + problem;
        return nullptr;
    }
    void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* error = ::dlerror();
        why = file + ": " + (error != nullptr ? error : "does not load");
        return nullptr;
    }
    // The module stays loaded from here on: the libraries it brought may hold threads.
    auto version = reinterpret_cast<audio::AudioInterfaceVersion>(
        ::dlsym(handle, audio::kAudioInterfaceVersionSymbol));
    auto make =
        reinterpret_cast<audio::MakeAudioOutput>(::dlsym(handle, audio::kMakeAudioOutputSymbol));
    if (version == nullptr || make == nullptr || version() != audio::kAudioInterfaceVersion) {
        why = file + ": not this program's audio module";
        return nullptr;
    }
    return std::unique_ptr<audio::AudioOutput>(make());
}

LazySoundDevice::Loader LazySoundDevice::installedLoader() {
    return [](std::string& why) { return loadModule(installedModule(), why); };
}

LazySoundDevice::LazySoundDevice(Loader loader) : loader_(std::move(loader)) {}

LazySoundDevice::~LazySoundDevice() {
    if (loading_.joinable()) loading_.join();
    // The output ends its own thread, and leaves a server behind that does not let go.
    const std::lock_guard<std::mutex> lock(mutex_);
    output_.reset();
}

void LazySoundDevice::holdUntilIdle() {
    if (started_) return;
    held_ = true;
    QTimer::singleShot(0, this, [this] {
        held_ = false;
        if (wanted_) startLoading();
    });
}

void LazySoundDevice::startLoading() {
    if (started_) return;
    started_ = true;
    loading_ = std::thread([this] { load(); });
}

void LazySoundDevice::request(const Request& r) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (output_) {
        send(r);
    } else if (state_ == State::Loading) {
        // Only the newest request counts: a sound cut before the output came is never started.
        newest_ = r;
    }
}

void LazySoundDevice::send(const Request& r) {
    if (r.play && output_->play(r.image, r.loop)) {
        sounding_ = r;
    } else {
        if (!r.play) output_->stop();
        sounding_ = Request{};
    }
}

void LazySoundDevice::play(std::span<const std::uint8_t> image, bool loop) {
    wanted_ = true;
    request(Request{true, image, loop});
    if (!held_) startLoading();
}

void LazySoundDevice::stop() { request(Request{}); }

void LazySoundDevice::load() {
    std::string why;
    std::unique_ptr<audio::AudioOutput> output = loader_(why);
    if (!output) std::fprintf(stderr, "slots-tilvo: no sound: %s\n", why.c_str());
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        output_ = std::move(output);
        if (output_ && newest_) send(*newest_);
        newest_.reset();
        state_ = output_ ? State::Ready : State::Silent;
    }
    loaded_.notify_all();
}

void LazySoundDevice::settle() const {
    if (!started_) return;
    std::unique_lock<std::mutex> lock(mutex_);
    loaded_.wait(lock, [this] { return state_ != State::Loading; });
}

std::span<const std::uint8_t> LazySoundDevice::playing() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return sounding_.image;
}

bool LazySoundDevice::looping() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return sounding_.play && sounding_.loop;
}

std::int64_t LazySoundDevice::playedUs() const {
    audio::AudioOutput* output = nullptr;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        output = output_.get();
    }
    // The output stays until this device ends; its answer is waited for outside the lock.
    return output != nullptr ? output->playedUs() : 0;
}

}  // namespace tilvo::qt
