/*
 * Runs receive and send jobs for the active profile through the ui's run call. Each job's message
 * signal is relayed as this object's own, and the maximum file size setting is applied before each
 * run. receive records the profile for the directory on success. send may run a second job with
 * force set once the user agrees.
 */
#include "mainwindow/receivertransfers.h"

#include "core/context.h"
#include "core/settings.h"
#include "core/ui.h"
#include "mainwindow/receivedsets.h"
#include "receiver/sendjob.h"

#include <QCoreApplication>

namespace kestrow {

ReceiverTransfers::ReceiverTransfers(const Context &context, Settings &settings, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_settings(settings)
{ }

QString ReceiverTransfers::msg(const QString &text, const QStringList &values) const
{
    return m_context.msg(text, values, QStringLiteral("FormFTP"));
}

void ReceiverTransfers::run(TransferJob &job)
{
    // Set on every run, since each job is made fresh.
    job.setMaxFileMiB(m_settings.intValue(SettingKey::MaxSetFileMiB));
    // The connection ends when the job, which lives on the caller's stack, is destroyed.
    connect(&job, &TransferJob::message, this, &ReceiverTransfers::message);
    static_cast<void>(m_context.ui().run(job));
    // The job's last texts are still on their way from its thread.
    QCoreApplication::sendPostedEvents(this);
}

void ReceiverTransfers::reportFailure(const TransferResult &result, const QString &errorText)
{
    // Nothing was renamed into place on either side: what was there is there still.
    if (result.cancelled && result.files.isEmpty()) {
        // A cancel after some files had arrived falls through to the error report below.
        const QString cancelled = msg(QStringLiteral("Cancelled; nothing was changed"));
        emit message(LogSeverity::Info, cancelled);
        m_context.ui().information(cancelled);
        return;
    }
    const QString failed = msg(errorText);
    // Errors go straight to the program log; the cancel note only goes out through message.
    m_context.writeLog(LogSeverity::Error, failed);
    m_context.ui().error(failed);
}

TransferResult ReceiverTransfers::receive(
    const QString &directory, const ReceiveJob::Selection &selection, bool showConnectError)
{
    ReceiveJob job(m_settings.activeProfile(), m_context.messages(), directory);
    job.setSelection(selection);
    run(job);
    // Only a fully ok result records the profile. A partial receive leaves the stored pairs
    // unchanged.
    if (job.result().ok)
        ReceivedSets(m_settings).add(directory, m_settings.activeProfile().name);
    if (showConnectError && job.result().connectFailed)
        m_context.ui().error(msg(QStringLiteral(
            "Could not connect to Dreambox. Check IP Address, network settings and status of Dreambox.")));
    return job.result();
}

TransferResult ReceiverTransfers::send(const QString &directory, bool removeUnused)
{
    SendJob::Options options = SendJob::programOptions(directory, removeUnused);
    TransferResult result;
    // Each call builds a new job from the current options, so the retry sees force. result keeps
    // the last run's outcome.
    const auto sendWith = [&] {
        SendJob job(m_settings.activeProfile(), m_context.messages(), options);
        run(job);
        result = job.result();
    };
    sendWith();
    // Success and ordinary failures both have otherKind false and are returned as they are.
    if (!result.otherKind)
        return result;
    // The receiver's set is of the other kind, or there is none: the user decides.
    const SendJob::KindText said = SendJob::otherKindText(result);
    // Any answer but Yes returns the first result, which still has otherKind set.
    if (m_context.ui().confirmDefaultNo(msg(said.text, said.values) + QStringLiteral("\n\n")
            + msg(QStringLiteral("Send the set to the Dreambox all the same?")))
        != Ui::Answer::Yes)
        return result;
    // The second run replaces result with its own outcome.
    options.force = true;
    sendWith();
    return result;
}

} // namespace kestrow
