#include "platform/qt/lazysound.h"

#include <dlfcn.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>
#include <cstdio>

namespace tilvo::qt {

QString LazySoundDevice::installedModule() {
    const QString beside = QCoreApplication::applicationDirPath() +
                           QStringLiteral("/" TILVO_SOUND_MODULE_FROM_BINDIR);
    if (QFileInfo::exists(beside)) return beside;
    return QStringLiteral(TILVO_SOUND_MODULE_BUILT);
}

LazySoundDevice::LazySoundDevice(QString module) : module_(std::move(module)) {}

LazySoundDevice::~LazySoundDevice() {
    if (loader_.joinable()) loader_.join();
    output_.reset();
    // The module stays loaded: the libraries it brought may still hold threads and handlers.
}

void LazySoundDevice::holdUntilIdle() {
    if (loader_.joinable() || ready_) return;
    held_ = true;
    QTimer::singleShot(0, this, [this] {
        held_ = false;
        prepare();
    });
}

void LazySoundDevice::prepare() {
    if (loader_.joinable() || ready_) return;
    loader_ = std::thread([this] {
        const QByteArray path = module_.toLocal8Bit();
        handle_ = path.isEmpty() ? nullptr : dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
        if (handle_ == nullptr) {
            const char* why = path.isEmpty() ? "no audio module" : dlerror();
            error_ = QString::fromLocal8Bit(why != nullptr ? why : "unknown error");
        }
        loaded_ = true;
        QMetaObject::invokeMethod(this, [this] { finishLoading(); }, Qt::QueuedConnection);
    });
}

void LazySoundDevice::finishLoading() {
    if (ready_ || !loaded_) return;
    loader_.join();
    ready_ = true;
    auto make = handle_ != nullptr
                    ? reinterpret_cast<MakeAudioOutput>(dlsym(handle_, kMakeAudioOutput))
                    : nullptr;
    if (make == nullptr) {
        if (error_.isEmpty()) error_ = QStringLiteral("%1 is not the audio module").arg(module_);
        std::fprintf(stderr, "slots-tilvo: no sound: %s\n", qPrintable(error_));
        asked_.reset();
        return;
    }
    output_.reset(make());
    if (asked_) output_->play(*asked_->image, asked_->loop);
    asked_.reset();
}

void LazySoundDevice::play(const std::span<const std::uint8_t>& image, bool loop) {
    if (!held_) prepare();
    // Loaded while the game was busy (an animation does not let queued events run).
    if (!ready_ && loaded_) finishLoading();
    if (output_) {
        output_->play(image, loop);
    } else if (!ready_) {
        asked_ = Asked{&image, loop};
    }
}

void LazySoundDevice::stop() {
    asked_.reset();
    if (output_) output_->stop();
}

const std::span<const std::uint8_t>* LazySoundDevice::playing() const {
    if (output_) return output_->playing();
    return asked_ ? asked_->image : nullptr;
}

bool LazySoundDevice::looping() const {
    if (output_) return output_->looping();
    return asked_ && asked_->loop;
}

qint64 LazySoundDevice::playedUs() const { return output_ ? output_->playedUs() : 0; }

}  // namespace tilvo::qt
