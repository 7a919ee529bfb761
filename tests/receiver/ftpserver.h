#pragma once

#include "serverprocess.h"

#include "core/connectionprofile.h"

#include <QString>
#include <QStringList>

namespace kestrow::test {

// The receiver-like FTP server of servers/ftpserver.py, on 127.0.0.1 at a
// port of its own, for as long as the object lives.
class FtpServer
{
public:
    static inline const QString User = QStringLiteral("root");
    static inline const QString Password = QStringLiteral("dream-s3cret");

    // Starts it on `root` with the script's options; false when it did not come up.
    [[nodiscard]] bool start(const QString &root, const QStringList &options = {});

    [[nodiscard]] int port() const { return m_process.port(); }
    // A profile for this server with all three remote paths set to `path`.
    [[nodiscard]] ConnectionProfile profile(const QString &path = QStringLiteral("/")) const;

private:
    ServerProcess m_process;
};

// A port on 127.0.0.1 where nothing listens.
[[nodiscard]] int closedPort();

} // namespace kestrow::test
