/*
 * Splits service reference lines into fields, finds the text after a given number of colons, and
 * reads the file name a reference links to. It also computes a transponder namespace.
 * SplitReference first tries splitPlain, which reads the line in one pass. When the line holds
 * other blanks, it falls back to a loop that skips blanks after each separator. Both ways keep a
 * path after the tenth field whole and end the list with one empty field.
 */
#include "core/reference.h"

#include "core/numbers.h"
#include "core/text.h"

#include <array>

namespace kestrow {

namespace {

bool isBlank(char c)
{
    // Every byte up to and including the space counts as blank, control bytes included.
    return static_cast<unsigned char>(c) <= ' ';
}

enum class CharClass : unsigned char { Text, Colon, Space, OtherBlank };

// Space and OtherBlank are declared after Colon, so splitPlain's ">= Space" test matches both
// kinds of blank.
constexpr std::array<CharClass, 256> charClasses = [] {
    std::array<CharClass, 256> table {};
    for (int c = 0; c <= ' '; ++c)
        table[static_cast<size_t>(c)] = CharClass::OtherBlank;
    table[static_cast<size_t>(' ')] = CharClass::Space;
    table[static_cast<size_t>(':')] = CharClass::Colon;
    return table;
}();

CharClass classOf(char c)
{
    return charClasses[static_cast<unsigned char>(c)];
}

// Splits a line whose only blanks are single spaces between two fields
// ("#SERVICE 1:0:..."), in one pass: every ':' and ' ' ends a field and
// nothing is skipped. False, with `fields` to be thrown away, for any other
// blank.
bool splitPlain(const char *at, const char *end, ReferenceFields &fields)
{
    while (at < end) {
        // After ten fields, a "/" starts a path that keeps its colons and spaces.
        if (fields.size() == 10 && *at == '/') {
            fields.append(QByteArrayView(at, end));
            return true;
        }
        const char *fieldEnd = at;
        while (fieldEnd < end && classOf(*fieldEnd) == CharClass::Text)
            ++fieldEnd;
        if (fieldEnd < end) {
            const CharClass separator = classOf(*fieldEnd);
            // A tab or other control byte sends the line the careful way.
            if (separator == CharClass::OtherBlank)
                return false;
            // A space must stand alone between two fields.
            if (separator == CharClass::Space
                && (fieldEnd == at || fieldEnd + 1 == end || classOf(fieldEnd[1]) != CharClass::Text))
                return false;
            // A blank after a colon is skipped by the careful way.
            if (separator == CharClass::Colon && fieldEnd + 1 < end && classOf(fieldEnd[1]) >= CharClass::Space)
                return false;
        }
        fields.append(QByteArrayView(at, fieldEnd));
        // The last field ends at the line's end and there is no separator to skip.
        at = fieldEnd < end ? fieldEnd + 1 : end;
    }
    return true;
}

} // namespace

ReferenceFields SplitReference(QByteArrayView line)
{
    ReferenceFields fields;
    QByteArrayView rest = text::trimmed(line);
    // Trailing colons go, so "1:0:1:" gives "1", "0", "1" and then the closing empty field.
    while (rest.endsWith(':'))
        rest.chop(1);
    // The lines of a set have no blanks but the one after "#SERVICE": they
    // are split in one pass. Other blanks take the careful way below.
    if (splitPlain(rest.data(), rest.data() + rest.size(), fields)) {
        fields.append(QByteArrayView(""));
        return fields;
    }
    // splitPlain may have appended fields before it failed.
    fields.clear();
    while (!rest.isEmpty()) {
        qsizetype separator = -1;
        for (qsizetype i = 0; i < rest.size(); ++i) {
            if (rest.at(i) == ':' || rest.at(i) == ' ') {
                separator = i;
                break;
            }
        }
        if (separator < 0) {
            fields.append(rest);
            rest = {};
        } else {
            fields.append(rest.first(separator));
            rest = rest.sliced(separator + 1);
            qsizetype begin = 0;
            // Blanks after a separator are skipped, so "a:  b" gives "a" and "b". Two colons in a
            // row still give an empty field, because ":" is not blank.
            while (begin < rest.size() && isBlank(rest.at(begin)))
                ++begin;
            rest = text::trimmedRight(rest.sliced(begin));
        }
        // Tested after each field, so only a path that follows exactly ten fields stays whole,
        // colons included.
        if (fields.size() == 10 && rest.startsWith('/')) {
            fields.append(rest);
            break;
        }
    }
    fields.append(QByteArrayView(""));
    return fields;
}

QString CalcNamespace(const QString &deliveryLetter, const QString &tsid, const QString &frequency,
    const QString &position, const QString &networkId)
{
    // Terrestrial and cable get fixed namespaces, whatever the other arguments are.
    if (deliveryLetter == QLatin1String("t"))
        return QString::number(-286392320);
    if (deliveryLetter == QLatin1String("c"))
        return QString::number(-65536);

    qint64 pos = 0;
    // A position with "," is in degrees and is rounded half away from zero to tenths: "19,2" gives
    // 192. Without ",", the text is already in tenths.
    if (position.contains(QLatin1Char(','))) {
        bool ok = false;
        const double value = QString(position).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        // A value no position can have reads as 0, as an unreadable whole number does.
        const double tenths = value * 10.0;
        pos = ok && tenths > -2147483648.0 && tenths < 2147483648.0
            ? static_cast<qint64>(tenths + (value >= 0 ? 0.5 : -0.5))
            : 0;
    } else {
        pos = numbers::parseDecimal(QStringView(position)).value_or(0);
    }
    // Positions beyond 1800 tenths are turned negative: 3300 gives -300.
    if (pos > 1800)
        pos -= 3600;

    const qint64 nid = numbers::parseDecimal(QStringView(networkId)).value_or(0);
    const qint64 ts = numbers::parseDecimal(QStringView(tsid)).value_or(0);
    bool valid = true;
    // For these network ids, or these pairs with the transport stream id, the low 16 bits come
    // from the frequency.
    switch (nid) {
    case 0:
    case 0x1111:
    case 0xFFFF: valid = false; break;
    case 1: valid = ts > 1; break;
    case 2: valid = ts != 2024; break;
    case 0xB1: valid = ts != 0xB0; break;
    default: break;
    }

    quint32 low = 0;
    if (!valid) {
        QString digits = frequency;
        digits.remove(QLatin1Char('.'));
        bool ok = false;
        // Dots are dropped and the rest is read whole: "11.778" gives 11778, and text that cannot
        // be read gives 0.
        const qint64 freq = digits.isEmpty() ? 0 : digits.toLongLong(&ok);
        low = static_cast<quint32>(freq) & 0xFFFFu;
    }
    // The position fills the high 16 bits: 192 with no low bits gives "12582912", and -300 gives
    // "-19660800".
    const auto ns = static_cast<qint32>(static_cast<quint32>(pos << 16) | low);
    return QString::number(ns);
}

qsizetype afterColons(QByteArrayView text, int count)
{
    int colons = 0;
    for (qsizetype at = 0; at < text.size(); ++at) {
        // The count goes up only at a colon, so count 0 never matches and gives -1.
        if (text.at(at) == ':' && ++colons == count)
            return at + 1;
    }
    return -1;
}

QByteArrayView textAfterColons(QByteArrayView text, int count)
{
    const qsizetype at = afterColons(text, count);
    return at < 0 ? QByteArrayView() : text.sliced(at);
}

QByteArray linkedFileName(QByteArrayView reference)
{
    // A quoted name wins: FROM BOUQUET "a.tv" gives a.tv, and an opening quote with no closing
    // quote gives an empty name.
    const qsizetype open = reference.indexOf('"');
    if (open >= 0) {
        const qsizetype close = reference.indexOf('"', open + 1);
        return close > open ? reference.sliced(open + 1, close - open - 1).toByteArray() : QByteArray();
    }
    // A reference with fewer than ten colons names no file.
    if (afterColons(reference, ReferenceFieldCount) < 0)
        return {};
    QByteArrayView name = textAfterColons(reference, ReferenceFieldCount);
    // The bare name runs only up to the next colon and is then trimmed.
    if (const qsizetype colon = name.indexOf(':'); colon >= 0)
        name = name.first(colon);
    return name.trimmed().toByteArray();
}

} // namespace kestrow
