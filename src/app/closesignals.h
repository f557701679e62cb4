// The system's requests to end the program: SIGTERM (a logout or a shutdown), SIGINT (Ctrl+C in
// a terminal) and SIGHUP (the terminal goes away).  Each is a close of the machine, run exactly
// as the close box runs it, so a feature is played out and banked, the profile saved and the
// display given back before the program ends with status 0.  A message that waits for its
// answer is answered as its close button would, and the close follows at once; a start that
// is being refused (its message open) ends with status 1, as it would have.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <array>
#include <csignal>
#include <memory>

namespace tilvo::app {

class QtMachine;

// The signals that ask the program to end.
inline constexpr std::array<int, 3> kCloseSignals{SIGTERM, SIGINT, SIGHUP};

class CloseSignals final : public QObject {
    Q_OBJECT
public:
    // From here until it is destroyed, the three signals close `machine`.  One at a time.
    explicit CloseSignals(QtMachine& machine);
    ~CloseSignals() override;
    CloseSignals(const CloseSignals&) = delete;
    CloseSignals& operator=(const CloseSignals&) = delete;

private:
    void received();

    QtMachine& machine_;
    int pipe_[2] = {-1, -1};
    std::array<struct sigaction, kCloseSignals.size()> before_{};
    std::unique_ptr<QSocketNotifier> notifier_;
    bool closeAsked_ = false;
};

}  // namespace tilvo::app
