/*
 * Reads and writes numbers in the forms the set files use. The decimal and hexadecimal parsers
 * reject any stray character and any value beyond 32 bits, and parseTypeField tries decimal before
 * hexadecimal. The appenders build their digits in a stack buffer through ByteWriter. The
 * formatters build on appendDecimal, grouping thousands with "." and writing the decimal as ",".
 */
#include "core/numbers.h"

#include "core/bytewriter.h"

#include <algorithm>
#include <array>

namespace kestrow {

namespace numbers {

namespace {

// Shared by the byte and UTF-16 overloads of parseDecimal, so both accept exactly the same texts.
template<typename Char>
std::optional<qint32> parseDecimalChars(const Char *data, qsizetype size)
{
    qsizetype i = 0;
    bool negative = false;
    if (size > 0 && data[0] == Char('-')) {
        negative = true;
        i = 1;
    }
    // An empty text or a lone "-" gives nothing.
    if (i == size)
        return std::nullopt;
    qint64 value = 0;
    for (; i < size; ++i) {
        const auto c = data[i];
        if (c < Char('0') || c > Char('9'))
            return std::nullopt;
        value = value * 10 + (c - Char('0'));
        // Testing at each digit keeps the qint64 from overflowing on long input. 2147483648 is let
        // through only so that "-2147483648" can pass. For "2147483648" the value passes here but
        // fails the test below, while "-2147483648" ends as -2147483648 and is kept.
        if (value > 2147483648LL)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > 2147483647LL)
        return std::nullopt;
    return static_cast<qint32>(value);
}

} // namespace

std::optional<qint32> parseHex(QByteArrayView text)
{
    qsizetype i = 0;
    bool negative = false;
    if (!text.isEmpty() && text.at(0) == '-') {
        negative = true;
        i = 1;
    }
    if (i == text.size())
        return std::nullopt;
    quint64 value = 0;
    for (; i < text.size(); ++i) {
        const int digit = hexDigit(text.at(i));
        if (digit < 0)
            return std::nullopt;
        value = (value << 4) | static_cast<quint64>(digit);
        // Tested per digit, so nine or more significant digits fail, while leading zeros keep the
        // value small and pass.
        if (value > 0xFFFFFFFFULL)
            return std::nullopt;
    }
    if (negative) {
        // A negative magnitude may reach 80000000 only: "-80000000" gives the smallest qint32 and
        // "-80000001" gives nothing.
        if (value > 0x80000000ULL)
            return std::nullopt;
        return static_cast<qint32>(-static_cast<qint64>(value));
    }
    // Values above 7fffffff wrap through quint32 into negatives: "ffffffff" gives -1 and
    // "80000000" gives the smallest qint32.
    return static_cast<qint32>(static_cast<quint32>(value));
}

std::optional<qint32> parseDecimal(QByteArrayView text)
{
    return parseDecimalChars(text.data(), text.size());
}

std::optional<qint32> parseDecimal(QStringView text)
{
    return parseDecimalChars(text.utf16(), text.size());
}

qint32 parseTypeField(QByteArrayView text)
{
    // Plain digits always read as decimal, so "10" is 10 and not 16. "1a" fails as decimal and
    // reads as hexadecimal 26.
    if (const auto value = parseDecimal(text))
        return *value;
    return parseHex(text).value_or(0);
}

// Both write the digits into a small buffer and append them in one piece:
// the writers append millions of numbers.
void appendHex(QByteArray &out, qint32 value, int minDigits, bool upper)
{
    char buffer[ByteWriter::MaxHex];
    // putHex returns the end of what it wrote, so the difference is the number of digits.
    out.append(buffer, ByteWriter::putHex(buffer, value, minDigits, upper) - buffer);
}

void appendDecimal(QByteArray &out, qint64 value)
{
    char buffer[ByteWriter::MaxDecimal];
    out.append(buffer, ByteWriter::putDecimal(buffer, value) - buffer);
}

QByteArray hex(qint32 value, int minDigits, bool upper)
{
    QByteArray out;
    appendHex(out, value, minDigits, upper);
    return out;
}

QString formatThousands(qint64 value)
{
    QByteArray digits;
    appendDecimal(digits, value < 0 ? -value : value);
    QString result;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A "." goes before each digit that starts a group of three counted from the right:
        // "1234567" gives "1.234.567".
        if (i > 0 && (digits.size() - i) % 3 == 0)
            result += QLatin1Char('.');
        result += QLatin1Char(digits.at(i));
    }
    return value < 0 ? QLatin1Char('-') + result : result;
}

QString formatPosition(qint32 tenths)
{
    // Widened before negating, so the smallest qint32 has a magnitude that fits.
    const qint64 value = tenths;
    const qint64 magnitude = value < 0 ? -value : value;
    // -192 gives magnitude 192, then "19" + "," + "2", and finally "-19,2".
    QString text = formatThousands(magnitude / 10) + QLatin1Char(',') + QString::number(magnitude % 10);
    return value < 0 ? QLatin1Char('-') + text : text;
}

} // namespace numbers

// "-" is accepted anywhere and any number of times, and an empty text gives true.
bool IsNumeric(QStringView text, bool allowDecimal)
{
    for (const QChar c : text) {
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-'))
            continue;
        if (allowDecimal && (c == QLatin1Char(',') || c == QLatin1Char('.')))
            continue;
        return false;
    }
    return true;
}

} // namespace kestrow
