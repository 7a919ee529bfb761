/*
 * Turns a QTcpSocket into a minimal Telnet client. read() runs each incoming byte through the
 * m_parse state machine, which strips commands, refuses options through respond() and skips
 * sub-negotiations. It passes the remaining text through a UTF-8 decoder to textReceived.
 * m_wasConnected tells a connect that failed apart from the close of a live connection, so a
 * failed connect reports connectFailed and not closed.
 */
#include "receiver/telnetclient.h"

namespace kestrow {

namespace {

constexpr quint8 Se = 240;
constexpr quint8 Sb = 250;
constexpr quint8 Will = 251;
constexpr quint8 Wont = 252;
constexpr quint8 Do = 253;
constexpr quint8 Dont = 254;
constexpr quint8 Iac = 255;
// The socket holds no more than this before it is read.
constexpr qint64 ReadChunk = 64 * 1024;

} // namespace

TelnetClient::TelnetClient(QObject *parent)
    : QObject(parent)
{
    connect(&m_socket, &QTcpSocket::connected, this, [this] {
        m_wasConnected = true;
        emit status(QStringLiteral("Connected to %1:%2").arg(m_socket.peerName()).arg(m_socket.peerPort()));
    });
    // Only a connect that never succeeded is reported here; once connected, the end of the
    // connection is left to the disconnected handler.
    connect(&m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        if (!m_wasConnected) {
            emit connectFailed(m_socket.errorString());
            m_socket.abort();
        }
    });
    connect(&m_socket, &QTcpSocket::disconnected, this, [this] {
        // A disconnect with no connection before it, as after a failed connect, emits nothing;
        // clearing the flag keeps closed() to one per connection.
        if (!m_wasConnected)
            return;
        m_wasConnected = false;
        emit status(QStringLiteral("Disconnected"));
        emit closed();
    });
    connect(&m_socket, &QTcpSocket::readyRead, this, &TelnetClient::read);
    // With the buffer capped at ReadChunk, one read() in read() empties it, and the socket stops
    // taking data while it is full.
    m_socket.setReadBufferSize(ReadChunk);
}

void TelnetClient::connectToHost(const QString &host, quint16 port)
{
    // Parser, refusals, byte count and decoder start fresh, so a reused client carries nothing
    // over from its last connection.
    m_parse = Parse::Data;
    m_wasConnected = false;
    m_received = 0;
    m_refusedDo.reset();
    m_refusedWill.reset();
    m_decoder.resetState();
    emit status(QStringLiteral("Connecting to %1:%2").arg(host).arg(port));
    m_socket.connectToHost(host, port);
}

void TelnetClient::sendLine(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    // A data byte of 255 would start a command; the protocol doubles it.
    bytes.replace(QByteArray(1, char(Iac)), QByteArray(2, char(Iac)));
    bytes.append('\r');
    m_socket.write(bytes);
}

void TelnetClient::disconnectFromHost()
{
    if (m_socket.state() == QAbstractSocket::UnconnectedState)
        return;
    m_socket.disconnectFromHost();
    // abort() ends a close that did not finish at once, leaving the socket unconnected on return.
    if (m_socket.state() != QAbstractSocket::UnconnectedState)
        m_socket.abort();
}

void TelnetClient::respond(quint8 command, quint8 option)
{
    // For example, respond(Wont, byte) writes IAC, WONT and the option byte.
    const char answer[] = {char(Iac), char(command), char(option)};
    m_socket.write(answer, sizeof answer);
}

void TelnetClient::read()
{
    const QByteArray bytes = m_socket.read(ReadChunk);
    m_received += bytes.size();
    if (m_received > MaxSessionBytes) {
        // Told first, so that the reason goes before what the dropped connection brings about.
        emit limitReached();
        m_socket.abort();
        return;
    }
    QByteArray text;
    for (const char c : bytes) {
        const auto byte = static_cast<quint8>(c);
        // m_parse lasts across reads, so a command split between two chunks resumes where it
        // stopped.
        switch (m_parse) {
        case Parse::Data:
            // NUL bytes are dropped from the text.
            if (byte == Iac)
                m_parse = Parse::Command;
            else if (byte != 0)
                text.append(c);
            break;
        case Parse::Command:
            if (byte == Iac) {
                // IAC IAC stands for one data byte 255.
                text.append(c);
                m_parse = Parse::Data;
            } else if (byte >= Will && byte <= Dont) {
                m_command = byte;
                m_parse = Parse::Option;
            } else {
                // Any other two-byte command is dropped; SB starts a sub-negotiation whose bytes
                // are skipped.
                m_parse = byte == Sb ? Parse::Sub : Parse::Data;
            }
            break;
        case Parse::Option:
            // A dumb terminal: nothing offered is taken, nothing asked for is done.
            if (m_command == Do && !m_refusedDo.test(byte)) {
                m_refusedDo.set(byte);
                respond(Wont, byte);
            } else if (m_command == Will && !m_refusedWill.test(byte)) {
                m_refusedWill.set(byte);
                respond(Dont, byte);
            }
            // WONT, DONT and a repeated request get no answer.
            m_parse = Parse::Data;
            break;
        case Parse::Sub:
            if (byte == Iac)
                m_parse = Parse::SubCommand;
            break;
        // Only IAC SE ends the sub-negotiation; IAC followed by anything else stays inside it.
        case Parse::SubCommand: m_parse = byte == Se ? Parse::Data : Parse::Sub; break;
        }
    }
    if (!text.isEmpty())
        emit textReceived(m_decoder.decode(text));
}

} // namespace kestrow
