#include "standinserver.h"

#include <QFile>

namespace kestrow::test {

bool StandInServer::start(const QString &script, const QStringList &options)
{
    QStringList arguments {script, QStringLiteral("--record"), m_dir.filePath(QStringLiteral("record"))};
    // Only the web script gets the login options. The caller's options come after all of these.
    if (script == webScript())
        arguments << QStringLiteral("--user") << User << QStringLiteral("--password") << Password;
    return m_process.start(arguments + options);
}

QStringList StandInServer::record() const
{
    QFile file(m_dir.filePath(QStringLiteral("record")));
    // A record file that cannot be opened gives an empty list rather than an error.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace kestrow::test
