#include "core/text.h"

namespace kestrow {

QString CleanServiceName(QByteArrayView raw)
{
    qsizetype mark = raw.indexOf('\xC2');
    if (mark < 0)
        return QString::fromUtf8(raw);
    QByteArray cleaned;
    cleaned.reserve(raw.size());
    qsizetype from = 0;
    while (mark >= 0 && mark + 1 < raw.size()) {
        if (raw.at(mark + 1) == '\x86' || raw.at(mark + 1) == '\x87') {
            cleaned.append(raw.sliced(from, mark - from));
            from = mark + 2;
        }
        mark = raw.indexOf('\xC2', mark + 1);
    }
    cleaned.append(raw.sliced(from));
    return QString::fromUtf8(cleaned);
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
