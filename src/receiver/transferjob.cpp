/*
 * Shared base of receive and send jobs. It builds an FTP connection from the profile, lists
 * directories on the receiver, and reports everything through signals. Every log text goes through
 * log() or logData(), which escape control characters, turn line breaks into blanks and apply the
 * password mask last. openConnection() and list() record their failures in m_result for the caller
 * to read. startFile() drives both the file signal and the plain job progress.
 */
#include "receiver/transferjob.h"

#include "core/messages.h"
#include "formats/setfiles.h"
#include "receiver/bouquetfilenames.h"
#include "receiver/passwordmask.h"
#include "receiver/printable.h"

namespace kestrow {

TransferJob::TransferJob(ConnectionProfile profile, const Messages &messages, QObject *parent)
    : Job(parent)
    , m_profile(std::move(profile))
    , m_messages(messages)
{ }

TransferJob::~TransferJob() = default;

void TransferJob::setTimeouts(int connectMs, int readSeconds)
{
    m_connectTimeoutMs = connectMs;
    m_readTimeoutSeconds = readSeconds;
}

QString TransferJob::masked(const QString &text) const
{
    // Masking runs on the finished text, after formatting and escaping, so a value or reply that
    // carries the password passes through the mask too.
    return maskPassword(text, m_profile.password);
}

void TransferJob::log(LogSeverity severity, const QString &text, const QStringList &values)
{
    // Names come from the receiver: none may carry a terminal escape into the output.
    QStringList shown;
    shown.reserve(values.size());
    for (const QString &value : values)
        shown.append(printable(value));
    // A line break of a message is a blank in the log.
    QString line = m_messages.formatMessage(QStringLiteral("FormFTP"), text, shown);
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    emit message(severity, masked(line));
}

void TransferJob::logData(LogSeverity severity, const QString &text)
{
    QString line = text;
    // Line breaks become blanks before escaping, so a multi-line reply shows as one line and not
    // as escape sequences.
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    emit message(severity, masked(printable(line)));
}

std::unique_ptr<FtpClient> TransferJob::openConnection(LogSeverity failureSeverity)
{
    const QString couldNotConnect
        = QStringLiteral("Could not connect to Dreambox. Check IP Address, network settings and status of Dreambox.");
    QString reason;
    auto settings = FtpSettings::fromProfile(m_profile, &reason);
    if (!settings) {
        m_result.connectFailed = true;
        // A profile that yields no settings counts as a failed connection, and the reason from
        // fromProfile follows the general message.
        log(failureSeverity, couldNotConnect);
        log(failureSeverity, reason);
        return nullptr;
    }
    settings->connectTimeoutMs = m_connectTimeoutMs;
    settings->readTimeoutSeconds = m_readTimeoutSeconds;
    settings->maxFileMiB = m_maxFileMiB;
    settings->lowSpeedSeconds = m_lowSpeedSeconds;
    auto client = std::make_unique<FtpClient>(*settings);
    // A pending cancel stops the client only while the job is cancellable, but an expired deadline
    // stops it in any case. Both callbacks capture this, so the client must not be used once the
    // job is gone.
    client->setCancelCheck([this] { return (m_cancellable && cancelled()) || m_deadline.hasExpired(); });
    client->setProgress([this](qint64 done, qint64 total) { emit bytesProgressed(done, total); });
    const FtpClient::Result login = client->login();
    switch (login.failure) {
    case FtpClient::Failure::None:
        log(LogSeverity::Info, QStringLiteral("Dreambox response: %"), {client->loginReply()});
        return client;
    case FtpClient::Failure::Cancelled: m_result.cancelled = true; break;
    // A refused login is logged but does not set connectFailed, and a cancel sets only the
    // cancelled flag, with no log line.
    case FtpClient::Failure::Login:
        log(failureSeverity, QStringLiteral("Could not login to Dreambox. Check username and password."));
        break;
    default:
        m_result.connectFailed = true;
        log(failureSeverity, couldNotConnect);
        // The client's own detail goes out as data at Info, whatever failureSeverity is.
        logData(LogSeverity::Info, login.detail);
        break;
    }
    return nullptr;
}

bool TransferJob::list(FtpClient &client, const QString &directory, QStringList &names)
{
    QStringList listed;
    const FtpClient::Result result = client.listNames(directory, listed);
    if (result.failure == FtpClient::Failure::Cancelled)
        m_result.cancelled = true;
    if (!result.ok()) {
        // After any cancel, this one or an earlier one, no detail is logged. On every failure,
        // names keeps its old content.
        if (!m_result.cancelled)
            logData(LogSeverity::Info, result.detail);
        return false;
    }
    names.clear();
    log(LogSeverity::Info, QStringLiteral("Files on Dreambox in %:"), {directory});
    for (const QString &entry : std::as_const(listed)) {
        const QString name = bouquetfilenames::listedName(entry);
        // Empty names and the directory entries "." and ".." are skipped silently. Any other name
        // that is not bare is skipped with a warning that quotes the raw entry.
        if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
            continue;
        if (!setfiles::isBareFileName(name)) {
            log(LogSeverity::Warning, QStringLiteral("Unsafe file name in % skipped: %"), {directory, entry});
            continue;
        }
        logData(LogSeverity::Info, QStringLiteral("-  ") + entry);
        names.append(name);
    }
    return true;
}

void TransferJob::startFile(const QString &name)
{
    ++m_fileNumber;
    // The count only grows. For example, with 3 files announced, a fourth start reports 4 of 4.
    m_fileCount = std::max(m_fileCount, m_fileNumber);
    emit fileStarted(m_fileNumber, m_fileCount, name);
    // The plain progress of every job, for a progress window that knows no files.
    setRange(0, m_fileCount);
    // Progress counts finished files, so starting file 2 of 5 sets 1 of 5.
    setProgress(m_fileNumber - 1);
}

} // namespace kestrow
