/*
 * Runs the connection tests on a socket of their own, with each step waiting in a nested event
 * loop until the socket reports what the step needs, the time-out runs out, or cancel() quits the
 * loop. wait() is the one waiting point: waitConnected and waitReply hand it the test for being
 * done, and the FTP login chains these steps from the greeting through USER and PASS to QUIT.
 * Bytes read but not yet used stay in m_received between replies, and each test ends by aborting
 * its socket.
 */
#include "dialogs/tcpconnectiontester.h"

#include <QEventLoop>
#include <QTcpSocket>
#include <QTimer>

#include <cctype>
#include <functional>
#include <optional>

namespace kestrow {

namespace {

// The code of the last line of a complete reply in the text, or nothing yet.
// Replies of several lines start with "ddd-" and end with a line "ddd ".
std::optional<int> replyCode(QByteArray &received)
{
    // Scans line by line from the start on every call, since nothing is removed until a final line
    // is found. For "220-Hi\r\n220 Ready\r\n" the first line has "-" after its code and is passed
    // over; the second gives 220, and both lines leave the buffer, so any bytes after them stay
    // for the next reply.
    qsizetype start = 0;
    while (true) {
        const qsizetype end = received.indexOf('\n', start);
        if (end < 0)
            return std::nullopt;
        const QByteArray line = received.mid(start, end - start).trimmed();
        start = end + 1;
        const bool coded = line.size() >= 3 && std::isdigit(static_cast<unsigned char>(line[0]))
            && std::isdigit(static_cast<unsigned char>(line[1])) && std::isdigit(static_cast<unsigned char>(line[2]));
        // The line is trimmed, so a final line "220 " arrives as "220" and is caught by the size
        // test.
        if (coded && (line.size() == 3 || line[3] == ' ')) {
            received.remove(0, start);
            return line.left(3).toInt();
        }
    }
}

// A user name or password that would end the command line early.
bool breaksLine(const QString &text)
{
    // Any of CR, LF or NUL in the text would split or cut the command line that is sent.
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n')) || text.contains(QChar(0));
}

} // namespace

TcpConnectionTester::TcpConnectionTester(QObject *parent)
    : QObject(parent)
{ }

void TcpConnectionTester::cancel()
{
    // The flag is set before quitting, so a wait that has not yet entered its loop sees it and
    // does not start one.
    m_cancelled = true;
    if (m_loop)
        m_loop->quit();
}

TcpConnectionTester::Wait TcpConnectionTester::wait(QTcpSocket &socket, const std::function<bool()> &done)
{
    // done() may take what it found from the socket: it is asked until it says yes, never after.
    bool finished = done();
    if (finished)
        return Wait::Done;
    QEventLoop loop;
    // Held in a QPointer so cancel() reaches the loop now running and finds nothing once it has
    // gone.
    m_loop = &loop;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    // finished stays true once set, so done() is not called again after it said yes, even when
    // more signals come before the loop ends.
    const auto check = [&] {
        finished = finished || done();
        if (finished)
            loop.quit();
    };
    connect(&socket, &QTcpSocket::connected, &loop, check);
    connect(&socket, &QTcpSocket::readyRead, &loop, check);
    // An error or a closed connection ends the wait at once; the check after the loop decides
    // whether it still counts as done.
    connect(&socket, &QTcpSocket::errorOccurred, &loop, &QEventLoop::quit);
    connect(&socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
    timer.start(m_timeout);
    if (!m_cancelled)
        loop.exec();
    m_loop = nullptr;
    // A cancel wins over a step that finished in the same run of the loop.
    if (m_cancelled)
        return Wait::Cancelled;
    // A reply may have come with the end of the connection.
    finished = finished || done();
    return finished ? Wait::Done : Wait::Failed;
}

TcpConnectionTester::Wait TcpConnectionTester::waitConnected(QTcpSocket &socket)
{
    return wait(socket, [&socket] { return socket.state() == QAbstractSocket::ConnectedState; });
}

TcpConnectionTester::Wait TcpConnectionTester::waitReply(QTcpSocket &socket, int &code)
{
    return wait(socket, [this, &socket, &code] {
        // Everything available is appended; bytes beyond the reply found stay buffered for the
        // next waitReply.
        m_received += socket.readAll();
        const std::optional<int> found = replyCode(m_received);
        if (found)
            code = *found;
        return found.has_value();
    });
}

ConnectionTester::Result TcpConnectionTester::testConnection(const QString &address, quint16 port)
{
    m_cancelled = false;
    QTcpSocket socket;
    socket.connectToHost(address.trimmed(), port);
    const Wait connected = waitConnected(socket);
    // The socket is dropped at once whatever the wait gave, as only reaching the connected state
    // is tested.
    socket.abort();
    if (connected == Wait::Cancelled)
        return Result::Cancelled;
    return connected == Wait::Done ? Result::Connected : Result::ConnectFailed;
}

ConnectionTester::Result TcpConnectionTester::testFtpLogin(const ConnectionProfile &profile, const QString &password)
{
    m_cancelled = false;
    // Bytes left from an earlier login must not be read as this server's replies.
    m_received.clear();
    QTcpSocket socket;
    // A port text that is not a number gives 0 from toUInt.
    socket.connectToHost(profile.address.trimmed(), static_cast<quint16>(profile.ftpPort.trimmed().toUInt()));
    const auto finish = [&socket](Result result) {
        socket.abort();
        return result;
    };
    // Maps a wait that did not finish: a cancel stays Cancelled, a failure or time-out becomes the
    // result given for that step.
    const auto failure = [](Wait wait, Result result) { return wait == Wait::Cancelled ? Result::Cancelled : result; };

    Wait step = waitConnected(socket);
    if (step != Wait::Done)
        return finish(failure(step, Result::ConnectFailed));
    int code = 0;
    // A server may send preliminary 1xx replies before its greeting.
    do {
        step = waitReply(socket, code);
        if (step != Wait::Done)
            return finish(failure(step, Result::ConnectFailed));
    } while (code / 100 == 1);
    // Only the greeting code 220 counts as a server ready for a login.
    if (code != 220)
        return finish(Result::ConnectFailed);
    // Checked before anything is sent, so such a name or password ends the test as a failed login
    // without reaching the server.
    if (breaksLine(profile.username) || breaksLine(password))
        return finish(Result::LoginFailed);

    socket.write("USER " + profile.username.toUtf8() + "\r\n");
    step = waitReply(socket, code);
    if (step != Wait::Done)
        return finish(failure(step, Result::LoginFailed));
    // 331 asks for a password and 332 for an account; either way PASS is sent. Any other code,
    // such as 230 for a login without a password, goes straight to the check below.
    if (code == 331 || code == 332) {
        socket.write("PASS " + password.toUtf8() + "\r\n");
        step = waitReply(socket, code);
        if (step != Wait::Done)
            return finish(failure(step, Result::LoginFailed));
    }
    // 230 is a completed login and 202 a command the server did not need; both count as logged in.
    if (code != 230 && code != 202)
        return finish(Result::LoginFailed);
    // Logging out is a courtesy; its answer changes nothing.
    socket.write("QUIT\r\n");
    // Flushed so QUIT is handed to the socket before the abort in finish() drops it.
    socket.flush();
    return finish(Result::Connected);
}

} // namespace kestrow
