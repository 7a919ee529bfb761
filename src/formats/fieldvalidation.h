#pragma once

#include "core/reference.h"

#include <QByteArrayView>
#include <QString>

namespace kestrow {

class Context;

// Checks fields against a pattern of S (not blank), L (one letter), H
// (hexadecimal within 32 bits) and N (decimal within 32 bits); logs why a
// line fails.
// When `values` is given, it receives the number of every H and N field
// at the field's index (the others are left alone).
[[nodiscard]] bool validateFields(const Context &context, const QString &sourceLabel, QByteArrayView line,
    QByteArrayView pattern, const ReferenceFields &fields, qint32 *values = nullptr);

} // namespace kestrow
