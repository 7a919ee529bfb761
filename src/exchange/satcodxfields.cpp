/*
 * Reads and converts the fixed-column fields of SatcoDX records: the format tag, FEC characters in
 * both directions, blank-padded decimal numbers, record text and position codes. decode makes one
 * pass with kindOf to choose a path. Bytes that are all ASCII go through Latin-1, and control
 * characters are stripped only when one was seen. Other bytes are tried as UTF-8, and if that
 * fails each byte is mapped on its own.
 */
#include "exchange/satcodxfields.h"

#include "core/numbers.h"
#include "core/text.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <limits>

namespace kestrow::satcodx {

namespace {

// Windows-1252 where it differs from Latin-1; the five bytes it leaves
// undefined keep their Latin-1 meaning.
constexpr std::array<char16_t, 32> Windows1252 = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The FEC column and the services file's code for the same code rate.
struct FecPair
{
    char column;
    qint32 code;
};
constexpr std::array<FecPair, 11> FecPairs
    = {{{'0', 0}, {'1', 1}, {'2', 2}, {'3', 3}, {'4', 8}, {'5', 4}, {'6', 10}, {'7', 5}, {'8', 6}, {'9', 9}, {'A', 7}}};

// Plain means printable ASCII only. Control means some byte is below 0x20 or is 0x7F, with none at
// 0x80 or above. NonAscii means any byte is 0x80 or above.
enum class Bytes { Plain, Control, NonAscii };

// One pass over the bytes, as every record's name goes through here.
Bytes kindOf(QByteArrayView bytes)
{
    bool control = false;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // A single high byte decides the decode path, whatever control bytes follow; decode strips
        // those later in either case.
        if (byte >= 0x80)
            return Bytes::NonAscii;
        control = control || byte < 0x20 || byte == 0x7F;
    }
    return control ? Bytes::Control : Bytes::Plain;
}

} // namespace

char fecColumn(qint32 code)
{
    const auto pair = std::find_if(
        FecPairs.cbegin(), FecPairs.cend(), [code](const FecPair &candidate) { return candidate.code == code; });
    // Each code appears once in FecPairs, so the first match is the only one.
    return pair == FecPairs.cend() ? '0' : pair->column;
}

std::optional<qint32> fecOfColumn(char column)
{
    const auto pair = std::find_if(
        FecPairs.cbegin(), FecPairs.cend(), [column](const FecPair &candidate) { return candidate.column == column; });
    // Each column character also appears only once, so the lookup works in both directions without
    // ambiguity.
    return pair == FecPairs.cend() ? std::nullopt : std::optional<qint32>(pair->code);
}

bool hasTag(QByteArrayView record)
{
    // field clips at the record's end, so a record shorter than ten bytes gives a shorter view and
    // fails the size test.
    const QByteArrayView tag = field(record, 1, 10);
    return tag.size() == 10 && tag.startsWith("SATCODX1") && tag.at(8) >= '0' && tag.at(8) <= '9' && tag.at(9) >= '0'
        && tag.at(9) <= '9';
}

QString decode(QByteArrayView bytes)
{
    // ASCII bytes mean the same in Latin-1 and in UTF-8, so the cheap Latin-1 conversion is exact
    // here.
    if (const Bytes kind = kindOf(bytes); kind != Bytes::NonAscii) {
        const QString text = QString::fromLatin1(bytes);
        return kind == Bytes::Control ? text::withoutControlCharacters(text) : text;
    }
    // Stateless makes each call stand alone, so hasError reflects only these bytes.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (utf8.hasError()) {
        // On any UTF-8 error the whole text is redone with one QChar per byte. A byte such as 0xE9
        // keeps its Latin-1 value, while 0x80 to 0x9F take the table entry at the byte minus 0x80.
        text.resize(bytes.size());
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            const auto byte = static_cast<unsigned char>(bytes.at(i));
            text[i] = QChar(byte >= 0x80 && byte < 0xA0 ? Windows1252[byte - 0x80] : char16_t(byte));
        }
    }
    return text::withoutControlCharacters(text);
}

std::optional<qint32> number(QByteArrayView field)
{
    // Trimmed here rather than by text::trimmed: a record has a dozen
    // numbers and this is the reader's innermost loop.
    const char *begin = field.data();
    const char *end = begin + field.size();
    // Every byte up to the space counts as a blank, NUL and tab included; high bytes do not,
    // because of the unsigned cast.
    while (begin != end && static_cast<unsigned char>(*begin) <= ' ')
        ++begin;
    while (end != begin && static_cast<unsigned char>(end[-1]) <= ' ')
        --end;
    // With at most ten digits the qint64 sum cannot overflow. The check after the loop then
    // rejects values such as "4294967295" that are beyond qint32.
    if (begin == end || end - begin > 10)
        return std::nullopt;
    qint64 value = 0;
    for (const char *c = begin; c != end; ++c) {
        if (*c < '0' || *c > '9')
            return std::nullopt;
        value = value * 10 + (*c - '0');
    }
    if (value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return static_cast<qint32>(value);
}

QString positionText(qint32 code)
{
    // Codes above 1800 are west: 3300 becomes -300 before formatting, while 1800 itself stays
    // positive.
    return numbers::formatPosition(code > 1800 ? code - 3600 : code);
}

} // namespace kestrow::satcodx
