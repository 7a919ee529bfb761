#pragma once

#include <QString>

namespace kestrow {

// The folders that keep the receiver's files a send replaces or removes:
// "<base>/<profile>/<yyyyMMdd-HHmmss>", the newest few kept per profile.
class ReceiverBackup
{
public:
    static constexpr int KeptPerProfile = 10;

    // The base folder in the user's data directory.
    [[nodiscard]] static QString defaultBase();

    ReceiverBackup(QString base, const QString &profileName);

    // Makes a new, empty folder for this send; empty when it cannot.
    [[nodiscard]] QString create();
    // Removes the oldest folders of the profile beyond the kept number; the
    // very oldest, the receiver's set before the program first changed it, stays.
    void prune(int kept = KeptPerProfile) const;
    // Whether `folder` is one of this profile's backup folders (named by
    // create(), a folder itself and not a link): a folder a note on the
    // receiver names is only used when it is.
    [[nodiscard]] bool holds(const QString &folder) const;
    // The file of a backup folder that keeps the receiver's file `remote`
    // (an absolute path): each keeps its directory.
    [[nodiscard]] static QString fileFor(const QString &folder, const QString &remote);

private:
    QString m_profileFolder;
};

} // namespace kestrow
