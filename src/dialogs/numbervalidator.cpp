/*
 * Accepts whole numbers over the full signed 32-bit range, read in the C locale.
 */
#include "dialogs/numbervalidator.h"

#include <QLocale>

#include <limits>

namespace kestrow {

NumberValidator::NumberValidator(QObject *parent)
    : QIntValidator(std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max(), parent)
{
    // The C locale keeps the decimal digits and '-' the same in every language, and group
    // separators are rejected instead of read.
    QLocale plain = QLocale::c();
    plain.setNumberOptions(QLocale::RejectGroupSeparator | QLocale::OmitGroupSeparator);
    setLocale(plain);
}

} // namespace kestrow
