/*
 * A plain-text QLabel styled as a link. The underline and pointing cursor are set once, hover
 * events switch the text colour through the palette, and a left-button release inside the label
 * emits clicked.
 */
#include "lang/linklabel.h"

#include <QMouseEvent>

namespace kestrow {

LinkLabel::LinkLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    // Plain text keeps markup in a translated caption from being rendered.
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    setColour(Qt::black);
}

void LinkLabel::enterEvent(QEnterEvent *event)
{
    setColour(Qt::red);
    QLabel::enterEvent(event);
}

void LinkLabel::leaveEvent(QEvent *event)
{
    setColour(Qt::black);
    QLabel::leaveEvent(event);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent *event)
{
    // The check for a release inside the label means a press that is dragged off the label and
    // released there does not count as a click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}

void LinkLabel::setColour(const QColor &colour)
{
    QPalette palette = this->palette();
    // WindowText is the palette role a QLabel draws its text with.
    palette.setColor(QPalette::WindowText, colour);
    setPalette(palette);
}

} // namespace kestrow
