// The game's pictures, rendered from their SVG sources at the screen's pixel ratio.
#pragma once

#include <QHash>
#include <QPixmap>
#include <QString>
#include <array>

#include "reels/reelmodel.h"

class QPainter;

namespace tilvo::ui {

class Art {
public:
    explicit Art(qreal pixelRatio = 1.0) : ratio_(pixelRatio) {}

    // The picture of an asset id at a size in pixels; a null pixmap when there is none.
    QPixmap picture(const QString& id, QSize size);

    // One row of a reel picture: the symbol on the reel's white, kSymbolPx (svgdrawing.h)
    // square, opaque and in the screen's own pixel format, so drawing it is a plain copy.
    const QPixmap& reelSymbol(reels::Face face);
    // A window's background picture at `size` over white, filling `canvas`, opaque like a
    // reel row.
    const QPixmap& backdrop(const QString& id, QSize size, QSize canvas);

    static QString symbolFile(int face);
    // The pay table, drawn from the symbols and the game's own pay figures.
    QPixmap paytable(QSize size);
    void paintPaytable(QPainter& painter, QSize size);
    // The SVG file of an asset id; empty when the id names no picture.
    static QString fileOf(const QString& id);

private:
    QPixmap render(const QString& file, QSize size);
    qreal ratio_;
    QHash<QString, QPixmap> cache_;
    std::array<QPixmap, 11> symbols_;
    QPixmap backdrop_;
    QString backdropKey_;
};

}  // namespace tilvo::ui
