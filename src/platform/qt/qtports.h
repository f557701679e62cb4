// The real ports on Qt: settings, resources, screen, display mode and message boxes.
#pragma once

#include <QByteArray>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>

#include "platform/ports.h"
#include "platform/qt/xrandrmode.h"

namespace tilvo::qt {

// The per-user settings store: one INI settings file per application, in one vendor folder in
// the user's configuration folder.  Each file is read once, and every save replaces it whole.
class QtSettingsStore final : public SettingsStore {
public:
    static constexpr const char* kVendor = "SlotsTilvo";
    // The store's folder (where QSettings keeps the vendor's files), found without reading it.
    static QString defaultFolder();

    QtSettingsStore() : QtSettingsStore(defaultFolder()) {}
    explicit QtSettingsStore(QString folder) : folder_(std::move(folder)) {}

    std::string read(const std::string& app, const std::string& section,
                     const std::string& key) override;
    void write(const std::string& app, const std::string& section, const std::string& key,
               const std::string& value) override;
    bool flush() override;
    Failure lastFailure() override { return failure_; }
    void keepCopyBeforeWriting(const std::string& app) override;

    QString folder() const { return folder_; }
    // Where an application's values live on disk.
    QString fileName(const std::string& app) const;

private:
    struct File {
        std::string app;
        QString path;
        std::map<QString, QString> values;  // as read, with this run's writes over them
        // The file on disk was not read back whole, or holds a value the game cannot read: a
        // copy is kept before the first write.
        bool damaged = false;
        bool copied = false;
        // Why nothing is written over the file in this run (no copy could be kept); empty
        // while it may be written.
        QString refusal;
        bool refused() const { return !refusal.isEmpty(); }
        // Every value written in this run, set again over the file on disk at each save.
        std::map<QString, QString> written;
        bool unsaved = false;  // written to since the last save that worked
        bool failing = false;  // its last save failed
    };
    File& fileFor(const std::string& app);
    bool mayWrite(File& file);
    QString save(File& file);
    QString folder_;
    std::vector<File> files_;
    Failure failure_;
};

// A lock on the folder of the player store and on a file in it, held until the program ends.
// The kernel lets go of them when their holder ends, however it ends, so a file that no running
// copy holds never refuses a start, whatever it holds; and whatever is in the file's place,
// the folder's lock keeps a second copy out.
class QtInstanceLock final : public InstanceLock {
public:
    static constexpr const char* kFileName = "slots-tilvo.lock";
    explicit QtInstanceLock(QString folder);
    ~QtInstanceLock() override;
    QtInstanceLock(const QtInstanceLock&) = delete;
    QtInstanceLock& operator=(const QtInstanceLock&) = delete;

    Outcome take() override;
    std::string problem() override { return problem_; }
    void report(const std::string& line) override;

    QString path() const { return path_; }

private:
    Outcome takeFolder(std::string& why);
    Outcome takeFile(std::string& why);
    QString folder_;
    QString path_;
    int fd_ = -1;        // the file's lock
    int folderFd_ = -1;  // the folder's lock
    std::string problem_;
};

// The sounds embedded in the program: played from the embedded bytes themselves.
class QtResources final : public Resources {
public:
    std::span<const std::uint8_t> wave(const std::string& name) override;

private:
    // Only a resource stored compressed needs a copy, made once.
    std::vector<std::pair<std::string, QByteArray>> unpacked_;
    // The sounds' pages to hand back once the event loop is idle (see wave()).
    std::vector<std::span<const std::uint8_t>> toRelease_;
    QObject releaseContext_;
};

// The screen that shows the machine's window, measured in the layout's own pixels.
class QtScreen final : public Screen {
public:
    void follow(QWidget* window) { window_ = window; }
    int horizontalDpi() override;
    int widthPx() override;
    int heightPx() override;

private:
    QPointer<QWidget> window_;
};

// The display mode on an X desktop, through the XRandR library on Qt's own X connection: the
// output that shows the machine's window is switched, and the restore puts back exactly the
// mode and screen size in force before the first switch, and only when there was one.  Where
// the display cannot switch (no X, no such mode, a scaled desktop whose layout pixels are not
// the display's) a switch is refused and nothing changes.
class QtDisplayMode final : public DisplayMode {
public:
    // The window whose output is switched; the primary screen's until it is set.
    void follow(QWidget* window) { window_ = window; }
    void change(int widthPx, int heightPx) override;
    void restoreDefault() override;

private:
    QPointer<QWidget> window_;
    std::optional<xrandr::Mode> before_;
};

// Links open in the desktop's default handler.
class QtLinkOpener final : public LinkOpener {
public:
    int open(const std::string& link) override;
};

// One generator, seeded once from the system's entropy: reseeding from the clock before every
// draw would tie together the reels drawn within one clock tick.
class QtRandom final : public Random {
public:
    QtRandom();
    int draw(int n) override;

private:
    std::mt19937_64 engine_;
};

// A message box belongs to the game's window the player has in front, so a desktop keeps it
// above that window; before the machine shows, it stands alone.
class QtMessageBoxes final : public MessageBoxes {
public:
    void belongTo(std::function<QWidget*()> frontWindow) { frontWindow_ = std::move(frontWindow); }
    MessageAnswer show(const std::string& title, const std::string& text, MessageIcon icon,
                       MessageButtons buttons) override;
    void dismiss() override;
    void writeLine(const std::string& line) override;

private:
    std::function<QWidget*()> frontWindow_;
    QPointer<QMessageBox> waiting_;  // the message that waits for its answer
};

}  // namespace tilvo::qt
