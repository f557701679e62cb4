#include "platform/qt/qtports.h"

#include "platform/qt/settingsfile.h"

#include <QApplication>
#include <QtGui/qguiapplication_platform.h>
#include <QFile>
#include <QResource>
#include <QTimer>
#include <QAbstractButton>
#include <QMessageBox>
#include <QScreen>
#include <QDesktopServices>
#include <QDir>
#include <QStandardPaths>
#include <QUrl>
#include <QWindow>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

namespace tilvo::qt {

namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

QString QtSettingsStore::defaultFolder() {
    // Where QSettings keeps a vendor's files on this system; asking QSettings itself would
    // read the store before the game holds its lock.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + '/' +
           QLatin1String(kVendor);
}

QString QtSettingsStore::fileName(const std::string& app) const {
    return folder_ + '/' + q(app) + QStringLiteral(".conf");
}

QtSettingsStore::File& QtSettingsStore::fileFor(const std::string& app) {
    for (auto& file : files_) {
        if (file.app == app) return file;
    }
    File file;
    file.app = app;
    file.path = fileName(app);
    removeLeftoverWrites(file.path);
    StoreContents contents = readStore(file.path);
    file.values = std::move(contents.values);
    file.damaged = !contents.whole;
    files_.push_back(std::move(file));
    return files_.back();
}

void QtSettingsStore::keepCopyBeforeWriting(const std::string& app) { fileFor(app).damaged = true; }

bool QtSettingsStore::mayWrite(File& file) {
    if (!file.damaged || file.copied) return true;
    if (file.refused()) return false;
    // A save writes back only what was read: keep the whole file before anything replaces it.
    QString why;
    const QString copy = keepCopy(file.path, &why);
    if (copy.isEmpty()) {
        file.refusal = "no copy of it could be kept: " + why;
        std::fprintf(stderr,
                     "slots-tilvo: could not keep a copy of %s, which could not be read back "
                     "whole: nothing is saved to it\n",
                     qPrintable(file.path));
        return false;
    }
    file.copied = true;
    std::fprintf(stderr, "slots-tilvo: kept a copy of %s in %s: it could not be read back whole\n",
                 qPrintable(file.path), qPrintable(copy));
    return true;
}

std::string QtSettingsStore::read(const std::string& app, const std::string& section,
                                  const std::string& key) {
    const File& file = fileFor(app);
    const auto found = file.values.find(q(section) + '/' + q(key));
    return found == file.values.end() ? std::string{} : found->second.toStdString();
}

void QtSettingsStore::write(const std::string& app, const std::string& section,
                            const std::string& key, const std::string& value) {
    File& file = fileFor(app);
    file.unsaved = true;  // a write refused below is a save that fails
    if (!mayWrite(file)) return;
    const QString fullKey = q(section) + '/' + q(key);
    file.values[fullKey] = q(value);
    file.written[fullKey] = q(value);
}

QString QtSettingsStore::save(File& file) {
    if (file.refused()) return file.refusal;
    // Set over what is on disk now, so a value changed there by hand meanwhile is kept.
    QString failure;
    const QByteArray base = bytesOnDisk(file.path, &failure);
    if (!failure.isEmpty()) return failure;
    const QByteArray bytes = withValues(base, file.written);
    // On a first start the store's folder does not exist yet.
    QDir().mkpath(folder_);
    return replaceFile(file.path, bytes);
}

bool QtSettingsStore::flush() {
    bool ok = true;
    for (auto& file : files_) {
        if (!file.unsaved) continue;
        const QString failure = save(file);
        if (failure.isEmpty()) {
            file.unsaved = false;
            if (file.failing)
                std::fprintf(stderr, "slots-tilvo: saved settings to %s again\n",
                             qPrintable(file.path));
            file.failing = false;
            continue;
        }
        // A file that is refused has said why already.
        if (!file.refused())
            std::fprintf(stderr, "slots-tilvo: could not save settings to %s (%s)\n",
                         qPrintable(file.path), qPrintable(failure));
        if (ok) failure_ = {file.path.toStdString(), failure.toStdString()};
        file.failing = true;
        ok = false;
    }
    return ok;
}

QtInstanceLock::QtInstanceLock(QString folder)
    : folder_(std::move(folder)), path_(QDir(folder_).filePath(QString::fromLatin1(kFileName))) {}

QtInstanceLock::~QtInstanceLock() {
    if (fd_ >= 0) {
        // Removed while still held, so a copy that starts now finds no file or a new one.
        ::unlink(QFile::encodeName(path_).constData());
        ::close(fd_);
    }
    // The folder last: until then no other copy gets past it to the file.
    if (folderFd_ >= 0) ::close(folderFd_);
}

InstanceLock::Outcome QtInstanceLock::take() {
    if (fd_ >= 0 || folderFd_ >= 0) return Outcome::Taken;
    // On a first start the store's folder does not exist yet.
    QDir().mkpath(folder_);
    // The folder itself is locked first.  Every copy on this store can open it, whatever is in
    // the lock file's place (a directory, a FIFO, a link, another user's file it cannot read),
    // and a copy that holds it keeps out a copy that finds the file usable again.
    std::string folderWhy;
    if (takeFolder(folderWhy) == Outcome::HeldElsewhere) return Outcome::HeldElsewhere;
    // The file too: on a file system that cannot lock a folder it is the only lock, and a copy
    // that could lock only the file holds it.
    std::string fileWhy;
    switch (takeFile(fileWhy)) {
        case Outcome::Taken: return Outcome::Taken;
        case Outcome::HeldElsewhere:
            if (folderFd_ >= 0) ::close(folderFd_);
            folderFd_ = -1;
            return Outcome::HeldElsewhere;
        case Outcome::Unavailable:
            if (folderFd_ >= 0) return Outcome::Taken;
            problem_ = "cannot lock " + folder_.toStdString() + " (" + folderWhy + ") nor " +
                       path_.toStdString() + " (" + fileWhy + ")";
            return Outcome::Unavailable;
    }
    return Outcome::Unavailable;
}

InstanceLock::Outcome QtInstanceLock::takeFolder(std::string& why) {
    const int fd = ::open(QFile::encodeName(folder_).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        why = std::strerror(errno);
        return Outcome::Unavailable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) return Outcome::HeldElsewhere;
        why = std::strerror(error);
        return Outcome::Unavailable;
    }
    folderFd_ = fd;
    return Outcome::Taken;
}

InstanceLock::Outcome QtInstanceLock::takeFile(std::string& why) {
    const QByteArray path = QFile::encodeName(path_);
    auto unavailable = [&why](const std::string& reason) {
        why = reason;
        return Outcome::Unavailable;
    };
    // A copy that ends removes its file while it holds it; one that opened the file before
    // then holds a lock on a name that is gone, so it opens the name again.
    for (int attempt = 0; attempt < 100; ++attempt) {
        // What the file holds does not matter, only whether a running copy holds it: it is
        // never read, and never handed to a program the game starts.  Never waiting to open
        // it: a FIFO in its place would wait for a writer.
        constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
        int fd = ::open(path.constData(), O_RDWR | O_CREAT | kFlags, 0644);
        const int refused = errno;
        if (fd < 0 && refused == EACCES) {
            // A lock works on a file opened only for reading; one that cannot even be read is
            // the player's own, left behind, and is made readable.
            fd = ::open(path.constData(), O_RDONLY | kFlags);
            if (fd < 0 && errno == EACCES && ::chmod(path.constData(), 0644) == 0)
                fd = ::open(path.constData(), O_RDWR | kFlags);
        }
        if (fd < 0) return unavailable(std::strerror(refused));
        struct stat held {};
        if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
            ::close(fd);
            return unavailable(S_ISDIR(held.st_mode) ? std::strerror(EISDIR)
                                                     : "it is not a regular file");
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            if (error == EWOULDBLOCK) return Outcome::HeldElsewhere;
            return unavailable(std::strerror(error));
        }
        struct stat named {};
        if (::stat(path.constData(), &named) != 0 || named.st_dev != held.st_dev ||
            named.st_ino != held.st_ino) {
            ::close(fd);
            continue;
        }
        fd_ = fd;
        // The holder's process, for a person who looks; nothing reads it.
        const QByteArray pid = QByteArray::number(::getpid()) + '\n';
        if (::ftruncate(fd_, 0) == 0) {
            [[maybe_unused]] const auto written =
                ::write(fd_, pid.constData(), static_cast<std::size_t>(pid.size()));
        }
        return Outcome::Taken;
    }
    return unavailable(std::strerror(EAGAIN));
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
    const bool yesNo = buttons == MessageButtons::YesNo;
    box.setStandardButtons(yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok);
    if (yesNo) box.setDefaultButton(QMessageBox::No);
    // What the close button and Esc answer, and dismiss().
    box.setEscapeButton(yesNo ? QMessageBox::No : QMessageBox::Ok);
    const QPointer<QMessageBox> outer = std::exchange(waiting_, &box);
    const int pressed = box.exec();
    waiting_ = outer;
    if (!yesNo) return MessageAnswer::Ok;
    return pressed == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
}

void QtMessageBoxes::dismiss() {
    if (waiting_ == nullptr) return;
    if (QAbstractButton* answer = waiting_->escapeButton()) answer->click();
}

void QtMessageBoxes::writeLine(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

}  // namespace tilvo::qt
