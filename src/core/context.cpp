#include "core/context.h"

#include "core/messages.h"
#include "core/programlog.h"

namespace kestrow {

QString Context::msg(const QString &text, const QStringList &values, const QString &formName) const
{
    return m_messages.formatMessage(formName, text, values);
}

void Context::writeLog(LogSeverity severity, const QString &text) const
{
    m_log.writeLog(severity, text);
}

void Context::logMsg(LogSeverity severity, const QString &text, const QStringList &values) const
{
    m_log.writeLog(severity, msg(text, values));
}

} // namespace kestrow
