#pragma once

#include "core/connectiontester.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>

#include <functional>

class QEventLoop;
class QTcpSocket;

namespace kestrow {

// The connection tests over a socket of their own: the plain TCP connect,
// and the login on the FTP control connection (USER, PASS, QUIT) without
// a data connection.
class TcpConnectionTester final : public QObject, public ConnectionTester
{
    Q_OBJECT

public:
    explicit TcpConnectionTester(QObject *parent = nullptr);

    [[nodiscard]] Result testConnection(const QString &address, quint16 port) override;
    [[nodiscard]] Result testFtpLogin(const ConnectionProfile &profile, const QString &password) override;
    void cancel() override;

    // How long each step (connect, each reply) may take.
    void setTimeout(int milliseconds) { m_timeout = milliseconds; }

private:
    enum class Wait { Done, Failed, Cancelled };

    // Runs the event loop until the socket is connected.
    [[nodiscard]] Wait waitConnected(QTcpSocket &socket);
    // Runs the event loop until a complete reply came; its code is put in code.
    [[nodiscard]] Wait waitReply(QTcpSocket &socket, int &code);
    // Runs the event loop until done() or the time-out.
    [[nodiscard]] Wait wait(QTcpSocket &socket, const std::function<bool()> &done);

    // A login takes four steps at most, well within the minute the test buttons' hints promise.
    int m_timeout = 10000;
    QPointer<QEventLoop> m_loop;
    bool m_cancelled = false;
    QByteArray m_received;
};

} // namespace kestrow
