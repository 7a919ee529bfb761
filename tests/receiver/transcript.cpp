/*
 * Collects each message a transfer job emits as a line prefixed with its severity, for tests to
 * search. It also captures a directory tree's file contents, keyed by relative path.
 */
#include "transcript.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

namespace kestrow::test {

// The job is the connection's context, so the lambda stays connected for the job's lifetime. This
// Transcript must therefore outlive any message the job still emits.
Transcript::Transcript(TransferJob &job)
{
    // The job runs on a thread of its own while the test waits for it.
    QObject::connect(
        &job, &TransferJob::message, &job,
        [this](LogSeverity severity, const QString &text) { m_lines.append(severityText(severity) + u' ' + text); },
        Qt::DirectConnection);
}

bool Transcript::contains(const QString &text) const
{
    for (const QString &line : m_lines) {
        if (line.contains(text))
            return true;
    }
    return false;
}

QMap<QString, QByteArray> snapshot(const QString &directory)
{
    QMap<QString, QByteArray> files;
    // Hidden files are included and subdirectories are walked. A file that fails to open is
    // silently left out.
    QDirIterator it(directory, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            files.insert(QDir(directory).relativeFilePath(path), file.readAll());
    }
    return files;
}

} // namespace kestrow::test
