// Launches a program and measures how long it takes until its first top-level window is
// mapped on the X display, then its resident memory once it has settled.
//
//   startup_probe [--settle-ms N] -- program [args...]
//
// Prints one line, `map_ms=<ms> rss_mib=<MiB> anon_mib=<MiB>`, on standard output; the program's own
// standard output goes to standard error so that line stays the only one. Exits non-zero,
// with the reason on standard error, if the program dies or shows no window within 20 s.
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kMapTimeout = std::chrono::seconds(20);
constexpr auto kTermGrace = std::chrono::seconds(3);

int usage() {
    std::fprintf(stderr, "usage: startup_probe [--settle-ms N] -- program [args...]\n");
    return 2;
}

pid_t launch(char** argv) {
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        execvp(argv[0], argv);
        std::fprintf(stderr, "startup_probe: cannot run %s: %s\n", argv[0], std::strerror(errno));
        _exit(127);
    }
    return pid;
}

// True once the child has ended (and has been reaped).
bool reaped(pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == pid;
}

void stop(pid_t pid) {
    if (reaped(pid)) return;
    kill(pid, SIGTERM);
    const auto deadline = Clock::now() + kTermGrace;
    while (Clock::now() < deadline) {
        if (reaped(pid)) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
}

enum class Wait { Mapped, Died, TimedOut };

// Waits for the first window that is created after the launch and then mapped as an
// ordinary top-level window. Override-redirect windows (menus, tooltips, drag icons) and
// windows that existed before the launch are not the program's main window.
Wait waitForMap(Display* display, pid_t pid, Clock::time_point start) {
    std::set<Window> created;
    const int fd = XConnectionNumber(display);
    while (true) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == CreateNotify && !event.xcreatewindow.override_redirect) {
                created.insert(event.xcreatewindow.window);
            } else if (event.type == MapNotify && !event.xmap.override_redirect &&
                       created.contains(event.xmap.window)) {
                return Wait::Mapped;
            }
        }
        if (reaped(pid)) return Wait::Died;
        const auto left = kMapTimeout - (Clock::now() - start);
        if (left <= Clock::duration::zero()) return Wait::TimedOut;
        // Wake at least every 50 ms to notice a child that died without showing anything.
        const auto leftMs = std::chrono::ceil<std::chrono::milliseconds>(left).count();
        pollfd pfd{fd, POLLIN, 0};
        poll(&pfd, 1, static_cast<int>(leftMs < 50 ? leftMs : 50));
    }
}

// A field of /proc/<pid>/status in KiB ("VmRSS:", "RssAnon:").
std::optional<long> statusKiB(pid_t pid, const std::string& field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) {
            std::istringstream fields(line.substr(field.size()));
            long kib = 0;
            if (fields >> kib) return kib;
        }
    }
    return std::nullopt;
}

std::optional<long> parseMs(const char* text) {
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || value < 0) return std::nullopt;
    return value;
}

}  // namespace

int main(int argc, char** argv) {
    long settleMs = 1000;
    int arg = 1;
    for (; arg < argc && std::strcmp(argv[arg], "--") != 0; ++arg) {
        if (std::strcmp(argv[arg], "--settle-ms") == 0 && arg + 1 < argc) {
            const auto value = parseMs(argv[++arg]);
            if (!value) return usage();
            settleMs = *value;
        } else {
            return usage();
        }
    }
    if (arg + 1 >= argc) return usage();
    char** command = argv + arg + 1;

    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "startup_probe: cannot open display %s\n", XDisplayName(nullptr));
        return 1;
    }
    // The program must not inherit the connection.
    fcntl(XConnectionNumber(display), F_SETFD, FD_CLOEXEC);
    // Substructure events on the root report every top-level window's creation and mapping.
    // The selection must reach the server before the launch, or an early map could be missed.
    XSelectInput(display, XDefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    const auto start = Clock::now();
    const pid_t pid = launch(command);
    if (pid < 0) {
        std::fprintf(stderr, "startup_probe: fork: %s\n", std::strerror(errno));
        return 1;
    }
    const Wait result = waitForMap(display, pid, start);
    const std::chrono::duration<double, std::milli> mapped = Clock::now() - start;
    XCloseDisplay(display);
    if (result == Wait::Died) {
        std::fprintf(stderr, "startup_probe: %s ended without showing a window\n", command[0]);
        return 1;
    }
    if (result == Wait::TimedOut) {
        std::fprintf(stderr, "startup_probe: %s showed no window within %lld s\n", command[0],
                     static_cast<long long>(kMapTimeout.count()));
        stop(pid);
        return 1;
    }

    std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
    const auto kib = statusKiB(pid, "VmRSS:");
    const auto anon = statusKiB(pid, "RssAnon:");
    stop(pid);
    if (!kib || !anon) {
        std::fprintf(stderr, "startup_probe: %s ended before its memory could be read\n",
                     command[0]);
        return 1;
    }
    std::printf("map_ms=%.1f rss_mib=%.1f anon_mib=%.1f\n", mapped.count(),
                static_cast<double>(*kib) / 1024.0, static_cast<double>(*anon) / 1024.0);
    return 0;
}
