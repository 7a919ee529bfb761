/*
 * Implements the command-line Ui. Every message and question is written to standard error after a
 * label naming its kind, questions get fixed answers, text and file prompts are declined, and
 * progress and busy calls do nothing. A directory question is answered only with the directory set
 * beforehand, and run() waits for the job and reports whether it finished without being cancelled.
 */
#include "core/consoleui.h"

#include "core/job.h"

#include <cstdio>

namespace kestrow {

ConsoleUi::ConsoleUi()
    : m_err(stderr)
{ }

void ConsoleUi::print(const QString &kind, const QString &text)
{
    QString shown = text;
    // Carriage returns become line breaks; a bare "\r" on a terminal would move back to the start
    // of the line, and the following text would print over what came before it.
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Qt::endl flushes after each message, so every line reaches standard error at once.
    m_err << kind << QStringLiteral(": ") << shown << Qt::endl;
}

void ConsoleUi::error(const QString &text)
{
    print(QStringLiteral("Error"), text);
}

void ConsoleUi::warning(const QString &text)
{
    print(QStringLiteral("Warning"), text);
}

void ConsoleUi::information(const QString &text)
{
    print(QStringLiteral("Information"), text);
}

Ui::Answer ConsoleUi::confirm(const QString &text)
{
    print(QStringLiteral("Question (answered No)"), text);
    return Answer::No;
}

Ui::Answer ConsoleUi::confirmWithCancel(const QString &text)
{
    print(QStringLiteral("Question (answered Cancel)"), text);
    return Answer::Cancel;
}

Ui::Answer ConsoleUi::confirmYesToAll(const QString &text)
{
    print(QStringLiteral("Question (answered No)"), text);
    return Answer::No;
}

Ui::Answer ConsoleUi::errorYesToAll(const QString &text)
{
    print(QStringLiteral("Error"), text);
    return Answer::Yes;
}

Ui::Answer ConsoleUi::errorWithAbort(const QString &text)
{
    print(QStringLiteral("Error"), text);
    return Answer::Yes;
}

bool ConsoleUi::inputText(const QString &, const QString &, QString &)
{
    return false;
}

bool ConsoleUi::selectDirectory(QString &directory, bool)
{
    // With no answer set, the question is declined as a Cancel would be, and the caller's
    // directory is left unchanged.
    if (m_directory.isEmpty())
        return false;
    directory = m_directory;
    return true;
}

QString ConsoleUi::openFileName(const QString &, const QString &, const QString &)
{
    return {};
}

QString ConsoleUi::saveFileName(const QString &, const QString &, const QString &)
{
    return {};
}

void ConsoleUi::showProgress(int, int)
{ }
void ConsoleUi::setProgress(int)
{ }
void ConsoleUi::hideProgress()
{ }
void ConsoleUi::setBusy(bool)
{ }

bool ConsoleUi::run(Job &job)
{
    // Blocks until the job ends; a cancelled job counts as a failure.
    job.runAndWait();
    return !job.cancelled();
}

} // namespace kestrow
