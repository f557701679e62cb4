/*
 * Maps picture ids to SVG or PNG resources, renders them at the screen's device pixel ratio and
 * keeps the results. picture() is the general entry: it checks a cache keyed by id and logical
 * size, then either paints the paytable in code or resolves a file through fileOf() and renders
 * it. The paytable reads its figures from the reel tables, so its text follows reels::paytable and
 * reels::scatterpay. Reel symbols and the backdrop are laid over white into opaque pixmaps; all
 * symbols are made together at the first request, and only one backdrop is kept at a time.
 */
#include "ui/art.h"

#include <QFile>
#include <QLinearGradient>
#include <QPainter>
#include <QSvgRenderer>

#include "reels/reels.h"
#include "ui/svgdrawing.h"

namespace tilvo::ui {

// Indexed by face number in Face order; symbolid values follow the same order, so the paytable
// passes them directly. Only 0 to 10 are in range.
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
        // mid(11) skips the "ImageList3/" prefix; a number that does not parse reads as 0 and
        // gives an empty path.
        const int n = id.mid(11).toInt();
        if (n == 21) return QStringLiteral(":/art/anim/highlight.svg");
        // Wild frames are zero-padded to two digits: 7 gives wild07.svg.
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
        // Ids 6 to 9 map to suit1 to suit4.
        if (n >= 6 && n <= 9) return QStringLiteral(":/art/gamble/suit%1.svg").arg(n - 5);
        return {};
    }
    if (id == QLatin1String("icon")) return symbolFile(static_cast<int>(reels::Face::Lighthouse));
    if (id.startsWith(QLatin1String("race/")) || id.startsWith(QLatin1String("gamble/")))
        return QStringLiteral(":/art/%1.svg").arg(id);
    return QStringLiteral(":/art/ui/%1.svg").arg(id);
}

QPixmap Art::render(const QString& file, QSize size) {
    // The animation frames come ready drawn at their natural size (by the build, from the same
    // SVG in the same way): a wild's first turn would otherwise draw nineteen of them.
    if (ratio_ == 1.0 && size == QSize(kSymbolPx, kSymbolPx) &&
        file.startsWith(QLatin1String(":/art/anim/")) && file.endsWith(QLatin1String(".svg"))) {
        // The prefix is 11 characters and chopped(4) drops ".svg": :/art/anim/wild07.svg becomes
        // :/raster/anim/wild07.png. A missing PNG, or one of another size, falls through to
        // rendering the SVG.
        const QString ready = QStringLiteral(":/raster/anim/") + file.mid(11).chopped(4) +
                              QStringLiteral(".png");
        QPixmap pixmap(ready);
        if (!pixmap.isNull() && pixmap.size() == size) return pixmap;
    }
    QSvgRenderer svg(file);
    // An unreadable SVG gives a null pixmap, which picture() caches like any other.
    if (!svg.isValid()) return {};
    // The buffer is in device pixels; setting the ratio afterwards makes its logical size equal
    // `size`.
    QPixmap pixmap(size * ratio_);
    pixmap.fill(Qt::transparent);
    drawSvg(svg, pixmap);
    pixmap.setDevicePixelRatio(ratio_);
    return pixmap;
}

QPixmap Art::picture(const QString& id, QSize size) {
    if (id.isEmpty()) return {};
    // The ratio is not in the key, so cached pictures keep the ratio they were made at.
    const QString key = QStringLiteral("%1@%2x%3").arg(id).arg(size.width()).arg(size.height());
    if (auto it = cache_.find(key); it != cache_.end()) return *it;
    QPixmap pixmap;
    if (id == QLatin1String("paytable")) {
        pixmap = paytable(size);
    } else if (const QString file = fileOf(id); !file.isEmpty()) {
        pixmap = render(file, size);
    }
    // Empty results are stored too, so an unknown id is resolved only once per size.
    cache_.insert(key, pixmap);
    return pixmap;
}

QPixmap Art::paytable(QSize size) {
    QPixmap table(size * ratio_);
    table.setDevicePixelRatio(ratio_);
    QPainter p(&table);
    paintPaytable(p, size);
    p.end();
    return table;
}

void Art::paintPaytable(QPainter& p, QSize size) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF all(QPointF(0, 0), QSizeF(size));
    QLinearGradient sea(all.topLeft(), all.bottomLeft());
    sea.setColorAt(0, QColor(19, 49, 92));
    sea.setColorAt(1, QColor(11, 37, 69));
    p.fillRect(all, sea);
    p.setPen(QPen(QColor(212, 160, 23), 4));
    p.drawRoundedRect(all.adjusted(3, 3, -3, -3), 10, 10);

    QFont title(QStringLiteral("Liberation Serif"));
    title.setPixelSize(30);
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(242, 193, 78));
    p.drawText(QRectF(16, 6, 300, 40), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("PAYTABLE"));
    QFont small(QStringLiteral("Liberation Sans"));
    small.setPixelSize(11);
    p.setFont(small);
    p.setPen(QColor(230, 230, 230));
    p.drawText(QRectF(180, 12, 230, 30), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
               QStringLiteral("Coins per coin bet, for each way, left to right from reel 1"));

    // The nine paying symbols, best first, with what their runs pay.
    static constexpr int kOrder[] = {reels::symyacht,      reels::symlifebuoy, reels::symlifejacket,
                                     reels::symk,          reels::symcompass,  reels::symq,
                                     reels::symj,          reels::symbinoculars, reels::symwheel};
    QFont figures(QStringLiteral("Liberation Sans"));
    figures.setPixelSize(13);
    figures.setBold(true);
    const qreal cellW = 156;
    const qreal cellH = 78;
    for (int i = 0; i < 9; ++i) {
        const int symbol = kOrder[i];
        // Three columns of 158 and rows of 82: symbol 4 sits in column 1, row 1, at x 172 and y
        // 132.
        const QRectF cell(14 + (i % 3) * (cellW + 2), 50 + (i / 3) * (cellH + 4), cellW, cellH);
        p.setPen(QPen(QColor(212, 160, 23, 160), 1));
        p.setBrush(QColor(255, 255, 255, 18));
        p.drawRoundedRect(cell, 6, 6);
        const QPixmap face = render(symbolFile(symbol), QSize(66, 66));
        p.drawPixmap(QRectF(cell.left() + 6, cell.top() + 6, 66, 66), face, QRectF(face.rect()));
        p.setFont(figures);
        QString lines;
        // Runs are listed longest first; a run that pays 0 gets no line, and trimmed() drops the
        // last newline.
        for (int run = 5; run >= 2; --run) {
            const int pay = reels::paytable(symbol, run);
            if (pay > 0) lines += QStringLiteral("%1   %2\n").arg(run).arg(pay);
        }
        p.setPen(QColor(255, 253, 245));
        p.drawText(QRectF(cell.left() + 80, cell.top() + 4, cellW - 84, cellH - 8),
                   Qt::AlignLeft | Qt::AlignVCenter, lines.trimmed());
    }

    // The wild and the scatter.
    const qreal y = 50 + 3 * (cellH + 4) + 2;
    const QPixmap wild = render(symbolFile(static_cast<int>(reels::Face::Anchor)), QSize(58, 58));
    const QPixmap scatter = render(symbolFile(static_cast<int>(reels::Face::Lighthouse)), QSize(58, 58));
    p.drawPixmap(QRectF(16, y, 58, 58), wild, QRectF(wild.rect()));
    p.drawPixmap(QRectF(252, y, 58, 58), scatter, QRectF(scatter.rect()));
    // The loop left the figures font set, so the small font is chosen again.
    small.setPixelSize(11);
    p.setFont(small);
    p.setPen(QColor(255, 253, 245));
    p.drawText(QRectF(80, y, 165, 62), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
               QStringLiteral("WILD on reels 2, 3 and 4: stands for every symbol but the lighthouse"));
    p.drawText(QRectF(316, y, 172, 62), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
               QStringLiteral("Lighthouses on played cells pay, on any reel: 2 = %1x, 3 = %2x, "
                              "4 = %3x, 5 = %4x the bet. "
                              "3 or more race for 10, 20 or 30 free spins")
                   .arg(reels::scatterpay(2)).arg(reels::scatterpay(3))
                   .arg(reels::scatterpay(4)).arg(reels::scatterpay(5)));
}

namespace {

// `picture` laid over white on an opaque picture of `size` device pixels.  A pixmap made from
// an opaque image takes the screen's format, so the paint engine copies it without blending.
QPixmap onWhite(const QPixmap& picture, QSize size, qreal ratio) {
    // `size` is in device pixels and the picture is copied at its own pixel size from the top
    // left, so no scaling happens here; a null picture leaves plain white.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawPixmap(QRectF(QPointF(0, 0), QSizeF(picture.size())), picture,
                       QRectF(QPointF(0, 0), QSizeF(picture.size())));
    painter.end();
    QPixmap opaque = QPixmap::fromImage(std::move(image));
    // The ratio is set only on the result, so its logical size is `size` divided by the ratio.
    opaque.setDevicePixelRatio(ratio);
    return opaque;
}

}  // namespace

const QPixmap& Art::reelSymbol(reels::Face face) {
    // The rows are drawn from the same table the evaluation reads, so what the player sees at
    // rest is exactly what is paid.  All symbols are made at the first one asked for, so no
    // frame of a turning reel waits for a picture to be rendered.
    if (symbols_[0].isNull()) {
        // All eleven faces are rendered when slot 0 is still empty; `face` must be one of them, as
        // at() throws past the end.
        for (std::size_t f = 0; f < symbols_.size(); ++f) {
            const QPixmap picture = render(symbolFile(static_cast<int>(f)), QSize(kSymbolPx, kSymbolPx));
            // picture.size() is already in device pixels, which is what onWhite takes.
            symbols_[f] = onWhite(picture, picture.size(), ratio_);
        }
    }
    return symbols_.at(static_cast<std::size_t>(face));
}

const QPixmap& Art::backdrop(const QString& id, QSize size, QSize canvas) {
    const QString key = QStringLiteral("%1@%2x%3").arg(id).arg(size.width()).arg(size.height());
    // Only one backdrop is held: a different id or size replaces it.
    if (backdropKey_ != key) {
        // An id with no file gives a plain white canvas.
        const QPixmap picture = fileOf(id).isEmpty() ? QPixmap() : render(fileOf(id), size);
        backdrop_ = onWhite(picture, canvas * ratio_, ratio_);
        backdropKey_ = key;
    }
    return backdrop_;
}

}  // namespace tilvo::ui
