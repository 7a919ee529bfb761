#pragma once

#include <QString>
#include <QStringList>

namespace kestrow {

// What a receive or a send did, for the window or the command line to apply
// and report once the job ended.
struct TransferResult
{
    bool ok = false;
    bool cancelled = false;
    // No connection to the receiver came about (a refused login is not counted).
    bool connectFailed = false;
    // The settings version of the set moved: 2 (Enigma 1) or 3 (Enigma 2); 0 when unknown.
    int version = 0;
    // The files received into the set directory, or stored on the receiver, by name.
    QStringList files;
    // The receiver's files a send replaced, and the unused bouquets it removed.
    QStringList replaced;
    QStringList removed;
    // Where a send kept the receiver's files it replaced; empty when it kept none.
    QString backupFolder;
    // A send stopped before anything changed because the receiver holds a
    // set of the other kind in `receiverDirectory` (its version, 2 or 3), or
    // none there (0).
    bool otherKind = false;
    int receiverVersion = 0;
    QString receiverDirectory;
};

} // namespace kestrow
