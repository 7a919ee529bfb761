#include "core/text.h"

#include <QVarLengthArray>

#include <bit>
#include <cstring>

namespace kestrow {

namespace {

QString decodeWithoutMarks(QByteArrayView raw)
{
    const char *from = raw.data();
    const char *const end = from + raw.size();
    const char *mark = static_cast<const char *>(std::memchr(from, '\xC2', static_cast<size_t>(raw.size())));
    if (!mark)
        return QString::fromUtf8(raw);
    QVarLengthArray<char, 256> cleaned;
    for (; mark; mark = static_cast<const char *>(std::memchr(mark + 1, '\xC2', static_cast<size_t>(end - mark - 1)))) {
        if (mark + 1 < end && (mark[1] == '\x86' || mark[1] == '\x87')) {
            cleaned.append(from, mark - from);
            from = mark + 2;
        }
    }
    cleaned.append(from, end - from);
    return QString::fromUtf8(cleaned.data(), cleaned.size());
}

bool isEmphasisMark(const char *at, const char *end)
{
    return end - at >= 2 && at[0] == '\xC2' && (at[1] == '\x86' || at[1] == '\x87');
}

} // namespace

QString CleanServiceName(QByteArrayView raw)
{
    if (raw.isEmpty())
        return {};
    // Nearly every name is ASCII, some with emphasis marks. Eight bytes are
    // widened at a time and the units kept up to the first byte above ASCII,
    // if any: a mark there is left out, any other byte takes the decoder.
    QVarLengthArray<char16_t, 256> name(raw.size() + 8);
    char16_t *to = name.data();
    const char *from = raw.data();
    const char *const end = from + raw.size();
    while (from < end) {
        if (end - from >= 8) {
            quint64 word;
            std::memcpy(&word, from, sizeof word);
            const quint64 units[2]
                = {text::widened(static_cast<quint32>(word)), text::widened(static_cast<quint32>(word >> 32))};
            std::memcpy(to, units, sizeof units);
            const quint64 high = word & text::HighBits;
            if (!high) {
                from += 8;
                to += 8;
                continue;
            }
            const int ascii = std::countr_zero(high) / 8;
            from += ascii;
            to += ascii;
        } else if (!(static_cast<unsigned char>(*from) & 0x80)) {
            *to++ = static_cast<unsigned char>(*from++);
            continue;
        }
        if (!isEmphasisMark(from, end))
            return decodeWithoutMarks(raw);
        from += 2;
    }
    return QString(reinterpret_cast<const QChar *>(name.data()), to - name.data());
}

namespace text {

QByteArrayView cutUtf8(QByteArrayView utf8, int characters)
{
    int count = 0;
    qsizetype i = 0;
    while (i < utf8.size()) {
        // A character starts at every byte that is not a continuation byte.
        if ((static_cast<unsigned char>(utf8.at(i)) & 0xC0) != 0x80) {
            if (count == characters)
                break;
            ++count;
        }
        ++i;
    }
    return utf8.first(i);
}

QString cut(const QString &text, int characters)
{
    if (text.size() <= characters)
        return text;
    // A character outside the basic plane is a surrogate pair: two units, one character.
    qsizetype end = 0;
    for (int count = 0; count < characters && end < text.size(); ++count)
        end += (text.at(end).isHighSurrogate() && end + 1 < text.size() && text.at(end + 1).isLowSurrogate()) ? 2 : 1;
    return text.left(end);
}

QByteArrayView trimmedRight(QByteArrayView text)
{
    qsizetype end = text.size();
    while (end > 0 && static_cast<unsigned char>(text.at(end - 1)) <= ' ')
        --end;
    return text.first(end);
}

QByteArrayView trimmed(QByteArrayView text)
{
    qsizetype begin = 0;
    while (begin < text.size() && static_cast<unsigned char>(text.at(begin)) <= ' ')
        ++begin;
    return trimmedRight(text.sliced(begin));
}

QString withoutControlCharacters(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (c.category() != QChar::Other_Control)
            result += c;
    }
    return result;
}

QString caseFolded(const QString &text)
{
    const auto *const from = reinterpret_cast<const char16_t *>(text.utf16());
    const qsizetype size = text.size();
    char16_t upper = 0;
    for (qsizetype i = 0; i < size; ++i) {
        if (from[i] >= 0x80)
            return text.toCaseFolded();
        upper |= static_cast<char16_t>(from[i] >= u'A' && from[i] <= u'Z');
    }
    // Nothing to fold: the text is shared, not copied.
    if (!upper)
        return text;
    QString folded(size, Qt::Uninitialized);
    char16_t *const to = reinterpret_cast<char16_t *>(folded.data());
    for (qsizetype i = 0; i < size; ++i)
        to[i] = from[i] >= u'A' && from[i] <= u'Z' ? static_cast<char16_t>(from[i] + (u'a' - u'A')) : from[i];
    return folded;
}

QByteArray withoutControlBytes(QByteArrayView text)
{
    QByteArray result;
    result.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7F)
            result.append(c);
    }
    return result;
}

qsizetype utf8Size(QStringView text)
{
    // A unit below 0x80 is one byte, below 0x800 two, any other three; a
    // surrogate pair (two units) is four.
    qsizetype size = text.size();
    if (isAscii(text))
        return size;
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        size += qsizetype(unit >= 0x80) + qsizetype(unit >= 0x800 && !QChar::isSurrogate(unit));
    }
    return size;
}

} // namespace text

} // namespace kestrow
