// The real ports on Qt: settings, resources, screen, display mode and message boxes.
#pragma once

#include <QLockFile>
#include <QSettings>
#include <memory>
#include <random>

#include "platform/ports.h"

namespace tilvo::qt {

// The per-user settings store: one native settings file per application, under one vendor
// folder in the user's configuration folder.
class QtSettingsStore final : public SettingsStore {
public:
    static constexpr const char* kVendor = "SlotsTilvo";

    std::string read(const std::string& app, const std::string& section,
                     const std::string& key) override;
    void write(const std::string& app, const std::string& section, const std::string& key,
               const std::string& value) override;
    bool flush() override;

    // Where an application's values live on disk.
    QString fileName(const std::string& app);

private:
    QSettings& settingsFor(const std::string& app);
    std::vector<std::pair<std::string, std::unique_ptr<QSettings>>> files_;
};

// A lock file in the folder of the player store, held until the program ends.  It records the
// holder's process, so a file left by a killed copy is recognised and taken over.
class QtInstanceLock final : public InstanceLock {
public:
    static constexpr const char* kFileName = "slots-tilvo.lock";
    explicit QtInstanceLock(QString folder);

    Outcome take() override;
    std::string problem() override { return problem_; }
    void report(const std::string& line) override;

    QString path() const { return path_; }

private:
    QString folder_;
    QString path_;
    QLockFile file_;
    std::string problem_;
};

class QtResources final : public Resources {
public:
    std::vector<std::uint8_t> wave(const std::string& name) override;
};

class QtScreen final : public Screen {
public:
    int horizontalDpi() override;
    int widthPx() override;
    int heightPx() override;
};

// The display mode on an X desktop, through the xrandr tool: a size set with it is temporary,
// and size 0 is the screen's own default.  Elsewhere (no X, no xrandr) the display stays as it
// is, as when a display refuses a mode.
class QtDisplayMode final : public DisplayMode {
public:
    void change(int widthPx, int heightPx) override;
    void restoreDefault() override;

private:
    void xrandr(const QStringList& arguments);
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

class QtMessageBoxes final : public MessageBoxes {
public:
    MessageAnswer show(const std::string& title, const std::string& text, MessageIcon icon,
                       MessageButtons buttons) override;
};

}  // namespace tilvo::qt
