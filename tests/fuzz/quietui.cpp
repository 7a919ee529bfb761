/*
 * QuietUi answers an Abort box with Yes, returns the preset directory for a directory question
 * (false if none was set), and runs a job inline.
 */
#include "quietui.h"

#include "core/job.h"

namespace kestrow {

Ui::Answer QuietUi::errorWithAbort(const QString &)
{
    return Answer::Yes;
}

bool QuietUi::selectDirectory(QString &directory, bool)
{
    directory = m_directory;
    return !m_directory.isEmpty();
}

bool QuietUi::run(Job &job)
{
    job.run();
    return !job.cancelled();
}

} // namespace kestrow
