/*
 * Draws the lamp as an outlined circle centred in the widget, and repaints only when the fill
 * value actually changes.
 */
#include "window/pages/widgets/lamp.h"

#include <QPainter>

Lamp::Lamp(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void Lamp::setFillColor(int color) {
    if (color == fillColor_)
        return;
    fillColor_ = color;
    update();
}

void Lamp::paintEvent(QPaintEvent*) {
    // The low byte is red, the next is green and the third is blue; for example, 0x00FF00 gives
    // pure green.
    const QColor fill(fillColor_ & 0xFF, (fillColor_ >> 8) & 0xFF, (fillColor_ >> 16) & 0xFF);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().color(QPalette::Mid), 1.5));
    painter.setBrush(fill);
    // Three pixels less than the shorter side keeps the 1.5-pixel outline inside the widget.
    const int side = qMin(width(), height()) - 3;
    painter.drawEllipse(QRectF((width() - side) / 2.0, (height() - side) / 2.0, side, side));
}
