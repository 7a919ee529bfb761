#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <cstring>

namespace kestrow {

// The display form of a name from the set files: the DVB emphasis marks
// (C2 86, C2 87) removed, the rest decoded from UTF-8.
[[nodiscard]] QString CleanServiceName(QByteArrayView raw);

namespace text {

// The high bit of each of eight bytes: none is set in ASCII text.
inline constexpr quint64 HighBits = 0x8080808080808080ULL;

// Four bytes as four UTF-16 units, in memory order.
[[nodiscard]] constexpr quint64 widened(quint32 bytes)
{
    quint64 units = bytes;
    units = (units | units << 16) & 0x0000FFFF0000FFFFULL;
    return (units | units << 8) & 0x00FF00FF00FF00FFULL;
}

// The first `characters` characters of UTF-8 text; a character is never split.
[[nodiscard]] QByteArrayView cutUtf8(QByteArrayView utf8, int characters);
// A QString cut to a number of characters without splitting a surrogate pair.
[[nodiscard]] QString cut(const QString &text, int characters);
// Removes blanks (and other characters up to space) at the end.
[[nodiscard]] QByteArrayView trimmedRight(QByteArrayView text);
[[nodiscard]] QByteArrayView trimmed(QByteArrayView text);
// Removes CR, LF, NUL and every other control character.
[[nodiscard]] QString withoutControlCharacters(const QString &text);
// The text case-folded for comparing without regard to case, as
// QString::toCaseFolded gives it; ASCII text, nearly every name, the quick way.
[[nodiscard]] QString caseFolded(const QString &text);
// UTF-8 text without the bytes that would break a line of the set files:
// everything below a blank, and DEL. Bytes of multi-byte characters (the DVB
// emphasis marks C2 86 and C2 87 among them) are never below 0x80, so they stay.
[[nodiscard]] QByteArray withoutControlBytes(QByteArrayView text);
// Whether every unit of the text is ASCII; four units at a time.
[[nodiscard]] inline bool isAscii(QStringView text)
{
    const char16_t *const units = text.utf16();
    qsizetype at = 0;
    for (; text.size() - at >= 4; at += 4) {
        quint64 four;
        std::memcpy(&four, units + at, sizeof four);
        if (four & 0xFF80FF80FF80FF80ULL)
            return false;
    }
    for (; at < text.size(); ++at) {
        if (units[at] >= 0x80)
            return false;
    }
    return true;
}
// The length of the text in UTF-8.
[[nodiscard]] qsizetype utf8Size(QStringView text);

} // namespace text

} // namespace kestrow
