#include "platform/qt/qtports.h"

#include <QApplication>
#include <QtGui/qguiapplication_platform.h>
#include <QFile>
#include <QMessageBox>
#include <QScreen>
#include <QDesktopServices>
#include <QDir>
#include <QUrl>
#include <cerrno>
#include <cmath>
#include <cstdio>

namespace tilvo::qt {

namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

QSettings& QtSettingsStore::settingsFor(const std::string& app) {
    for (auto& [name, settings] : files_) {
        if (name == app) return *settings;
    }
    files_.emplace_back(app, std::make_unique<QSettings>(QSettings::NativeFormat,
                                                         QSettings::UserScope, kVendor, q(app)));
    return *files_.back().second;
}

QString QtSettingsStore::fileName(const std::string& app) { return settingsFor(app).fileName(); }

std::string QtSettingsStore::read(const std::string& app, const std::string& section,
                                  const std::string& key) {
    const QVariant value = settingsFor(app).value(q(section) + '/' + q(key));
    return value.isValid() ? value.toString().toStdString() : std::string{};
}

void QtSettingsStore::write(const std::string& app, const std::string& section,
                            const std::string& key, const std::string& value) {
    settingsFor(app).setValue(q(section) + '/' + q(key), q(value));
}

bool QtSettingsStore::flush() {
    bool ok = true;
    for (auto& [name, settings] : files_) {
        settings->sync();
        if (settings->status() != QSettings::NoError) {
            // The game shows nothing, but the player can find out why progress is not kept.
            std::fprintf(stderr, "slots-tilvo: could not save settings to %s\n",
                         qPrintable(settings->fileName()));
            ok = false;
        }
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

std::vector<std::uint8_t> QtResources::wave(const std::string& name) {
    QFile file(":/wave/" + q(name));
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    return {bytes.begin(), bytes.end()};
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

MessageAnswer QtMessageBoxes::show(const std::string& title, const std::string& text,
                                   MessageIcon icon, MessageButtons buttons) {
    QString body = q(text);
    body.replace('\r', '\n');
    QMessageBox box;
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

}  // namespace tilvo::qt
