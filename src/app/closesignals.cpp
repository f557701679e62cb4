#include "app/closesignals.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "app/machine.h"

namespace tilvo::app {

namespace {

// The write end of the pipe, for the handler: it may only do what is safe in a signal handler,
// so it writes one byte and leaves the rest to the event loop.
volatile std::sig_atomic_t signalPipe = -1;

extern "C" void onCloseSignal(int) {
    const int saved = errno;
    const char byte = 1;
    // A full pipe already holds a request; one is enough.
    [[maybe_unused]] const auto written = ::write(signalPipe, &byte, 1);
    errno = saved;
}

}  // namespace

CloseSignals::CloseSignals(QtMachine& machine) : machine_(machine) {
    if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
        std::perror("slots-tilvo: no close on SIGTERM, SIGINT or SIGHUP");
        return;
    }
    signalPipe = pipe_[1];
    notifier_ = std::make_unique<QSocketNotifier>(pipe_[0], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &CloseSignals::received);
    struct sigaction action {};
    action.sa_handler = onCloseSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kCloseSignals.size(); ++i) {
        sigaction(kCloseSignals[i], nullptr, &before_[i]);
        // A signal the program was started to ignore (nohup) stays ignored.
        if (before_[i].sa_handler != SIG_IGN) sigaction(kCloseSignals[i], &action, nullptr);
    }
}

CloseSignals::~CloseSignals() {
    if (pipe_[0] < 0) return;
    for (std::size_t i = 0; i < kCloseSignals.size(); ++i)
        sigaction(kCloseSignals[i], &before_[i], nullptr);
    signalPipe = -1;
    notifier_.reset();
    ::close(pipe_[0]);
    ::close(pipe_[1]);
}

void CloseSignals::received() {
    char bytes[64];
    while (::read(pipe_[0], bytes, sizeof bytes) > 0) {
    }
    if (closeAsked_ || machine_.game.ended()) return;
    closeAsked_ = true;
    // The close box's own way in, so a close during a spin or a card waits as that one does; a
    // message that waits for its answer is answered first, as a logout cannot wait for the
    // player.
    machine_.pump.run([this] { machine_.game.systemClose(); });
}

}  // namespace tilvo::app
