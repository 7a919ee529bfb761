#include "dialogs/formposition.h"

#include "core/settings.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <limits>

namespace kestrow {

namespace {

// The point moved so that a rectangle of the size at it lies on the screen
// nearest to it.
QPoint ontoScreen(const QPoint &point, const QSize &size)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (screens.isEmpty())
        return point;
    const QRect wanted(point, size);
    QRect best = screens.first()->availableGeometry();
    qint64 bestDistance = std::numeric_limits<qint64>::max();
    for (const QScreen *screen : screens) {
        const QRect area = screen->availableGeometry();
        if (area.intersects(wanted))
            return point;
        const qint64 dx = std::max({area.left() - wanted.right(), wanted.left() - area.right(), 0});
        const qint64 dy = std::max({area.top() - wanted.bottom(), wanted.top() - area.bottom(), 0});
        const qint64 distance = dx * dx + dy * dy;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = area;
        }
    }
    const int x = std::clamp(point.x(), best.left(), std::max(best.left(), best.right() - size.width() + 1));
    const int y = std::clamp(point.y(), best.top(), std::max(best.top(), best.bottom() - size.height() + 1));
    return {x, y};
}

} // namespace

void FormPosition::restore(QWidget &form, const Settings &settings, const QString &formName)
{
    form.move(ontoScreen(settings.formPosition(formName), form.size()));
}

void FormPosition::store(const QWidget &form, Settings &settings, const QString &formName)
{
    settings.setFormPosition(formName, form.pos());
}

} // namespace kestrow
