#pragma once

#include <QComboBox>

namespace kestrow {

// The satellite filter: its list is filled each time it drops down and is
// wider than the box while open.
class SatelliteComboBox : public QComboBox
{
    Q_OBJECT

public:
    using QComboBox::QComboBox;

    void showPopup() override;
    void hidePopup() override;

signals:
    void aboutToDropDown();
};

} // namespace kestrow
