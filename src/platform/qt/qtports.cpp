#include "platform/qt/qtports.h"

#include "platform/qt/settingsfile.h"

#include <QApplication>
#include <QtGui/qguiapplication_platform.h>
#include <QFile>
#include <QResource>
#include <QTimer>
#include <QMessageBox>
#include <QScreen>
#include <QDesktopServices>
#include <QDir>
#include <QUrl>
#include <QWindow>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>

namespace tilvo::qt {

namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

QtSettingsStore::File& QtSettingsStore::fileFor(const std::string& app) {
    for (auto& file : files_) {
        if (file.app == app) return file;
    }
    File file;
    file.app = app;
    file.settings = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                                kVendor, q(app));
    file.damaged = !readBackWhole(file.settings->fileName(), *file.settings);
    files_.push_back(std::move(file));
    return files_.back();
}

QString QtSettingsStore::fileName(const std::string& app) { return settingsFor(app).fileName(); }

bool QtSettingsStore::mayWrite(File& file) {
    if (!file.damaged || file.copied) return true;
    if (file.refused) return false;
    // QSettings writes back only what it read: keep the whole file before anything replaces it.
    const QString path = file.settings->fileName();
    const QString copy = keepCopy(path);
    if (copy.isEmpty()) {
        file.refused = true;
        std::fprintf(stderr,
                     "slots-tilvo: could not keep a copy of %s, which could not be read back "
                     "whole: nothing is saved to it\n",
                     qPrintable(path));
        return false;
    }
    file.copied = true;
    std::fprintf(stderr, "slots-tilvo: kept a copy of %s in %s: it could not be read back whole\n",
                 qPrintable(path), qPrintable(copy));
    return true;
}

std::string QtSettingsStore::read(const std::string& app, const std::string& section,
                                  const std::string& key) {
    const QVariant value = settingsFor(app).value(q(section) + '/' + q(key));
    return value.isValid() ? value.toString().toStdString() : std::string{};
}

void QtSettingsStore::write(const std::string& app, const std::string& section,
                            const std::string& key, const std::string& value) {
    File& file = fileFor(app);
    if (!mayWrite(file)) return;
    const QString fullKey = q(section) + '/' + q(key);
    file.settings->setValue(fullKey, q(value));
    file.written[fullKey] = q(value);
}

bool QtSettingsStore::flush() {
    bool ok = true;
    for (auto& file : files_) {
        if (file.refused) {
            ok = false;
            continue;
        }
        file.settings->sync();
        // A file this run wrote nothing to has nothing to lose, whatever it reports.
        if (file.settings->status() == QSettings::NoError || file.written.empty()) continue;
        // QSettings keeps reporting a read error of the file it started from, even after a
        // write that worked; what is on disk now tells.
        if (holdsOnDisk(file.settings->fileName(), file.written)) {
            // Start again from the file as written, so that the next save's status is its own.
            file.settings.reset();
            file.settings = std::make_unique<QSettings>(QSettings::NativeFormat,
                                                        QSettings::UserScope, kVendor, q(file.app));
            continue;
        }
        // The game shows nothing, but the player can find out why progress is not kept.
        std::fprintf(stderr, "slots-tilvo: could not save settings to %s\n",
                     qPrintable(file.settings->fileName()));
        ok = false;
    }
    return ok;
}

QtInstanceLock::QtInstanceLock(QString folder)
    : folder_(std::move(folder)),
      path_(QDir(folder_).filePath(QString::fromLatin1(kFileName))),
      file_(path_) {
    // A holder is given up only when its process is gone, never for the age of its lock: the
    // machine runs for hours.
    file_.setStaleLockTime(0);
}

InstanceLock::Outcome QtInstanceLock::take() {
    // On a first start the store's folder does not exist yet.
    QDir().mkpath(folder_);
    if (file_.tryLock(0)) return Outcome::Taken;
    switch (file_.error()) {
        case QLockFile::LockFailedError: return Outcome::HeldElsewhere;
        case QLockFile::PermissionError:
            problem_ = "no permission to write " + path_.toStdString();
            break;
        default: problem_ = "cannot write " + path_.toStdString(); break;
    }
    return Outcome::Unavailable;
}

void QtInstanceLock::report(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

namespace {

// Finding a sound's size reads the word before its bytes, and the kernel maps the neighbouring
// pages of the program file with that one.  The sounds play much later if at all (sound is off
// for a new player), so the pages wholly inside the sound are handed back; they are read from
// the file again when it plays.  Nothing is ever written to them.
void releaseUntilPlayed(const uchar* bytes, qint64 size) {
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(bytes);
    const auto first = (begin + page - 1) / page * page;
    const auto last = (begin + static_cast<std::uintptr_t>(size)) / page * page;
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
}

}  // namespace

std::span<const std::uint8_t> QtResources::wave(const std::string& name) {
    const QResource resource(":/wave/" + q(name));
    if (!resource.isValid() || resource.size() <= 0) return {};
    if (resource.compressionAlgorithm() == QResource::NoCompression) {
        const std::span<const std::uint8_t> bytes{reinterpret_cast<const std::uint8_t*>(resource.data()),
                                                  static_cast<std::size_t>(resource.size())};
        // Handed back together once the start-up is over: each hand-back costs the start-up.
        if (toRelease_.empty()) {
            QTimer::singleShot(0, &releaseContext_, [this] {
                for (const auto& sound : toRelease_)
                    releaseUntilPlayed(sound.data(), static_cast<qint64>(sound.size()));
                toRelease_.clear();
            });
        }
        toRelease_.push_back(bytes);
        return bytes;
    }
    for (const auto& [unpackedName, bytes] : unpacked_) {
        if (unpackedName == name)
            return {reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                    static_cast<std::size_t>(bytes.size())};
    }
    const QByteArray& bytes = unpacked_.emplace_back(name, resource.uncompressedData()).second;
    return {reinterpret_cast<const std::uint8_t*>(bytes.constData()),
            static_cast<std::size_t>(bytes.size())};
}

namespace {

QScreen* screenOf(const QPointer<QWidget>& window) {
    if (window != nullptr && window->screen() != nullptr) return window->screen();
    return QGuiApplication::primaryScreen();
}

bool wholeRatio(qreal ratio) { return std::abs(ratio - std::round(ratio)) < 1e-6; }

// Qt's connection to the X server; null on any other platform.  The X11 interface exists on
// every platform of an X-capable Qt build, so its display is what tells.
Display* x11Display() {
    const auto* x11 = qApp == nullptr ? nullptr
                                      : qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 == nullptr ? nullptr : x11->display();
}

}  // namespace

int QtScreen::horizontalDpi() {
    // Qt scales the whole interface, so its logical DPI stays at 96 and the desktop's scale
    // shows as the device pixel ratio.  A whole ratio draws every layout pixel as a square of
    // device pixels, so the layout holds; a fractional one (a 120-dpi desktop is 1.25) does not,
    // and counts as the desktop's own setting.
    const QScreen* screen = screenOf(window_);
    if (screen == nullptr) return 96;
    const qreal ratio = screen->devicePixelRatio();
    const qreal logical = screen->logicalDotsPerInchX();
    return static_cast<int>(std::lround(wholeRatio(ratio) ? logical : logical * ratio));
}

int QtScreen::widthPx() {
    const QScreen* screen = screenOf(window_);
    return screen == nullptr ? 0 : screen->geometry().width();
}

int QtScreen::heightPx() {
    const QScreen* screen = screenOf(window_);
    return screen == nullptr ? 0 : screen->geometry().height();
}

void QtDisplayMode::change(int widthPx, int heightPx) {
    Display* display = x11Display();
    const QScreen* screen = screenOf(window_);
    if (display == nullptr || screen == nullptr) return;
    // On a scaled desktop the layout's pixels are not the display's: no mode gives the
    // machine the screen it asks for.
    if (screen->devicePixelRatio() != 1.0) return;
    const auto now = xrandr::current(display, screen->name().toStdString());
    if (!now) return;
    if (xrandr::change(display, *now, widthPx, heightPx) && !before_) before_ = now;
}

void QtDisplayMode::restoreDefault() {
    if (!before_) return;
    const xrandr::Mode before = *before_;
    before_.reset();
    xrandr::restore(x11Display(), before);
}

int QtLinkOpener::open(const std::string& link) {
    const QUrl url(QString::fromStdString(link), QUrl::StrictMode);
    if (!url.isValid()) return EINVAL;
    return QDesktopServices::openUrl(url) ? 0 : ENOENT;
}

QtRandom::QtRandom() {
    std::random_device entropy;
    std::seed_seq seed{entropy(), entropy(), entropy(), entropy(), entropy(), entropy()};
    engine_.seed(seed);
}

int QtRandom::draw(int n) {
    if (n < 1) return 1;
    return std::uniform_int_distribution<int>(1, n)(engine_);
}

namespace {

// A box that belongs to a window of the game from its showing on, so a desktop keeps it above
// that window.  It is given that window once Qt has placed it: alone, it is centred on the
// screen, and it stays there rather than move over its owner.
class OwnedMessageBox final : public QMessageBox {
public:
    explicit OwnedMessageBox(QWidget* owner) : owner_(owner) {}

protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        if (owner_ != nullptr && owner_->windowHandle() != nullptr && windowHandle() != nullptr)
            windowHandle()->setTransientParent(owner_->windowHandle());
    }

private:
    QPointer<QWidget> owner_;
};

}  // namespace

MessageAnswer QtMessageBoxes::show(const std::string& title, const std::string& text,
                                   MessageIcon icon, MessageButtons buttons) {
    // The game breaks its lines with a carriage return, alone or followed by a line feed;
    // either is one line break.
    QString body = q(text);
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    body.replace('\r', '\n');
    OwnedMessageBox box(frontWindow_ ? frontWindow_() : nullptr);
    box.setWindowTitle(q(title));
    box.setText(body);
    switch (icon) {
        case MessageIcon::None: box.setIcon(QMessageBox::NoIcon); break;
        case MessageIcon::Information: box.setIcon(QMessageBox::Information); break;
        case MessageIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    }
    if (buttons == MessageButtons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::No);
        return box.exec() == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return MessageAnswer::Ok;
}

void QtMessageBoxes::writeLine(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

}  // namespace tilvo::qt
