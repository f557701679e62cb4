#include "ui/art.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

#include "reels/reelmodel.h"

namespace tilvo::ui {

namespace {
constexpr int kSymbolPx = 125;
}

QString Art::symbolFile(int face) {
    static const char* const kFiles[] = {"lighthouse", "j",          "k", "binoculars",
                                         "wheel",      "lifebuoy",   "lifejacket",
                                         "q",          "compass",    "yacht", "anchor"};
    return QStringLiteral(":/art/symbols/%1.svg").arg(kFiles[face]);
}

QString Art::fileOf(const QString& id) {
    // The two image lists: the wild's animation frames with the cell highlight as picture 21,
    // and the lighthouse's frames.
    if (id.startsWith(QLatin1String("ImageList3/"))) {
        const int n = id.mid(11).toInt();
        if (n == 21) return QStringLiteral(":/art/anim/highlight.svg");
        if (n >= 1 && n <= 19) return QStringLiteral(":/art/anim/wild%1.svg").arg(n, 2, 10, QLatin1Char('0'));
        return {};
    }
    if (id.startsWith(QLatin1String("ImageList1/"))) {
        const int n = id.mid(11).toInt();
        if (n >= 1 && n <= 6) return QStringLiteral(":/art/anim/lighthouse%1.svg").arg(n);
        return {};
    }
    // The card faces, the joker and the suit icons of the gamble.
    if (id.startsWith(QLatin1String("imagelistcards/"))) {
        const int n = id.mid(15).toInt();
        if (n >= 1 && n <= 5) return QStringLiteral(":/art/gamble/card%1.svg").arg(n);
        if (n >= 6 && n <= 9) return QStringLiteral(":/art/gamble/suit%1.svg").arg(n - 5);
        return {};
    }
    if (id.startsWith(QLatin1String("race/")) || id.startsWith(QLatin1String("gamble/")))
        return QStringLiteral(":/art/%1.svg").arg(id);
    return QStringLiteral(":/art/ui/%1.svg").arg(id);
}

QPixmap Art::render(const QString& file, QSize size) {
    QSvgRenderer svg(file);
    if (!svg.isValid()) return {};
    QPixmap pixmap(size * ratio_);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    svg.render(&painter);
    painter.end();
    pixmap.setDevicePixelRatio(ratio_);
    return pixmap;
}

QPixmap Art::picture(const QString& id, QSize size) {
    if (id.isEmpty()) return {};
    const QString key = QStringLiteral("%1@%2x%3").arg(id).arg(size.width()).arg(size.height());
    if (auto it = cache_.find(key); it != cache_.end()) return *it;
    QPixmap pixmap;
    if (id.startsWith(QLatin1String("reel"))) {
        pixmap = reel(id.mid(4).toInt());
    } else if (const QString file = fileOf(id); !file.isEmpty()) {
        pixmap = render(file, size);
    }
    cache_.insert(key, pixmap);
    return pixmap;
}

QPixmap Art::reel(int reel) {
    // The strip is composed from the same table the evaluation reads, so what the player sees
    // at rest is exactly what is paid.
    QPixmap strip(QSize(kSymbolPx, kSymbolPx * reels::kPictureRows) * ratio_);
    strip.fill(Qt::white);
    QPainter painter(&strip);
    painter.setRenderHint(QPainter::Antialiasing);
    QHash<int, QPixmap> symbols;
    for (int row = 1; row <= reels::kPictureRows; ++row) {
        const int face = static_cast<int>(reels::pictureRow(reel, row));
        if (!symbols.contains(face))
            symbols.insert(face, render(symbolFile(face), QSize(kSymbolPx, kSymbolPx)));
        painter.drawPixmap(QRectF(0, (row - 1) * kSymbolPx * ratio_, kSymbolPx * ratio_,
                                  kSymbolPx * ratio_),
                           symbols.value(face), QRectF(QPointF(0, 0), symbols.value(face).size()));
    }
    painter.end();
    strip.setDevicePixelRatio(ratio_);
    return strip;
}

}  // namespace tilvo::ui
