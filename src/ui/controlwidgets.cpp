#include "ui/controlwidgets.h"

#include <QChildEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLinearGradient>
#include <algorithm>
#include <QMouseEvent>
#include <QPainter>

#include "machine/state.h"
#include "reels/reelmodel.h"
#include "ui/art.h"

namespace tilvo::ui {

namespace {
int px(int twips) { return twips / kTwipsPerPixel; }
constexpr int kRowPx = reels::kRowTwips / kTwipsPerPixel;
}  // namespace

QColor toQColor(Colour colour) {
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

ControlWidget::ControlWidget(const Control& control, Art& art,
                             std::function<void()> onPlayerClick, QWidget* parent)
    : QWidget(parent), control_(control), art_(art), onPlayerClick_(std::move(onPlayerClick)) {
    setObjectName(QString::fromStdString(control.name));
    // A control that takes no clicks lets them through to what lies under it.  While it holds
    // no other control it is left out of Qt's search for the widget under the pointer;
    // childEvent() puts a holder back in (see there).
    if (clickable()) {
        setFocusPolicy(Qt::StrongFocus);
    } else {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    sync();
}

bool ControlWidget::clickable() const {
    return control_.kind == ControlKind::Button || control_.kind == ControlKind::Command ||
           control_.kind == ControlKind::Option;
}

void ControlWidget::childEvent(QChildEvent* event) {
    // Qt hides the whole subtree of a mouse-transparent widget from the pointer, so a panel or
    // frame made transparent would take the clicks of the buttons it holds with it.  A holder
    // stays in the search; a click on its bare part is ignored by the mouse handlers below and
    // goes on to the window as before.
    if (event->added() && event->child()->isWidgetType() && !clickable() &&
        testAttribute(Qt::WA_TransparentForMouseEvents)) {
        setAttribute(Qt::WA_TransparentForMouseEvents, false);
        // A holder is hidden as a widget, with what it holds; take the control over anew.
        if (synced_ && !synced_->visible) hide();
        synced_.reset();
    }
    QWidget::childEvent(event);
}

QFont toQFont(const Font& font) {
    QFont f(QString::fromStdString(font.family));
    f.setPointSizeF(font.points);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    return f;
}

QFont ControlWidget::font() const { return toQFont(control_.font); }

namespace {

// The control's font, made smaller where its caption would not fit the width it has.
QFont fitted(QFont font, const QString& text, qreal width) {
    while (font.pointSizeF() > 6 && QFontMetricsF(font).horizontalAdvance(text) > width)
        font.setPointSizeF(font.pointSizeF() - 0.25);
    return font;
}

}  // namespace

namespace {

// Whether the widget's own drawing differs between two looks of its control; the place, the
// visibility and the tooltip are Qt's to redraw.
bool drawnAlike(const ControlLook& a, const ControlLook& b) {
    return a.caption == b.caption && a.picture == b.picture && a.pictureTop == b.pictureTop &&
           a.foreColour == b.foreColour && a.backColour == b.backColour &&
           a.enabled == b.enabled && a.value == b.value && a.font == b.font &&
           a.border == b.border && a.transparent == b.transparent && a.centred == b.centred &&
           a.pictureWidth == b.pictureWidth && a.pictureHeight == b.pictureHeight;
}

// A reel window is opaque while its rows fill it, so nothing under it is drawn each frame.
bool reelFills(const Control& c) {
    const int top = c.pictureTop / kTwipsPerPixel;
    return top <= 0 && top + reels::kPictureRows * kRowPx >= c.height / kTwipsPerPixel;
}

}  // namespace

void ControlWidget::sync() {
    // Most syncs find the control as it was (the timers tick ten times a second): a few
    // compares, and no call into Qt.
    const Control& c = control_;
    if (synced_ && *synced_ == c) return;
    QRect place(px(c.left), px(c.top), px(c.width), px(c.height));
    if (c.autoSize) {
        // Measured again only when the caption changes: sync runs at every animation frame.
        if (!synced_ || c.caption != synced_->caption || !autoSized_.isValid()) {
            const QFontMetrics metrics(font());
            autoSized_ = metrics.size(Qt::TextSingleLine, QString::fromStdString(c.caption));
        }
        place.setSize(autoSized_);
    }
    if (geometry() != place) setGeometry(place);
    // A control the pointer passes through and that holds nothing (a blinking cell, a banner)
    // is hidden by drawing nothing: showing a widget asks the display server where the pointer
    // is, and the win cells blink ten times a second.  Once shown it stays a visible widget.
    const bool drawnHidden = testAttribute(Qt::WA_TransparentForMouseEvents);
    const bool widgetVisible = c.visible || (drawnHidden && isVisibleTo(parentWidget()));
    if (isVisibleTo(parentWidget()) != widgetVisible) setVisible(widgetVisible);
    if (isEnabled() != c.enabled) setEnabled(c.enabled);
    if (!synced_ || synced_->tooltip != c.tooltip) {
        const QString tip = QString::fromStdString(c.tooltip);
        if (toolTip() != tip) setToolTip(tip);
    }
    const bool opaque = c.kind == ControlKind::Reel && c.visible && reelFills(c);
    if (testAttribute(Qt::WA_OpaquePaintEvent) != opaque)
        setAttribute(Qt::WA_OpaquePaintEvent, opaque);
    // Repaint only what changed: the reels turn at up to a thousand frames a second.
    const bool redraw = !synced_ || !drawnAlike(*synced_, c) || synced_->visible != c.visible;
    synced_ = static_cast<const ControlLook&>(c);
    if (redraw) update();
}

void ControlWidget::paintEvent(QPaintEvent* event) {
    if (!synced_ || !synced_->visible) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    switch (control_.kind) {
        case ControlKind::Button: paintButton(painter); break;
        case ControlKind::Command: paintCommand(painter); break;
        case ControlKind::Option: paintOption(painter); break;
        case ControlKind::Frame: paintFrame(painter); break;
        case ControlKind::TextBox: break;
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
        case ControlKind::Reel: paintReel(painter, event->rect()); break;
    }
}

void ControlWidget::paintReel(QPainter& painter, const QRect& dirty) {
    // The reel's picture rows, each its symbol, stacked from the strip's top: only the three or
    // four rows in sight are drawn, each one opaque picture copied as it is.
    const std::string& id = control_.picture;  // "reel1" to "reel5"
    const int reel = id.size() == 5 && id.starts_with("reel") ? id[4] - '0' : 0;
    if (reel < 1 || reel > kReels) return;
    const int top = px(control_.pictureTop);
    for (int row = 1; row <= reels::kPictureRows; ++row) {
        const int y = top + (row - 1) * kRowPx;
        if (y + kRowPx <= dirty.top() || y > dirty.bottom()) continue;
        painter.drawPixmap(0, y, art_.reelSymbol(reels::pictureRow(reel, row)));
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

void ControlWidget::paintCommand(QPainter& painter) {
    // A plain push button: brass edge, light face, the caption in its own font and colour.
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1).translated(pressed_ ? 1 : 0, pressed_ ? 1 : 0);
    QLinearGradient face(r.topLeft(), r.bottomLeft());
    face.setColorAt(0, QColor(255, 253, 245));
    face.setColorAt(1, QColor(226, 216, 190));
    painter.setBrush(face);
    painter.setPen(QPen(QColor(166, 124, 30), 1.5));
    painter.drawRoundedRect(r, 4, 4);
    const QString caption = QString::fromStdString(control_.caption);
    painter.setFont(fitted(font(), caption, r.width() - 8));
    painter.setPen(control_.enabled ? toQColor(control_.foreColour) : QColor(140, 140, 140));
    painter.drawText(r, Qt::AlignCenter, caption);
    if (hasFocus()) {
        painter.setPen(QPen(QColor(11, 37, 69, 120), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(r.adjusted(3, 3, -3, -3), 3, 3);
    }
}

void ControlWidget::paintOption(QPainter& painter) {
    const int d = std::min(height() - 6, 12);
    const QRectF mark(2, (height() - d) / 2.0, d, d);
    painter.setPen(QPen(QColor(11, 37, 69), 1.2));
    painter.setBrush(Qt::white);
    painter.drawEllipse(mark);
    if (control_.value == 1) {
        painter.setBrush(QColor(11, 37, 69));
        painter.drawEllipse(mark.adjusted(3.5, 3.5, -3.5, -3.5));
    }
    const QString caption = QString::fromStdString(control_.caption);
    const QRectF text(d + 5, 0, width() - d - 5, height());
    painter.setFont(fitted(font(), caption, text.width()));
    painter.setPen(toQColor(control_.foreColour));
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, caption);
}

void ControlWidget::paintFrame(QPainter& painter) {
    painter.setFont(font());
    const QFontMetrics metrics(font());
    const int captionHeight = metrics.height();
    const QRectF box = QRectF(rect()).adjusted(1, captionHeight / 2.0, -1, -1);
    painter.setPen(QPen(QColor(166, 124, 30), 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(box, 5, 5);
    const QString caption = QString::fromStdString(control_.caption);
    const QRectF label(10, 0, metrics.horizontalAdvance(caption) + 8, captionHeight);
    painter.fillRect(label, palette().window());
    painter.setPen(toQColor(control_.foreColour));
    painter.drawText(label, Qt::AlignCenter, caption);
}

void ControlWidget::paintText(QPainter& painter) {
    if (!control_.transparent) painter.fillRect(rect(), toQColor(control_.backColour));
    if (control_.border) {
        painter.setPen(QPen(QColor(11, 37, 69), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
    painter.setFont(font());
    painter.setPen(toQColor(control_.foreColour));
    const Qt::Alignment align = control_.kind == ControlKind::Panel ? Qt::AlignCenter
                                : control_.centred ? Qt::AlignHCenter | Qt::AlignTop
                                                   : Qt::AlignLeft | Qt::AlignTop;
    const QRect inside = control_.border ? rect().adjusted(3, 1, -2, -1) : rect();
    painter.drawText(inside, static_cast<int>(align | Qt::TextWordWrap),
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
    if (!clickable()) {
        event->ignore();
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    pressed_ = true;
    update();
}

void ControlWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (!clickable()) {
        event->ignore();
        return;
    }
    if (event->button() != Qt::LeftButton || !pressed_) return;
    pressed_ = false;
    update();
    if (rect().contains(event->position().toPoint()) && onPlayerClick_) onPlayerClick_();
}

}  // namespace tilvo::ui

namespace tilvo::ui {

TextBoxWidget::TextBoxWidget(const Control& control,
                             std::function<void(const std::string&)> onTyped,
                             std::function<bool(int key)> onKey, QWidget* parent)
    : QLineEdit(parent), control_(control), onKey_(std::move(onKey)) {
    setObjectName(QString::fromStdString(control.name));
    connect(this, &QLineEdit::textEdited, this,
            [typed = std::move(onTyped)](const QString& text) { typed(text.toStdString()); });
    sync();
}

void TextBoxWidget::sync() {
    const Control& c = control_;
    if (synced_ && *synced_ == c) return;
    const QRect place(px(c.left), px(c.top), px(c.width), px(c.height));
    if (geometry() != place) setGeometry(place);
    if (isVisibleTo(parentWidget()) != c.visible) setVisible(c.visible);
    if (isEnabled() != c.enabled) setEnabled(c.enabled);
    const QString text = QString::fromStdString(c.caption);
    if (this->text() != text) setText(text);
    synced_ = static_cast<const ControlLook&>(c);
}

void TextBoxWidget::keyPressEvent(QKeyEvent* event) {
    const int key = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter
                        ? 13
                        : (event->text().size() == 1 ? event->text().at(0).unicode() : -1);
    // The game sees each character key first; a key it swallows never reaches the box.
    if (key >= 0 && onKey_ && onKey_(key)) return;
    QLineEdit::keyPressEvent(event);
}

}  // namespace tilvo::ui
