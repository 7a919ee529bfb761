#pragma once

#include <QLabel>

namespace kestrow {

// A one-line label that gives way when room is short: it shrinks to almost
// nothing and ends its text with "…" where it is cut, instead of pushing
// its neighbours or being drawn over them.
class ElidedLabel : public QLabel
{
    Q_OBJECT

public:
    using QLabel::QLabel;

    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace kestrow
