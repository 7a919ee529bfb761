/*
 * Sends one HTTP request per get or post to the profile's address and HTTP port, and hands the
 * outcome to the callback as a Reply. For a request that goes out, three lambdas share the state
 * that outlives send(): take reads the body as it arrives and caps it, the deadline timer bounds
 * the whole request, and the finished handler builds the Reply. Either take or the deadline sets
 * abortReason and aborts the reply. The finished handler then reports that reason in place of Qt's
 * own error. When the address or port is unusable, the callback runs at once with an error
 * instead.
 */
#include "receiver/receiverweb.h"

#include "core/connectionvalues.h"
#include "receiver/passwordmask.h"

#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <memory>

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
        // The callback runs before send returns, with status 0 and an empty body, and not from the
        // event loop.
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
    // A redirect is not followed: it arrives as a 3xx status, which the finished handler turns
    // into an error.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Sent with the first request: receivers ask for it without a second round.
    request.setRawHeader(
        "Authorization", "Basic " + basicCredentials(m_profile.username, m_profile.password).toLatin1());
    QNetworkReply *reply = post ? m_network.post(request, QByteArray()) : m_network.get(request);
    // Read as it comes, so that an answer without end never piles up in memory.
    reply->setReadBufferSize(MaxAnswerBytes + 1);
    // Shared by take, the deadline and the finished handler, all of which run after this call has
    // returned.
    auto body = std::make_shared<QByteArray>();
    auto abortReason = std::make_shared<QString>();
    const auto take = [reply, body, abortReason] {
        if (!abortReason->isEmpty())
            return;
        const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
        if (reply->isOpen())
            *body += reply->read(MaxAnswerBytes + 1 - body->size());
        // A Content-Length over the limit ends the request before any body is read; otherwise
        // reaching 65537 bytes read does.
        if ((announced.isValid() && announced.toLongLong() > MaxAnswerBytes) || body->size() > MaxAnswerBytes) {
            *abortReason = QStringLiteral("the answer is larger than %1 KiB").arg(MaxAnswerBytes / 1024);
            body->clear();
            reply->abort();
        }
    };
    connect(reply, &QNetworkReply::metaDataChanged, this, take);
    connect(reply, &QNetworkReply::readyRead, this, take);
    // The transfer timeout only catches silence: an answer that drips on would never end.
    auto *deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    // A reason that take set first is kept, so the answer reads as too large and not as timed out.
    connect(deadline, &QTimer::timeout, reply, [reply, abortReason, timeoutMs = m_timeoutMs] {
        if (abortReason->isEmpty())
            *abortReason = QStringLiteral("no complete answer within %1 ms").arg(timeoutMs);
        reply->abort();
    });
    deadline->start(m_timeoutMs);
    connect(reply, &QNetworkReply::finished, this, [reply, deadline, done, take, body, abortReason] {
        deadline->stop();
        reply->deleteLater();
        // Collects data that arrived after the last readyRead, and checks the size limit one last
        // time.
        take();
        Reply result;
        result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // An abort started here reports its own reason rather than Qt's operation-cancelled error,
        // and carries no body.
        if (!abortReason->isEmpty()) {
            result.error = *abortReason;
            done(result);
            return;
        }
        result.body = *body;
        if (reply->error() != QNetworkReply::NoError)
            result.error = reply->errorString();
        else if (result.status >= 300)
            result.error = QStringLiteral("HTTP status %1").arg(result.status);
        result.refused = reply->error() == QNetworkReply::ConnectionRefusedError;
        done(result);
    });
}

} // namespace kestrow
