#include "ui/controlwidgets.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include "ui/art.h"

namespace tilvo::ui {

namespace {
int px(int twips) { return twips / kTwipsPerPixel; }
}  // namespace

QColor toQColor(Colour colour) {
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

ControlWidget::ControlWidget(const Control& control, Art& art,
                             std::function<void()> onPlayerClick, QWidget* parent)
    : QWidget(parent), control_(control), art_(art), onPlayerClick_(std::move(onPlayerClick)) {
    setObjectName(QString::fromStdString(control.name));
    if (control.kind != ControlKind::Button) setAttribute(Qt::WA_TransparentForMouseEvents);
    if (control.kind == ControlKind::Button) setFocusPolicy(Qt::StrongFocus);
    sync();
}

QFont ControlWidget::font() const {
    QFont f(QString::fromStdString(control_.font.family));
    f.setPointSizeF(control_.font.points);
    f.setBold(control_.font.bold);
    f.setItalic(control_.font.italic);
    return f;
}

void ControlWidget::sync() {
    const Control& c = control_;
    QRect place(px(c.left), px(c.top), px(c.width), px(c.height));
    if (c.autoSize) {
        const QFontMetrics metrics(font());
        place.setSize(metrics.size(Qt::TextSingleLine, QString::fromStdString(c.caption)));
    }
    if (geometry() != place) setGeometry(place);
    if (isVisibleTo(parentWidget()) != c.visible) setVisible(c.visible);
    if (isEnabled() != c.enabled) setEnabled(c.enabled);
    const QString tip = QString::fromStdString(c.tooltip);
    if (toolTip() != tip) setToolTip(tip);
    // Repaint only what changed: the reels turn at up to a thousand frames a second.
    Look look{c.caption, c.picture, c.pictureTop, c.foreColour, c.enabled};
    if (look != shown_) {
        shown_ = std::move(look);
        update();
    }
}

void ControlWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    switch (control_.kind) {
        case ControlKind::Button: paintButton(painter); break;
        case ControlKind::Label:
        case ControlKind::Panel: paintText(painter); break;
        case ControlKind::Cover: paintCover(painter); break;
        case ControlKind::Picture: {
            const QString id = QString::fromStdString(control_.picture);
            const QSize natural = control_.pictureWidth > 0
                                      ? QSize(px(control_.pictureWidth), px(control_.pictureHeight))
                                      : size();
            const int inset = control_.border ? 2 : 0;
            painter.drawPixmap(inset, inset, art_.picture(id, natural));
            if (control_.border) {
                painter.setPen(QPen(QColor(11, 37, 69), 2));
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
            }
            break;
        }
        case ControlKind::Reel:
            painter.drawPixmap(0, px(control_.pictureTop),
                               art_.picture(QString::fromStdString(control_.picture), {}));
            break;
    }
}

void ControlWidget::paintButton(QPainter& painter) {
    const QPixmap face = art_.picture(QString::fromStdString(control_.picture), size());
    const int shift = pressed_ ? 1 : 0;
    if (!control_.enabled) painter.setOpacity(0.45);
    painter.drawPixmap(shift, shift, face);
    if (hasFocus() && control_.enabled) {
        painter.setOpacity(1.0);
        painter.setPen(QPen(QColor(255, 255, 255, 150), 1, Qt::DotLine));
        painter.drawRoundedRect(QRectF(rect()).adjusted(3.5, 3.5, -3.5, -3.5), 5, 5);
    }
}

void ControlWidget::paintText(QPainter& painter) {
    if (!control_.transparent) painter.fillRect(rect(), toQColor(control_.backColour));
    painter.setFont(font());
    painter.setPen(toQColor(control_.foreColour));
    const Qt::Alignment align = control_.kind == ControlKind::Panel ? Qt::AlignCenter
                                : control_.centred ? Qt::AlignHCenter | Qt::AlignTop
                                                   : Qt::AlignLeft | Qt::AlignTop;
    painter.drawText(rect(), static_cast<int>(align | Qt::TextWordWrap),
                     QString::fromStdString(control_.caption));
}

void ControlWidget::paintCover(QPainter& painter) {
    // An unplayed cell: darkened and cross-hatched, so it plainly does not count.
    painter.fillRect(rect(), QColor(5, 20, 45, 170));
    painter.setPen(QPen(QColor(255, 255, 255, 60), 2));
    for (int d = -height(); d < width(); d += 14) painter.drawLine(d, height(), d + height(), 0);
    painter.setPen(QPen(toQColor(control_.foreColour), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
}

void ControlWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    pressed_ = true;
    update();
}

void ControlWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressed_) return;
    pressed_ = false;
    update();
    if (rect().contains(event->position().toPoint()) && onPlayerClick_) onPlayerClick_();
}

}  // namespace tilvo::ui
