#pragma once

#include "core/logseverity.h"
#include "receiver/receivejob.h"
#include "receiver/transferresult.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace kestrow {

class Context;
class Settings;
class TransferJob;

// The transfers of a set with the active profile's receiver, as the FTP
// dialog and the Quick FTP commands run them: off the GUI thread with a
// progress window and Cancel, their texts sent out for the dialog's log
// pane and written into the program log, with the limits of the options.
// No widgets of its own.
class ReceiverTransfers : public QObject
{
    Q_OBJECT

public:
    ReceiverTransfers(const Context &context, Settings &settings, QObject *parent = nullptr);

    // Fetches a set into a directory; ok when every file arrived, and then
    // the directory remembers the profile. A failure to connect is shown in
    // a box of its own when asked.
    [[nodiscard]] TransferResult receive(
        const QString &directory, const ReceiveJob::Selection &selection, bool showConnectError);
    // Sends the set in the directory. When the receiver holds a set of the
    // other kind, or none, the user is asked first (No the default); a No
    // gives a result that is not ok with otherKind set.
    [[nodiscard]] TransferResult send(const QString &directory, bool removeUnused);
    // Tells why a transfer failed, in the log and a box: a cancel the user
    // asked for is no error.
    void reportFailure(const TransferResult &result, const QString &errorText);

signals:
    // One line for the log pane.
    void message(kestrow::LogSeverity severity, const QString &text);

private:
    void run(TransferJob &job);
    [[nodiscard]] QString msg(const QString &text, const QStringList &values = {}) const;

    const Context &m_context;
    Settings &m_settings;
};

} // namespace kestrow
