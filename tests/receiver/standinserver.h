#pragma once

#include "serverprocess.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace kestrow::test {

// A receiver-like Telnet or web server of servers/, on 127.0.0.1 at a port
// of its own, for as long as the object lives. It writes what it was sent
// into a record the test reads.
class StandInServer
{
public:
    static inline const QString User = QStringLiteral("root");
    // Six characters, to be masked as six asterisks.
    static inline const QString Password = QStringLiteral("s3cr#t");

    [[nodiscard]] static QString telnetScript() { return QStringLiteral(KESTROW_TELNET_SERVER); }
    [[nodiscard]] static QString webScript() { return QStringLiteral(KESTROW_WEB_SERVER); }

    // Starts the script with its options; false when it did not come up.
    [[nodiscard]] bool start(const QString &script, const QStringList &options = {});

    [[nodiscard]] int port() const { return m_process.port(); }
    [[nodiscard]] QString portText() const { return QString::number(port()); }
    // What the server recorded so far, a line each.
    [[nodiscard]] QStringList record() const;

private:
    QTemporaryDir m_dir;
    ServerProcess m_process;
};

} // namespace kestrow::test
