#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringDecoder>
#include <QTcpSocket>

namespace kestrow {

// A Telnet connection on the event loop: it refuses every option the server
// offers or asks for, drops sub-negotiations, and hands on only the text,
// so no protocol byte ever reaches what reads or logs the text.
class TelnetClient : public QObject
{
    Q_OBJECT

public:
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

private:
    enum class Parse { Data, Command, Option, Sub, SubCommand };

    void read();
    void respond(quint8 command, quint8 option);

    QTcpSocket m_socket;
    Parse m_parse = Parse::Data;
    quint8 m_command = 0;
    bool m_wasConnected = false;
    // A character may come in two reads.
    QStringDecoder m_decoder {QStringDecoder::Utf8};
};

} // namespace kestrow
