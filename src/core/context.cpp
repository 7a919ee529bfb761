/*
 * Builds contexts and forwards their message and log calls. Texts are translated and filled by
 * Messages, and logMsg() formats through msg() with the default form before logging.
 */
#include "core/context.h"

#include "core/messages.h"
#include "core/programlog.h"
#include "core/unattendedui.h"

namespace kestrow {

namespace {

// A function-local static is made once, on first use, with thread-safe initialisation, and lives
// until the program ends.
UnattendedUi &noOne()
{
    // Holds no state, so every thread may share it.
    static UnattendedUi ui;
    return ui;
}

} // namespace

Context::Context(ProgramLog &log, Messages &messages, const ProgramOptions &options)
    : m_log(log)
    , m_messages(messages)
    , m_ui(&noOne())
    , m_options(std::make_shared<ProgramOptions>(options))
{ }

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
