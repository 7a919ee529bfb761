#include "edit/logline.h"

#include "core/fileset.h"

namespace kestrow {

LogLine::LogLine(const FileSet &set, const QString &text)
    : m_set(set)
    , m_parts(set.msg(text).split(QLatin1Char('%')))
{ }

void LogLine::write(char severity, const QStringList &values) const
{
    QString line = m_parts.first();
    qsizetype next = 0;
    for (qsizetype i = 1; i < m_parts.size(); ++i) {
        if (next < values.size()) {
            QString value = values.at(next++);
            line += value.replace(QLatin1Char('~'), QLatin1Char('\r'));
        } else {
            line += QLatin1Char('%');
        }
        line += m_parts.at(i);
    }
    m_set.WriteLog(severity, line);
}

} // namespace kestrow
