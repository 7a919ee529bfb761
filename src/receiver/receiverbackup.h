#pragma once

#include <QString>

namespace kestrow {

// The folders that keep the receiver's files a send replaces:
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
    // Removes the oldest folders of the profile beyond the kept number.
    void prune(int kept = KeptPerProfile) const;

private:
    QString m_profileFolder;
};

} // namespace kestrow
