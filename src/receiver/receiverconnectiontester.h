#pragma once

#include "core/connectiontester.h"

#include <QObject>
#include <QPointer>

class QEventLoop;

namespace kestrow {

class Job;

// The connection tests of the options dialog: the plain TCP connect, and the
// login through the FTP client of the transfers, on a thread of its own
// while the event loop runs on.
class ReceiverConnectionTester final : public QObject, public ConnectionTester
{
    Q_OBJECT

public:
    explicit ReceiverConnectionTester(QObject *parent = nullptr);

    [[nodiscard]] Result testConnection(const QString &address, quint16 port) override;
    [[nodiscard]] Result testFtpLogin(const ConnectionProfile &profile, const QString &password) override;
    void cancel() override;

    // How long the connect and each reply may take; a login takes a few
    // steps, well within the minute the test buttons' hints promise.
    void setTimeout(int milliseconds) { m_timeout = milliseconds; }

private:
    int m_timeout = 10000;
    bool m_cancelled = false;
    QPointer<QEventLoop> m_loop;
    Job *m_job = nullptr;
};

} // namespace kestrow
