#pragma once

#include "core/connectionprofile.h"
#include "core/job.h"
#include "core/logseverity.h"
#include "receiver/ftpclient.h"
#include "receiver/transferresult.h"

#include <QDeadlineTimer>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <memory>

namespace kestrow {

class Messages;

// What a receive and a send share: the connection from the profile, the
// texts for the log, and the progress. Texts go out by signal, already
// translated and with every password masked; the GUI thread writes them
// into the program log and the FTP log pane.
class TransferJob : public Job
{
    Q_OBJECT

public:
    TransferJob(ConnectionProfile profile, const Messages &messages, QObject *parent = nullptr);
    ~TransferJob() override;

    // Time-outs of the connection (milliseconds) and of a stalled transfer or
    // reply (seconds); the defaults suit a receiver on the home network.
    void setTimeouts(int connectMs, int readSeconds);
    // The largest file taken from the receiver (MiB); a larger one fails the transfer.
    void setMaxFileMiB(int mib) { m_maxFileMiB = std::max(1, mib); }
    // How long a transfer may stay below 1 KiB/s before it fails (seconds).
    void setLowSpeedTime(int seconds) { m_lowSpeedSeconds = seconds; }

    [[nodiscard]] const TransferResult &result() const { return m_result; }

signals:
    // One line for the log and the log pane.
    void message(kestrow::LogSeverity severity, const QString &text);
    // File `number` (from 1) of `count` known so far is on its way.
    void fileStarted(int number, int count, const QString &name);
    // Bytes of the file on its way; total is 0 when the server does not say.
    void bytesProgressed(qint64 done, qint64 total);

protected:
    // Formats a text of the FTP form ("%" filled in order, control characters
    // of the values escaped) and sends it out.
    void log(LogSeverity severity, const QString &text, const QStringList &values = {});
    // Sends out a text that is data (a listed name, the client's words), with
    // its control characters escaped.
    void logData(LogSeverity severity, const QString &text);
    // Connects and logs in with the profile. Failures are logged with the
    // given severity and leave no client.
    [[nodiscard]] std::unique_ptr<FtpClient> openConnection(LogSeverity failureSeverity);
    // The bare names of a directory's files as listed, logged as
    // "Files on Dreambox in %:"; names that could lead out of a directory
    // are left out with a warning. False when the listing failed (its reason logged, the failure not).
    [[nodiscard]] bool list(FtpClient &client, const QString &directory, QStringList &names);
    // Counts the files for the progress signals.
    void startFile(const QString &name);
    void addToFileCount(int count) { m_fileCount += count; }
    // While false a cancel waits: a send does not stop halfway through its renames.
    void setCancellable(bool cancellable) { m_cancellable = cancellable; }
    // Past the deadline every wait on the network ends as a cancel would end
    // it: the brief clean-up after a cancel. Forever by default.
    void setDeadline(QDeadlineTimer deadline) { m_deadline = deadline; }

    [[nodiscard]] const ConnectionProfile &profile() const { return m_profile; }
    TransferResult m_result;

private:
    [[nodiscard]] QString masked(const QString &text) const;

    ConnectionProfile m_profile;
    const Messages &m_messages;
    int m_connectTimeoutMs = 30000;
    int m_readTimeoutSeconds = 10;
    int m_maxFileMiB = FtpSettings {}.maxFileMiB;
    int m_lowSpeedSeconds = FtpSettings {}.lowSpeedSeconds;
    int m_fileNumber = 0;
    int m_fileCount = 0;
    std::atomic_bool m_cancellable {true};
    QDeadlineTimer m_deadline {QDeadlineTimer::Forever};
};

} // namespace kestrow
