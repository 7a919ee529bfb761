#pragma once

#include "core/connectionprofile.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QUrlQuery>

#include <functional>

namespace kestrow {

// Requests to the receiver's web interface with the profile's address, HTTP
// port and login: asynchronous, never following a redirect, and bounded: an
// answer larger than MaxAnswerBytes, or one not complete within the time
// limit, ends the request with an error.
class ReceiverWeb : public QObject
{
    Q_OBJECT

public:
    // Far more than any answer of a receiver's web interface.
    static constexpr qint64 MaxAnswerBytes = 64 * 1024;

    struct Reply
    {
        // The HTTP status; 0 when no answer came.
        int status = 0;
        QByteArray body;
        // Empty when the request succeeded.
        QString error;
        // No server answered at all: nothing listens there.
        bool refused = false;

        [[nodiscard]] bool ok() const { return error.isEmpty(); }
        // The body, or the error when the request failed.
        [[nodiscard]] QString text() const { return ok() ? QString::fromUtf8(body) : error; }
    };
    using Callback = std::function<void(const Reply &)>;

    explicit ReceiverWeb(QObject *parent = nullptr);

    void setProfile(const ConnectionProfile &profile) { m_profile = profile; }
    // The time a whole request may take, the answer included (milliseconds).
    void setTimeout(int ms) { m_timeoutMs = ms; }
    // False when the address or the HTTP port is not usable.
    [[nodiscard]] bool isUsable() const;

    void get(const QString &path, const QUrlQuery &query, const Callback &done);
    void post(const QString &path, const QUrlQuery &query, const Callback &done);

private:
    void send(bool post, const QString &path, const QUrlQuery &query, const Callback &done);

    QNetworkAccessManager m_network;
    ConnectionProfile m_profile;
    int m_timeoutMs = 10000;
};

} // namespace kestrow
