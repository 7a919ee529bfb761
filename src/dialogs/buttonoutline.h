#pragma once

#include <QString>

class QColor;
class QFrame;
class QPushButton;

namespace kestrow::buttonoutline {

// A thin frame of `width` pixels around a button; painted red it shows the
// step to take next, in the window's colour it is not seen.
[[nodiscard]] QFrame *around(QPushButton *button, const QString &objectName, int width);
void paint(QFrame *frame, const QColor &colour);

} // namespace kestrow::buttonoutline
