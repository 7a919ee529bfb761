#pragma once

#include "receiver/versioninfo.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace kestrow {

// Fetches the version information file over HTTPS, on the event loop, one
// fetch at a time. The server's certificate is verified, redirects are not
// followed (a moved file is reported, so the program never reads a page the
// address did not name), and a reply larger than MaxBytes is cut off and
// reported: the file is a few lines of text.
class VersionCheck : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 MaxBytes = 64 * 1024;

    struct Result
    {
        // Empty when the information was read.
        QString error;
        VersionInfo info;
    };

    explicit VersionCheck(QObject *parent = nullptr);
    ~VersionCheck() override;

    // The TLS settings of every fetch (the trusted certificates); the
    // system's when none is given.
    void setSslConfiguration(const QSslConfiguration &configuration) { m_ssl = configuration; }
    [[nodiscard]] bool isRunning() const { return !m_reply.isNull(); }

    // Starts a fetch that gives up when no data came for the time-out; false
    // while one runs. Every started fetch ends with finished(), also when the
    // address is refused.
    virtual bool fetch(const QUrl &url, std::chrono::milliseconds timeout);

signals:
    void finished(const kestrow::VersionCheck::Result &result);

private:
    void checkSize();
    void done();
    void finish(const Result &result);

    QNetworkAccessManager *m_network = nullptr;
    QPointer<QNetworkReply> m_reply;
    std::optional<QSslConfiguration> m_ssl;
    QByteArray m_body;
    std::chrono::milliseconds m_timeout {0};
    // Set when the fetch was ended here rather than by the network.
    QString m_abortReason;
};

} // namespace kestrow
