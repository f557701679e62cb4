// The floor for the idle figures: a bare Qt window of the game's size with a menu bar, whose
// timers (at the intervals given) tick and do nothing, measured the same way as idle_cpu.
//   idle_floor [ms,ms,...|none]
// Prints `cpu_ms=<ms>`: user and system time of the process in 10 s.
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMenuBar>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

double cpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    for (const char* caption : {"&About", "&Pay Table", "&Player", "E&xit"})
        window.menuBar()->addAction(QString::fromLatin1(caption));
    auto* client = new QWidget(&window);
    client->setFixedSize(814, 602);
    window.setCentralWidget(client);
    window.show();
    std::vector<std::unique_ptr<QTimer>> timers;
    int ticks = 0;
    const QString list = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    for (const QString& interval : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (interval == QLatin1String("none")) continue;
        auto& timer = timers.emplace_back(std::make_unique<QTimer>());
        timer->setTimerType(Qt::CoarseTimer);  // as the game's timers
        QObject::connect(timer.get(), &QTimer::timeout, [&ticks] { ++ticks; });
        timer->start(interval.toInt());
    }
    double before = 0;
    QTimer::singleShot(1000, [&] {
        before = cpuMs();
        QTimer::singleShot(10000, Qt::PreciseTimer, &app, [] { QCoreApplication::exit(0); });
    });
    QApplication::exec();
    std::printf("cpu_ms=%.1f\n", cpuMs() - before);
    return 0;
}
