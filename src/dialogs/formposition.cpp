/*
 * Keeps a window on a usable screen. restore() moves the form to its stored position and then fits
 * it. The fit picks the screen whose available area covers most of the frame, or the nearest
 * screen when none does, shrinks the frame to that area and clamps it inside. store() saves only
 * the position.
 */
#include "dialogs/formposition.h"

#include "core/settings.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <limits>

namespace kestrow {

namespace {

qint64 area(const QRect &rect)
{
    // Empty overlaps count as zero, so a screen that misses the frame never beats the starting
    // cover of 0; qint64 keeps large products from overflowing.
    return rect.isEmpty() ? 0 : qint64(rect.width()) * rect.height();
}

// The available area of the screen that holds most of the rectangle, or of
// the nearest screen when none holds any of it.
QRect targetArea(const QRect &wanted)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    QRect best = screens.first()->availableGeometry();
    qint64 bestCover = 0;
    qint64 bestDistance = std::numeric_limits<qint64>::max();
    for (const QScreen *screen : screens) {
        const QRect available = screen->availableGeometry();
        const qint64 cover = area(available.intersected(wanted));
        if (cover > bestCover) {
            bestCover = cover;
            best = available;
            continue;
        }
        // Once any screen overlaps the frame, distance no longer counts; only a larger overlap
        // replaces it.
        if (bestCover > 0)
            continue;
        // Gap beyond the nearer edge, 0 where they overlap on that axis.
        const qint64 dx = std::max({available.left() - wanted.right(), wanted.left() - available.right(), 0});
        const qint64 dy = std::max({available.top() - wanted.bottom(), wanted.top() - available.bottom(), 0});
        const qint64 distance = dx * dx + dy * dy;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = available;
        }
    }
    return best;
}

// The frame moved, and shrunk where it is larger, onto the screen it
// mostly covers, or else onto the nearest one.
QRect fitted(const QRect &frame)
{
    if (QGuiApplication::screens().isEmpty())
        return frame;
    const QRect available = targetArea(frame);
    const QSize size = frame.size().boundedTo(available.size());
    // right() is inclusive: for a screen at 0 with width 1920 and a frame 800 wide, x is at most
    // 1919 - 800 + 1 = 1120.
    const int x = std::clamp(frame.x(), available.left(), available.right() - size.width() + 1);
    const int y = std::clamp(frame.y(), available.top(), available.bottom() - size.height() + 1);
    return {QPoint(x, y), size};
}

} // namespace

void FormPosition::fitOntoScreen(QWidget &form)
{
    const QRect frame = form.frameGeometry();
    const QRect onScreen = fitted(frame);
    if (onScreen == frame)
        return;
    if (onScreen.size() != frame.size())
        form.resize(form.size() - (frame.size() - onScreen.size()));
    form.move(onScreen.topLeft());
}

void FormPosition::restore(QWidget &form, const Settings &settings, const QString &formName)
{
    form.move(settings.formPosition(formName));
    fitOntoScreen(form);
}

void FormPosition::store(const QWidget &form, Settings &settings, const QString &formName)
{
    settings.setFormPosition(formName, form.pos());
}

} // namespace kestrow
