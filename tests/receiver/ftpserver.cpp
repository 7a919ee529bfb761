/*
 * Runs the FTP server script through a ServerProcess with the fixed login plus the caller's
 * options, builds connection profiles aimed at that server, and finds a loopback port with no
 * listener.
 */
#include "ftpserver.h"

#include <QTcpServer>

namespace kestrow::test {

bool FtpServer::start(const QString &root, const QStringList &options)
{
    return m_process.start(QStringList {QStringLiteral(KESTROW_FTP_SERVER), QStringLiteral("--root"), root,
                               QStringLiteral("--user"), User, QStringLiteral("--password"), Password}
        + options);
}

ConnectionProfile FtpServer::profile(const QString &path) const
{
    ConnectionProfile profile;
    profile.name = QStringLiteral("Test box");
    profile.address = QStringLiteral("127.0.0.1");
    profile.ftpPort = QString::number(port());
    profile.username = User;
    profile.password = Password;
    profile.pathServices = path;
    profile.pathUserBouquets = path;
    profile.pathSatellites = path;
    return profile;
}

int closedPort()
{
    // listen() with no port takes a free one; closing it leaves a port nothing listens on. 1 comes
    // back when no socket could be bound.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost))
        return 1;
    const int port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace kestrow::test
