/*
 * Answers every Ui call without showing anything: messages and progress calls do nothing, each
 * question is declined or cancelled, and no text, directory or file name is ever chosen.
 */
#include "core/unattendedui.h"

namespace kestrow {

void UnattendedUi::error(const QString &)
{ }

void UnattendedUi::warning(const QString &)
{ }

void UnattendedUi::information(const QString &)
{ }

Ui::Answer UnattendedUi::confirm(const QString &)
{
    return Answer::No;
}

Ui::Answer UnattendedUi::confirmWithCancel(const QString &)
{
    return Answer::Cancel;
}

Ui::Answer UnattendedUi::confirmYesToAll(const QString &)
{
    return Answer::No;
}

// Yes stands for OK, the same answer a closed box gives; Yes to All is never chosen.
Ui::Answer UnattendedUi::errorYesToAll(const QString &)
{
    return Answer::Yes;
}

// Cancel stands for Abort, so the caller is told to stop rather than go past the error.
Ui::Answer UnattendedUi::errorWithAbort(const QString &)
{
    return Answer::Cancel;
}

bool UnattendedUi::inputText(const QString &, const QString &, QString &)
{
    return false;
}

bool UnattendedUi::selectDirectory(QString &, bool)
{
    return false;
}

QString UnattendedUi::openFileName(const QString &, const QString &, const QString &)
{
    return {};
}

QString UnattendedUi::saveFileName(const QString &, const QString &, const QString &)
{
    return {};
}

void UnattendedUi::showProgress(int, int)
{ }

void UnattendedUi::setProgress(int)
{ }

void UnattendedUi::hideProgress()
{ }

void UnattendedUi::setBusy(bool)
{ }

// Reports false, the result of a cancelled job, without ever calling the job.
bool UnattendedUi::run(Job &)
{
    return false;
}

} // namespace kestrow
