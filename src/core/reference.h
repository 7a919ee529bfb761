#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVarLengthArray>

namespace kestrow {

// Fields of a split reference line; they view the line's bytes.
using ReferenceFields = QVarLengthArray<QByteArrayView, 16>;

// Splits a reference line at blanks and ":"; after the tenth field a path
// that begins with "/" stays whole. One empty field always ends the list.
[[nodiscard]] ReferenceFields SplitReference(QByteArrayView line);

// A service reference has ten fields before its path or stream URL.
constexpr int ReferenceFieldCount = 10;

// Position just after the count-th ":" of a text, or -1 when it has fewer.
[[nodiscard]] qsizetype afterColons(QByteArrayView text, int count);
// The text after the count-th ":", empty when there are fewer.
[[nodiscard]] QByteArrayView textAfterColons(QByteArrayView text, int count);

// The file a sub-bouquet or alternatives reference names: the text between
// the quotes of FROM BOUQUET "name", or the bare name after the reference's
// ten fields. Empty when it names none.
[[nodiscard]] QByteArray linkedFileName(QByteArrayView reference);

// The namespace of a transponder as signed decimal text.
[[nodiscard]] QString CalcNamespace(const QString &deliveryLetter, const QString &tsid, const QString &frequency,
    const QString &position, const QString &networkId);

} // namespace kestrow
