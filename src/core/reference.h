#pragma once

#include <QByteArrayView>
#include <QString>
#include <QVarLengthArray>

namespace kestrow {

// Fields of a split reference line; they view the line's bytes.
using ReferenceFields = QVarLengthArray<QByteArrayView, 16>;

// Splits a reference line at blanks and ":"; after the tenth field a path
// that begins with "/" stays whole. One empty field always ends the list.
[[nodiscard]] ReferenceFields SplitReference(QByteArrayView line);

// The namespace of a transponder as signed decimal text.
[[nodiscard]] QString CalcNamespace(const QString &deliveryLetter, const QString &tsid, const QString &frequency,
    const QString &position, const QString &networkId);

} // namespace kestrow
