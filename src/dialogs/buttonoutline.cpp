/*
 * Wraps a button in a named frame whose margins leave room for a border, and later paints that
 * border through a style sheet.
 */
#include "dialogs/buttonoutline.h"

#include <QColor>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>

namespace kestrow::buttonoutline {

namespace {

const char *const WidthProperty = "outlineWidth";

} // namespace

QFrame *around(QPushButton *button, const QString &objectName, int width)
{
    auto *frame = new QFrame;
    frame->setObjectName(objectName);
    // The width is kept on the frame so paint draws the border exactly as wide as the margins left
    // for it.
    frame->setProperty(WidthProperty, width);
    auto *layout = new QHBoxLayout(frame);
    layout->setContentsMargins(width, width, width, width);
    layout->addWidget(button);
    return frame;
}

void paint(QFrame *frame, const QColor &colour)
{
    // The selector names this frame's object name, so the border is not applied to the frames
    // inside it.
    frame->setStyleSheet(QStringLiteral("QFrame#%1 { border: %2px solid %3; }")
                             .arg(frame->objectName())
                             .arg(frame->property(WidthProperty).toInt())
                             .arg(colour.name()));
}

} // namespace kestrow::buttonoutline
