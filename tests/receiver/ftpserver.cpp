#include "ftpserver.h"

#include <QTcpServer>

namespace kestrow::test {

bool FtpServer::start(const QString &root, const QStringList &options)
{
    m_process.setProgram(QStringLiteral("/usr/bin/python3"));
    m_process.setArguments(QStringList {QStringLiteral(KESTROW_FTP_SERVER), QStringLiteral("--root"), root,
                               QStringLiteral("--user"), User, QStringLiteral("--password"), Password}
        + options);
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

FtpServer::~FtpServer()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

ConnectionProfile FtpServer::profile(const QString &path) const
{
    ConnectionProfile profile;
    profile.name = QStringLiteral("Test box");
    profile.address = QStringLiteral("127.0.0.1");
    profile.ftpPort = QString::number(m_port);
    profile.username = User;
    profile.password = Password;
    profile.pathServices = path;
    profile.pathUserBouquets = path;
    profile.pathSatellites = path;
    return profile;
}

int closedPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost))
        return 1;
    const int port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace kestrow::test
