// Gives a Qt test a settings folder of its own, so it never touches the player's profiles.
#pragma once

#include <QTemporaryDir>
#include <cstdlib>

namespace tilvo::test {

class IsolatedConfig {
public:
    IsolatedConfig() { ::setenv("XDG_CONFIG_HOME", qPrintable(dir_.path()), 1); }
    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
};

}  // namespace tilvo::test
