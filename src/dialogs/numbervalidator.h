#pragma once

#include <QIntValidator>

namespace kestrow {

// The number fields of the service and transponder dialogs: whole decimal
// numbers of 32 bits, a "-" in front, no separators.
class NumberValidator : public QIntValidator
{
public:
    explicit NumberValidator(QObject *parent = nullptr);
};

} // namespace kestrow
