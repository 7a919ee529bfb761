#include "core/text.h"

#include <QVarLengthArray>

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

bool isAscii(QByteArrayView raw)
{
    constexpr quint64 High = 0x8080808080808080ULL;
    const char *at = raw.data();
    const char *const end = at + raw.size();
    for (; end - at >= 8; at += 8) {
        quint64 word;
        std::memcpy(&word, at, sizeof word);
        if (word & High)
            return false;
    }
    for (; at < end; ++at) {
        if (static_cast<unsigned char>(*at) & 0x80)
            return false;
    }
    return true;
}

} // namespace

QString CleanServiceName(QByteArrayView raw)
{
    if (raw.isEmpty())
        return {};
    // Nearly every name is ASCII, some with emphasis marks. Plain ASCII is
    // widened as it stands; with marks it is widened in one pass without them;
    // any other byte above ASCII takes the decoder.
    if (isAscii(raw))
        return QString::fromLatin1(raw);
    QVarLengthArray<char16_t, 256> name(raw.size());
    char16_t *to = name.data();
    const char *from = raw.data();
    const char *const end = from + raw.size();
    while (from < end) {
        const auto byte = static_cast<unsigned char>(*from);
        if (byte < 0x80) {
            *to++ = byte;
            ++from;
        } else if (byte == 0xC2 && from + 1 < end && (from[1] == '\x86' || from[1] == '\x87')) {
            from += 2;
        } else {
            return decodeWithoutMarks(raw);
        }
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

} // namespace text

} // namespace kestrow
