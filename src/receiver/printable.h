#pragma once

#include <QString>

namespace kestrow {

// The text with every control and format character (terminal escapes, line
// breaks, direction overrides) written as an escape, "\x1b" or "\u202e":
// what a receiver sends can then neither steer a terminal nor hide in a log.
[[nodiscard]] inline QString printable(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control)
            result += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else if (category == QChar::Other_Format || c.unicode() == 0x2028 || c.unicode() == 0x2029)
            result += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            result += c;
    }
    return result;
}

} // namespace kestrow
