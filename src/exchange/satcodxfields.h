#pragma once

#include <QByteArrayView>
#include <QString>

#include <algorithm>
#include <optional>

namespace kestrow::satcodx {

// The longest record a reader takes; the rest of a longer line is skipped.
inline constexpr qsizetype MaxRecordLength = 328;
// A file without line breaks holds records of this many bytes (the
// program's own export is 127 characters and a line end).
inline constexpr qsizetype BlockLength = 128;

// The bytes of a field given by its first column (from 1) and width, as far
// as the record reaches.
[[nodiscard]] inline QByteArrayView field(QByteArrayView record, int column, int width)
{
    const qsizetype from = column - 1;
    if (from >= record.size())
        return {};
    return record.sliced(from, std::min<qsizetype>(width, record.size() - from));
}
// Whether a record begins with a format tag: "SATCODX1" and two digits.
[[nodiscard]] bool hasTag(QByteArrayView record);
// Text of a file as shown: UTF-8 when the bytes are valid UTF-8, else
// Windows-1252, the code page such files were written in; without control
// characters, which would break a line of the set files.
[[nodiscard]] QString decode(QByteArrayView bytes);
// A field of decimal digits, blanks around them allowed; nothing for an
// empty field, any other character or a value beyond 32 bits.
[[nodiscard]] std::optional<qint32> number(QByteArrayView field);
// The FEC column of a services file's FEC code: the digit n stands for the
// code rate n/(n+1), "0" for automatic and "A" for 3/5. A code the column
// cannot hold (none, a number without a name) is written as automatic.
[[nodiscard]] char fecColumn(qint32 code);
// The services file's FEC code of the column, or nothing for a character
// that is no FEC.
[[nodiscard]] std::optional<qint32> fecOfColumn(char column);
// A position code shown in the program's number format: 0192 as "19,2",
// 3300 as "-30,0".
[[nodiscard]] QString positionText(qint32 code);

} // namespace kestrow::satcodx
