// Renders the animation frames to PNG pictures at their natural size, at build time, so the
// game shows each frame of an animation the first time without drawing its SVG then.  The
// game draws the SVG itself at any other size or pixel ratio.
//   artgen <out-dir> <side> <file.svg>...
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: artgen <out-dir> <side> <file.svg>...\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const int side = std::atoi(argv[2]);
    if (side <= 0 || !out.mkpath(QStringLiteral("."))) return 2;
    for (int i = 3; i < argc; ++i) {
        const QString file = QString::fromLocal8Bit(argv[i]);
        QSvgRenderer svg(file);
        if (!svg.isValid()) {
            std::fprintf(stderr, "artgen: %s is not a picture\n", argv[i]);
            return 1;
        }
        // Drawn exactly as the game draws a picture: antialiased, over transparency.
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        svg.render(&painter);
        painter.end();
        const QString name = out.filePath(QFileInfo(file).completeBaseName() + QStringLiteral(".png"));
        if (!image.save(name, "PNG")) {
            std::fprintf(stderr, "artgen: cannot write %s\n", qPrintable(name));
            return 1;
        }
    }
    return 0;
}
