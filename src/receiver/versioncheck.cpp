/*
 * Fetches a small text over HTTPS and reports the parsed VersionInfo or an error text through
 * finished(). fetch() starts one GET. checkSize() runs on the header and data signals, gathers the
 * body and aborts past MaxBytes. done() turns the end of the reply into one Result. m_reply is the
 * only mark of a running fetch, and done() clears it before emitting, so a slot on finished() may
 * start the next fetch.
 */
#include "receiver/versioncheck.h"

#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace kestrow {

VersionCheck::VersionCheck(QObject *parent)
    : QObject(parent)
    , m_network(new QNetworkAccessManager(this))
{ }

VersionCheck::~VersionCheck()
{
    if (m_reply) {
        // Disconnecting first keeps abort() from running done() on an object that is being
        // destroyed.
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

bool VersionCheck::fetch(const QUrl &url, std::chrono::milliseconds timeout)
{
    if (isRunning())
        return false;
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
        // Told on the event loop, as a network failure would be.
        const Result refused {QStringLiteral("not an https address: \"%1\"").arg(url.toDisplayString()), {}};
        QMetaObject::invokeMethod(
            this, [this, refused] { emit finished(refused); }, Qt::QueuedConnection);
        return true;
    }
    QNetworkRequest request(url);
    // Because redirects are manual, a moved file ends with its 3xx status, which done() reports as
    // an HTTP error.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Qt aborts the reply when no data comes for this long, and done() sees this as
    // OperationCanceledError.
    request.setTransferTimeout(static_cast<int>(timeout.count()));
    if (m_ssl)
        request.setSslConfiguration(*m_ssl);
    m_body.clear();
    m_abortReason.clear();
    m_timeout = timeout;
    m_reply = m_network->get(request);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &VersionCheck::checkSize);
    connect(m_reply, &QNetworkReply::readyRead, this, &VersionCheck::checkSize);
    connect(m_reply, &QNetworkReply::finished, this, &VersionCheck::done);
    return true;
}

void VersionCheck::checkSize()
{
    // abort() can finish the reply at once and so enter done(), which calls this function again.
    // The reason check stops that second pass.
    if (!m_reply || !m_abortReason.isEmpty())
        return;
    const QVariant announced = m_reply->header(QNetworkRequest::ContentLengthHeader);
    // Reading at most one byte past the limit keeps the buffer bounded yet still reveals an
    // overlong body. For example, with 65536 bytes held, only 1 more byte is read.
    m_body += m_reply->read(MaxBytes + 1 - m_body.size());
    if ((announced.isValid() && announced.toLongLong() > MaxBytes) || m_body.size() > MaxBytes) {
        m_abortReason = QStringLiteral("the reply is larger than %1 bytes").arg(MaxBytes);
        m_reply->abort();
    }
}

void VersionCheck::done()
{
    QNetworkReply *reply = m_reply;
    if (!reply)
        return;
    checkSize();
    reply->deleteLater();
    m_reply = nullptr;
    if (!m_abortReason.isEmpty()) {
        finish({m_abortReason, {}});
        return;
    }
    // This check comes after the abort reason because the size abort also ends as a cancel, so
    // this branch is the time-out.
    if (reply->error() == QNetworkReply::OperationCanceledError) {
        finish({QStringLiteral("no reply within %1 ms").arg(m_timeout.count()), {}});
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        finish({reply->errorString(), {}});
        return;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 200) {
        const QString reason
            = QString::fromLatin1(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray());
        // trimmed() drops the trailing blank that an empty reason phrase leaves.
        finish({QStringLiteral("HTTP %1 %2").arg(status).arg(reason).trimmed(), {}});
        return;
    }
    const VersionInfo info = VersionInfo::parse(QString::fromUtf8(m_body));
    finish({info.statusText(), info});
}

void VersionCheck::finish(const Result &result)
{
    m_body.clear();
    emit finished(result);
}

} // namespace kestrow
