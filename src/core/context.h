#pragma once

#include "core/logseverity.h"
#include "core/programoptions.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace kestrow {

class Messages;
class ProgramLog;
class Ui;

// The program's services every procedure reaches the user through: the log,
// the message texts and the Ui, and the program's options. The window (or
// the command line) owns one and hands it to what reads, writes or edits a
// set beside the document, which knows nothing of them. It only borrows the
// log, messages and Ui: whoever makes it keeps them alive as long as it.
class Context
{
public:
    Context(ProgramLog &log, Messages &messages, Ui &ui)
        : m_log(log)
        , m_messages(messages)
        , m_ui(&ui)
        , m_options(std::make_shared<ProgramOptions>())
    { }
    // The context of work off the GUI thread: it reaches no one but the log
    // (its Ui shows nothing and declines every question) and works with a
    // copy of the options it is given.
    Context(ProgramLog &log, Messages &messages, const ProgramOptions &options);

    [[nodiscard]] ProgramLog &log() const { return m_log; }
    [[nodiscard]] Messages &messages() const { return m_messages; }
    [[nodiscard]] Ui &ui() const { return *m_ui; }
    // The options, shared by every copy of this context: a change is seen by
    // every command that was handed one.
    [[nodiscard]] const ProgramOptions &options() const { return *m_options; }
    template<typename Change>
    void changeOptions(Change change) const
    {
        change(*m_options);
    }

    // The text of a message for a form, translated and filled.
    [[nodiscard]] QString msg(const QString &text, const QStringList &values = {},
        const QString &formName = QStringLiteral("FormMain")) const;
    void writeLog(LogSeverity severity, const QString &text) const;
    // Logs a message made with msg().
    void logMsg(LogSeverity severity, const QString &text, const QStringList &values = {}) const;

private:
    ProgramLog &m_log;
    Messages &m_messages;
    Ui *m_ui;
    std::shared_ptr<ProgramOptions> m_options;
};

} // namespace kestrow
