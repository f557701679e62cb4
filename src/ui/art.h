// The game's pictures, rendered from their SVG sources at the screen's pixel ratio.
#pragma once

#include <QHash>
#include <QPixmap>
#include <QString>

class QPainter;

namespace tilvo::ui {

class Art {
public:
    explicit Art(qreal pixelRatio = 1.0) : ratio_(pixelRatio) {}

    // The picture of an asset id at a size in pixels; a null pixmap when there is none.
    QPixmap picture(const QString& id, QSize size);

    // A reel picture: the reel's 29 rows of symbols stacked, 125 pixels each.
    QPixmap reel(int reel);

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
};

}  // namespace tilvo::ui
