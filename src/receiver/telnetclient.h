#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringDecoder>
#include <QTcpSocket>

#include <bitset>

namespace kestrow {

// A Telnet connection on the event loop: it refuses every option the server
// offers or asks for (each once), drops sub-negotiations, and hands on only
// the text, so no protocol byte ever reaches what reads or logs the text.
// A connection reads at most MaxSessionBytes: past that it is dropped.
class TelnetClient : public QObject
{
    Q_OBJECT

public:
    // Far more than a login and a command's answer need.
    static constexpr qint64 MaxSessionBytes = 4 * 1024 * 1024;

    explicit TelnetClient(QObject *parent = nullptr);

    void connectToHost(const QString &host, quint16 port);
    // Sends the text and a carriage return.
    void sendLine(const QString &text);
    void disconnectFromHost();

signals:
    void status(const QString &text);
    // The connection could not be made; `reason` is the system's.
    void connectFailed(const QString &reason);
    void closed();
    void textReceived(const QString &text);
    // The server sent more than MaxSessionBytes; the connection is dropped.
    void limitReached();

private:
    enum class Parse { Data, Command, Option, Sub, SubCommand };

    void read();
    void respond(quint8 command, quint8 option);

    QTcpSocket m_socket;
    Parse m_parse = Parse::Data;
    quint8 m_command = 0;
    bool m_wasConnected = false;
    qint64 m_received = 0;
    // The options already refused, by the request (DO or WILL) they answer:
    // a server that asks again and again gets one answer.
    std::bitset<256> m_refusedDo;
    std::bitset<256> m_refusedWill;
    // A character may come in two reads.
    QStringDecoder m_decoder {QStringDecoder::Utf8};
};

} // namespace kestrow
