#include "receiver/receiverweb.h"

#include "core/connectionvalues.h"

#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace kestrow {

ReceiverWeb::ReceiverWeb(QObject *parent)
    : QObject(parent)
{
    // The receiver is on the home network: a proxy would only carry the login elsewhere.
    m_network.setProxy(QNetworkProxy::NoProxy);
}

bool ReceiverWeb::isUsable() const
{
    return connectionvalues::isValidAddress(m_profile.address) && connectionvalues::isValidPort(m_profile.httpPort);
}

void ReceiverWeb::get(const QString &path, const QUrlQuery &query, const Callback &done)
{
    send(false, path, query, done);
}

void ReceiverWeb::post(const QString &path, const QUrlQuery &query, const Callback &done)
{
    send(true, path, query, done);
}

void ReceiverWeb::send(bool post, const QString &path, const QUrlQuery &query, const Callback &done)
{
    if (!isUsable()) {
        Reply reply;
        reply.error = QStringLiteral("The address \"%1\" or the HTTP port \"%2\" is not usable.")
                          .arg(m_profile.address, m_profile.httpPort);
        done(reply);
        return;
    }
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(*connectionvalues::host(m_profile.address));
    url.setPort(*connectionvalues::port(m_profile.httpPort));
    url.setPath(path);
    if (!query.isEmpty())
        url.setQuery(query);
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(m_timeoutMs);
    // Sent with the first request: receivers ask for it without a second round.
    const QByteArray login = (m_profile.username + QLatin1Char(':') + m_profile.password).toUtf8().toBase64();
    request.setRawHeader("Authorization", "Basic " + login);
    QNetworkReply *reply = post ? m_network.post(request, QByteArray()) : m_network.get(request);
    connect(reply, &QNetworkReply::finished, this, [reply, done] {
        reply->deleteLater();
        Reply result;
        result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->isOpen())
            result.body = reply->readAll();
        if (reply->error() != QNetworkReply::NoError)
            result.error = reply->errorString();
        else if (result.status >= 300)
            result.error = QStringLiteral("HTTP status %1").arg(result.status);
        result.refused = reply->error() == QNetworkReply::ConnectionRefusedError;
        done(result);
    });
}

} // namespace kestrow
