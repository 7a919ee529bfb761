#include "standinserver.h"

#include <QFile>

namespace kestrow::test {

bool StandInServer::start(const QString &script, const QStringList &options)
{
    QStringList arguments {script, QStringLiteral("--record"), m_dir.filePath(QStringLiteral("record"))};
    if (script == webScript())
        arguments << QStringLiteral("--user") << User << QStringLiteral("--password") << Password;
    m_process.setProgram(QStringLiteral("/usr/bin/python3"));
    m_process.setArguments(arguments + options);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start();
    if (!m_process.waitForStarted(10000))
        return false;
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(10000))
            return false;
    }
    m_port = m_process.readLine().trimmed().toInt();
    return m_port > 0;
}

StandInServer::~StandInServer()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QStringList StandInServer::record() const
{
    QFile file(m_dir.filePath(QStringLiteral("record")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace kestrow::test
