#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

namespace kestrow {

class ByteWriter;

// Number reading and writing in the forms the set files and the lists use.
namespace numbers {

// Hexadecimal with an optional leading "-", read into a 32-bit signed value
// (ffffffff is -1). Garbage, an empty text or a value beyond 32 bits gives nothing.
[[nodiscard]] std::optional<qint32> parseHex(QByteArrayView text);
// Decimal with an optional leading "-", within the 32-bit signed range.
[[nodiscard]] std::optional<qint32> parseDecimal(QByteArrayView text);
[[nodiscard]] std::optional<qint32> parseDecimal(QStringView text);

// A service type field: decimal as written, but read as hexadecimal when it
// holds hexadecimal letters (files from other editors); 0 when neither.
[[nodiscard]] qint32 parseTypeField(QByteArrayView text);

// Appends the value as two's-complement hexadecimal with at least minDigits digits.
void appendHex(QByteArray &out, qint32 value, int minDigits, bool upper);
void appendHex(ByteWriter &out, qint32 value, int minDigits, bool upper);
void appendDecimal(QByteArray &out, qint64 value);
void appendDecimal(ByteWriter &out, qint64 value);
[[nodiscard]] QByteArray hex(qint32 value, int minDigits = 1, bool upper = false);

// A position in tenths of a degree as text with one decimal, "," as decimal
// and "." as thousands separator: 192 gives "19,2", 19200 gives "1.920,0".
[[nodiscard]] QString formatPosition(qint32 tenths);
// A whole number with "." as thousands separator.
[[nodiscard]] QString formatThousands(qint64 value);

} // namespace numbers

// True when every character is a digit or "-" (and "," or "." when allowed).
[[nodiscard]] bool IsNumeric(QStringView text, bool allowDecimal);

} // namespace kestrow
