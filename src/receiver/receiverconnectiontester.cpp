/*
 * Runs the two connection tests as blocking calls that still keep the window responsive. Each test
 * waits in a local QEventLoop: the TCP test until the socket connects, fails or the timeout fires,
 * and the FTP test until a worker thread running an FtpLoginJob finishes. cancel() can arrive from
 * inside that loop. It sets m_cancelled, passes the cancel to the running job and quits the loop
 * if one is set, and either test then reports Cancelled. m_loop and m_job point at stack objects
 * only while a test runs.
 */
#include "receiver/receiverconnectiontester.h"

#include "core/connectionvalues.h"
#include "receiver/ftploginjob.h"
#include "receiver/ftpsettings.h"

#include <QEventLoop>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace kestrow {

ReceiverConnectionTester::ReceiverConnectionTester(QObject *parent)
    : QObject(parent)
{ }

void ReceiverConnectionTester::cancel()
{
    m_cancelled = true;
    if (m_job)
        m_job->cancel();
    if (m_loop)
        m_loop->quit();
}

ConnectionTester::Result ReceiverConnectionTester::testConnection(const QString &address, quint16 port)
{
    // Reset on each test, so a cancel of an earlier test does not carry over into this one.
    m_cancelled = false;
    const auto host = connectionvalues::host(address);
    if (!host)
        return Result::ConnectFailed;
    QTcpSocket socket;
    QEventLoop loop;
    m_loop = &loop;
    QTimer::singleShot(m_timeout, &loop, &QEventLoop::quit);
    connect(&socket, &QTcpSocket::connected, &loop, &QEventLoop::quit);
    connect(&socket, &QTcpSocket::errorOccurred, &loop, &QEventLoop::quit);
    socket.connectToHost(*host, port);
    // A cancel that came first, or a socket already back in UnconnectedState, leaves nothing to
    // wait for, so the loop is skipped.
    if (!m_cancelled && socket.state() != QAbstractSocket::UnconnectedState)
        loop.exec();
    m_loop = nullptr;
    const bool connected = socket.state() == QAbstractSocket::ConnectedState;
    // abort drops the connection at once instead of closing it gracefully.
    socket.abort();
    if (m_cancelled)
        return Result::Cancelled;
    return connected ? Result::Connected : Result::ConnectFailed;
}

ConnectionTester::Result ReceiverConnectionTester::testFtpLogin(
    const ConnectionProfile &profile, const QString &password)
{
    // Reset here too, since only this flag, and not the job's own result, decides whether the test
    // reports Cancelled.
    m_cancelled = false;
    ConnectionProfile tried = profile;
    tried.password = password;
    auto settings = FtpSettings::fromProfile(tried, nullptr);
    if (!settings) {
        // With a usable address and port, what is left is a line break in the user name or the password.
        const bool reachable
            = connectionvalues::isValidAddress(profile.address) && connectionvalues::isValidPort(profile.ftpPort);
        return reachable ? Result::LoginFailed : Result::ConnectFailed;
    }
    settings->connectTimeoutMs = m_timeout;
    // Rounded up to whole seconds and never below one: 10000 ms gives 10, 1500 ms gives 2 and 0
    // gives 1.
    settings->readTimeoutSeconds = std::max(1, (m_timeout + 999) / 1000);

    FtpLoginJob job(*settings);
    QEventLoop loop;
    const std::unique_ptr<QThread> thread(QThread::create([&job] { job.run(); }));
    connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    m_job = &job;
    thread->start();
    // The window repaints and Cancel answers while the client waits for the server.
    loop.exec();
    // Only the TCP test sets m_loop, so even after a cancel this loop runs until the thread ends;
    // wait makes sure the local job outlives its thread.
    thread->wait();
    m_job = nullptr;
    return m_cancelled ? Result::Cancelled : job.result();
}

} // namespace kestrow
