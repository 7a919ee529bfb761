#pragma once

#include "core/bytewriter.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace kestrow {

// Number reading and writing in the forms the set files and the lists use.
namespace numbers {

namespace detail {

constexpr std::array<signed char, 256> hexDigits = [] {
    std::array<signed char, 256> table {};
    for (auto &digit : table)
        digit = -1;
    for (int c = '0'; c <= '9'; ++c)
        table[static_cast<size_t>(c)] = static_cast<signed char>(c - '0');
    for (int c = 'a'; c <= 'f'; ++c)
        table[static_cast<size_t>(c)] = static_cast<signed char>(c - 'a' + 10);
    for (int c = 'A'; c <= 'F'; ++c)
        table[static_cast<size_t>(c)] = static_cast<signed char>(c - 'A' + 10);
    return table;
}();

} // namespace detail

// The value of a hexadecimal digit (either case), or -1. Inline: the readers
// call it for every digit of a file.
[[nodiscard]] inline int hexDigit(char c)
{
    return detail::hexDigits[static_cast<unsigned char>(c)];
}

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
inline void appendHex(ByteWriter &out, qint32 value, int minDigits, bool upper)
{
    out.appendHex(value, minDigits, upper);
}
void appendDecimal(QByteArray &out, qint64 value);
inline void appendDecimal(ByteWriter &out, qint64 value)
{
    out.appendDecimal(value);
}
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
