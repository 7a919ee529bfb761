#pragma once

#include "core/logseverity.h"

#include <QString>
#include <QStringList>

namespace kestrow {

class Messages;
class ProgramLog;
class Ui;

// The program's services every procedure reaches the user through: the log,
// the message texts and the Ui. The window (or the command line) owns one
// and hands it to what reads, writes or edits a set beside the document,
// which knows nothing of them. It only borrows them: whoever makes it keeps
// them alive as long as it.
class Context
{
public:
    Context(ProgramLog &log, Messages &messages, Ui &ui)
        : m_log(log)
        , m_messages(messages)
        , m_ui(ui)
    { }

    [[nodiscard]] ProgramLog &log() const { return m_log; }
    [[nodiscard]] Messages &messages() const { return m_messages; }
    [[nodiscard]] Ui &ui() const { return m_ui; }

    // The text of a message for a form, translated and filled.
    [[nodiscard]] QString msg(const QString &text, const QStringList &values = {},
        const QString &formName = QStringLiteral("FormMain")) const;
    void writeLog(LogSeverity severity, const QString &text) const;
    // Logs a message made with msg().
    void logMsg(LogSeverity severity, const QString &text, const QStringList &values = {}) const;

private:
    ProgramLog &m_log;
    Messages &m_messages;
    Ui &m_ui;
};

} // namespace kestrow
