// Renders the animation frames to PNG pictures at their natural size, at build time, so the
// game shows each frame of an animation the first time without drawing its SVG then.  The
// game draws the SVG itself at any other size or pixel ratio, in the same way (ui/svgdrawing.h).
//   artgen [--side N] <out-dir> <file.svg>...
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QStringList>
#include <cstdio>

#include "ui/svgdrawing.h"

namespace {

constexpr int kLeastSide = 1;
constexpr int kMostSide = 4096;

int usage(const char* why) {
    std::fprintf(stderr,
                 "artgen: %s\n"
                 "usage: artgen [--side N] <out-dir> <file.svg>...\n"
                 "  draws each SVG to <out-dir>/<name>.png, N pixels square (%d to %d, "
                 "default %d)\n",
                 why, kLeastSide, kMostSide, tilvo::ui::kSymbolPx);
    return 2;
}

// Says what Qt says about the drawings, but not that the build's environment has no runtime
// folder: the pictures need none.
void quietAboutTheRuntimeFolder(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (message.startsWith(QLatin1String("QStandardPaths:"))) return;
    std::fprintf(stderr, "%s\n", qPrintable(message));
}

}  // namespace

int main(int argc, char** argv) {
    qInstallMessageHandler(quietAboutTheRuntimeFolder);
    // A drawing with text needs the font database, which only an application object opens.
    // The pictures never go to a screen, and must not depend on the desktop's.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);

    int side = tilvo::ui::kSymbolPx;
    if (!args.isEmpty() && args.front() == QLatin1String("--side")) {
        if (args.size() < 2) return usage("--side needs a number");
        bool number = false;
        side = args.at(1).toInt(&number);
        if (!number || side < kLeastSide || side > kMostSide)
            return usage(qPrintable(QStringLiteral("the side %1 is not a number from %2 to %3")
                                        .arg(args.at(1)).arg(kLeastSide).arg(kMostSide)));
        args = args.mid(2);
    }
    if (args.size() < 2) return usage("an output folder and at least one SVG file are needed");
    for (const QString& arg : args)
        if (arg.startsWith(QLatin1Char('-')))
            return usage(qPrintable(QStringLiteral("unknown option %1").arg(arg)));

    const QDir out(args.takeFirst());
    if (!out.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "artgen: cannot make the folder %s\n", qPrintable(out.path()));
        return 1;
    }
    for (const QString& file : args) {
        const QImage image = tilvo::ui::svgImage(file, QSize(side, side));
        if (image.isNull()) {
            std::fprintf(stderr, "artgen: %s is not a picture\n", qPrintable(file));
            return 1;
        }
        const QString name = out.filePath(QFileInfo(file).completeBaseName() + QStringLiteral(".png"));
        if (!image.save(name, "PNG")) {
            std::fprintf(stderr, "artgen: cannot write %s\n", qPrintable(name));
            return 1;
        }
    }
    return 0;
}
