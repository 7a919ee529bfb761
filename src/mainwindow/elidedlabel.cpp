/*
 * Draws the label's text itself, cut at the right with an ellipsis to fit the contents rect. As
 * its minimum width it asks only for the frame, the margins and one ellipsis.
 */
#include "mainwindow/elidedlabel.h"

#include <QPainter>

namespace kestrow {

QSize ElidedLabel::minimumSizeHint() const
{
    // The minimum width is frame and margin on both sides plus one ellipsis; the height stays
    // QLabel's own.
    const int ellipsis = fontMetrics().horizontalAdvance(QChar(0x2026));
    return {2 * frameWidth() + 2 * margin() + ellipsis, QLabel::minimumSizeHint().height()};
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawFrame(&painter);
    // margin() is taken off every side, matching what minimumSizeHint reserves.
    const QRect area = contentsRect().marginsRemoved(QMargins(margin(), margin(), margin(), margin()));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(
        area, static_cast<int>(alignment()), fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
}

} // namespace kestrow
