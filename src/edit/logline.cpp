#include "edit/logline.h"

#include "core/context.h"
#include "core/context.h"

namespace kestrow {

LogLine::LogLine(const Context &context, const QString &text)
    : m_context(context)
    , m_parts(context.msg(text).split(QLatin1Char('%')))
{ }

void LogLine::write(LogSeverity severity, const QStringList &values) const
{
    // One allocation for the whole line.
    qsizetype size = 0;
    for (const QString &part : m_parts)
        size += part.size() + 1;
    for (const QString &value : values)
        size += value.size();
    QString line;
    line.reserve(size);
    line += m_parts.first();
    qsizetype next = 0;
    for (qsizetype i = 1; i < m_parts.size(); ++i) {
        if (next < values.size()) {
            const qsizetype from = line.size();
            line += values.at(next++);
            for (qsizetype at = from; at < line.size(); ++at) {
                if (line.at(at) == QLatin1Char('~'))
                    line[at] = QLatin1Char('\r');
            }
        } else {
            line += QLatin1Char('%');
        }
        line += m_parts.at(i);
    }
    m_context.writeLog(severity, line);
}

} // namespace kestrow
