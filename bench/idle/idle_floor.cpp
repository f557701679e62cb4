// The floor for the idle figures: a bare Qt window of the game's size with a menu bar, whose
// timers (at the intervals given) tick and do nothing, measured the same way as idle_cpu.
// With `cells`, the window also repaints what the game's blink repaints: five cells of the
// reels lit and dimmed in the blinker's rhythm and three wild cells turning a frame at every
// tick of the first timer, each cell a picture with a see-through one over it.
//   idle_floor [ms,ms,...|none] [cells]
// Prints `cpu_ms=<ms>`: user and system time of the process in 10 s.
#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <vector>

#include "support/cputime.h"

namespace {

using tilvo::bench::cpuMs;

// A cell of the reels: an opaque picture, and over it a see-through one while lit.
class Cell final : public QWidget {
public:
    Cell(QWidget* parent, const QPixmap& face, const QPixmap& light)
        : QWidget(parent), face_(face), light_(light) {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    void setLit(bool lit) {
        lit_ = lit;
        update();
    }
    void setLight(const QPixmap& light) {
        light_ = light;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawPixmap(0, 0, face_);
        if (lit_) painter.drawPixmap(0, 0, light_);
    }

private:
    QPixmap face_;
    QPixmap light_;
    bool lit_ = false;
};

QPixmap filled(QColor colour) {
    QImage image(125, 125, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return QPixmap::fromImage(image);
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
    const bool cells = argc > 2 && QString::fromLocal8Bit(argv[2]) == QLatin1String("cells");
    std::vector<Cell*> blinking;
    std::vector<Cell*> wild;
    const QPixmap face = [] {
        QImage image(125, 125, QImage::Format_RGB32);
        image.fill(QColor(255, 253, 245));
        return QPixmap::fromImage(image);
    }();
    const QPixmap frames[2] = {filled(QColor(255, 180, 0, 120)), filled(QColor(255, 120, 0, 140))};
    if (cells) {
        for (int c = 0; c < 15; ++c) {
            auto* cell = new Cell(client, face, frames[0]);
            cell->setGeometry(66 + 136 * (c / 3), 68 + 125 * (c % 3), 125, 125);
            if (c == 2 || c == 4 || c == 6 || c == 11 || c == 13) blinking.push_back(cell);
            if (c == 7 || c == 9 || c == 10) {
                cell->setLit(true);
                wild.push_back(cell);
            }
        }
    }
    window.show();
    std::vector<std::unique_ptr<QTimer>> timers;
    int ticks = 0;
    const QString list = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    for (const QString& interval : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (interval == QLatin1String("none")) continue;
        auto& timer = timers.emplace_back(std::make_unique<QTimer>());
        timer->setTimerType(Qt::CoarseTimer);  // as the game's timers
        const bool first = timers.size() == 1;
        QObject::connect(timer.get(), &QTimer::timeout, [&, first] {
            ++ticks;
            if (!first || !cells) return;
            // The blinker lights its cells at one tick, dims them at the next, rests at the
            // third; the wilds turn a frame at every tick.
            for (Cell* cell : wild) cell->setLight(frames[ticks % 2]);
            if (ticks % 3 != 2)
                for (Cell* cell : blinking) cell->setLit(ticks % 3 == 1);
        });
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
