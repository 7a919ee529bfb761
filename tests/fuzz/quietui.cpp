#include "quietui.h"

#include "core/job.h"

namespace kestrow {

void QuietUi::error(const QString &)
{ }
void QuietUi::warning(const QString &)
{ }
void QuietUi::information(const QString &)
{ }

Ui::Answer QuietUi::confirm(const QString &)
{
    return Answer::No;
}

Ui::Answer QuietUi::confirmWithCancel(const QString &)
{
    return Answer::Cancel;
}

Ui::Answer QuietUi::confirmYesToAll(const QString &)
{
    return Answer::No;
}

Ui::Answer QuietUi::errorYesToAll(const QString &)
{
    return Answer::Yes;
}

Ui::Answer QuietUi::errorWithAbort(const QString &)
{
    return Answer::Yes;
}

bool QuietUi::inputText(const QString &, const QString &, QString &)
{
    return false;
}

bool QuietUi::selectDirectory(QString &directory, bool)
{
    directory = m_directory;
    return !m_directory.isEmpty();
}

QString QuietUi::openFileName(const QString &, const QString &, const QString &)
{
    return {};
}

QString QuietUi::saveFileName(const QString &, const QString &, const QString &)
{
    return {};
}

void QuietUi::showProgress(int, int)
{ }
void QuietUi::setProgress(int)
{ }
void QuietUi::hideProgress()
{ }
void QuietUi::setBusy(bool)
{ }

bool QuietUi::run(Job &job)
{
    job.run();
    return !job.cancelled();
}

} // namespace kestrow
