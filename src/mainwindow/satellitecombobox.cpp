/*
 * Signals before each drop-down so the list can be refilled, and widens the popup 75 pixels past
 * the box while open.
 */
#include "mainwindow/satellitecombobox.h"

#include <QAbstractItemView>

namespace kestrow {

void SatelliteComboBox::showPopup()
{
    emit aboutToDropDown();
    view()->setMinimumWidth(width() + 75);
    QComboBox::showPopup();
}

void SatelliteComboBox::hidePopup()
{
    QComboBox::hidePopup();
    view()->setMinimumWidth(0);
}

} // namespace kestrow
