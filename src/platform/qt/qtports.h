// The real ports on Qt: settings, resources, screen, display mode and message boxes.
#pragma once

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

class QtResources final : public Resources {
public:
    std::vector<std::uint8_t> wave(const std::string& name) override;
};

class QtScreen final : public Screen {
public:
    int horizontalDpi() override;
};

// Display modes are not switched on this platform yet: the game keeps the desktop as it is.
class QtDisplayMode final : public DisplayMode {
public:
    void change(int widthPx, int heightPx) override;
    void restoreDefault() override;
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
