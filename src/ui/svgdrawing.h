// How the game draws its SVG pictures, in one place for the build's drawing program (artgen),
// the game's pictures (Art) and the tests that compare the two: antialiased, scaled pixmaps
// smoothed, over transparency.  Needs only Qt Gui and Qt Svg.
#pragma once

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

namespace tilvo::ui {

// The side of a reel row's symbol and of an animation frame, in layout pixels: the size the
// build draws the frames at.
inline constexpr int kSymbolPx = 125;

// Draws a valid SVG over the whole of a device the caller has made transparent.
inline void drawSvg(QSvgRenderer& svg, QPaintDevice& device) {
    QPainter painter(&device);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    svg.render(&painter);
}

// An SVG file drawn at `size` pixels over transparency; a null image when it is no picture.
inline QImage svgImage(const QString& file, QSize size) {
    QSvgRenderer svg(file);
    if (!svg.isValid()) return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    drawSvg(svg, image);
    return image;
}

}  // namespace tilvo::ui
