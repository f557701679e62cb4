// What every Qt test shares: a settings folder of its own, so it never touches the player's
// profiles, and how long it waits for something before it calls it a hang.
#pragma once

#include <QTemporaryDir>
#include <cstdlib>

namespace tilvo::test {

// A wait for what the game or the system does ends as soon as it is done, so its limit only
// catches a hang and can be long enough for the busiest machine.
inline constexpr int kHangMs = 60000;

class IsolatedConfig {
public:
    IsolatedConfig() { ::setenv("XDG_CONFIG_HOME", qPrintable(dir_.path()), 1); }
    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
};

}  // namespace tilvo::test
