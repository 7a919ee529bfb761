#pragma once

#include "receiver/sendmarker.h"
#include "receiver/transferjob.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace kestrow {

class SetDirectory;

// Stores a set from a local directory on the receiver. Every file goes up
// under a temporary name beside its place first; only when all arrived are
// they renamed over the receiver's files, and only then are unused bouquets
// removed. Before the first upload the files about to be replaced or
// removed are fetched into a backup folder. A send that fails or is
// cancelled before the renames removes what it uploaded; one whose rename
// fails puts back from the backup what it had put in place. Either leaves
// the receiver's set as it was. While renaming, a note on the receiver
// (SendMarker) says what is going on, so that the next send finishes or
// undoes a send that was cut off there.
class SendJob : public TransferJob
{
    Q_OBJECT

public:
    struct Options
    {
        QString directory;
        // 2 or 3; 0 takes what the directory holds (3 with a "lamedb").
        int version = 0;
        // Which parental-control file an Enigma 2 set uses; unset takes what
        // its "settings" file says, as the open does.
        std::optional<bool> blacklistMode;
        // "Remove unused bouquets from Dreambox".
        bool removeUnused = false;
        // Where the backup folders go (ReceiverBackup::defaultBase() in the program).
        QString backupBase;
        // Sends even when the receiver holds a set of the other kind in the
        // profile's folder, or none there; otherwise such a send stops
        // before anything changes (TransferResult::otherKind).
        bool force = false;
    };

    // The options the program sends with: backups in the user's data directory.
    [[nodiscard]] static Options programOptions(const QString &directory, bool removeUnused);

    // What a temporary name ends in: no receiver takes such a file for a set file.
    [[nodiscard]] static QString temporarySuffix() { return QStringLiteral(".kestrow-part"); }
    // What the copy of a kept file ends in while it goes back up: never the
    // name of a new file still waiting to be renamed.
    [[nodiscard]] static QString restoreSuffix() { return QStringLiteral(".kestrow-restore"); }

    // What a send that stopped on TransferResult::otherKind says, to be
    // formatted as a text of the FTP form.
    struct KindText
    {
        QString text;
        QStringList values;
    };
    [[nodiscard]] static KindText otherKindText(const TransferResult &result);

    SendJob(ConnectionProfile profile, const Messages &messages, Options options, QObject *parent = nullptr);

    void run() override;

private:
    // How long the temporary files of a cancelled send are tried to remove.
    static constexpr int CleanUpAfterCancelMs = 1000;

    struct Item
    {
        QString localPath;
        QString remoteDirectory;
        QString name;
        bool existed = false;

        [[nodiscard]] QString remote() const { return remoteDirectory + name; }
        [[nodiscard]] QString temporary() const { return remote() + temporarySuffix(); }
    };

    [[nodiscard]] bool plan(const SetDirectory &files);
    [[nodiscard]] QString markerPath() const;
    [[nodiscard]] SendMarker marker(SendMarker::Mode mode) const;
    [[nodiscard]] bool writeMarker(FtpClient &client, const SendMarker &note);
    // Whether a note read from the receiver names only files of the set in
    // its directories, and a backup folder of this profile.
    [[nodiscard]] bool isValid(const SendMarker &note) const;
    // Finishes or undoes a send cut off during its renames; false when the
    // send must not go on.
    [[nodiscard]] bool resolveInterrupted(FtpClient &client);
    // Puts the first `count` files of the note back as they were before the
    // send, from its backup, after the note says so; `restored` counts those
    // put back. False with the reason in `error` when one could not be.
    [[nodiscard]] bool putBack(
        FtpClient &client, const SendMarker &note, qsizetype count, qsizetype &restored, QString &error);
    // After the rename of item `failed` failed.
    void rollBack(FtpClient &client, size_t failed);
    [[nodiscard]] bool keep(FtpClient &client, const QString &folder, const QString &remote, bool &kept);
    void planBouquets(const SetDirectory &files, const QString &indexName, const QString &ending);
    void add(const SetDirectory &files, const QString &name, const QString &remoteDirectory);
    [[nodiscard]] bool send(FtpClient &client);
    // Whether the receiver holds a set of the same kind in the profile's
    // folder; when not, says so and notes it in the result.
    [[nodiscard]] bool sameKind(FtpClient &client);
    [[nodiscard]] bool backUp(FtpClient &client);
    // Removes the temporary files of the first `end` items; a connection
    // that dropped is made once more for them. Says which could not be removed.
    void removeTemporaries(FtpClient &client, size_t end);
    // A send that changed nothing on the receiver keeps no backup folder.
    void dropBackup();
    [[nodiscard]] QStringList unusedBouquets(const QStringList &remoteBouquets) const;
    void removeUnused(FtpClient &client);

    Options m_options;
    int m_version = 0;
    std::vector<Item> m_items;
    // Every bouquet file an index or bouquet names, sent or not (lower-case).
    QSet<QString> m_named;
    // The unused bouquets to remove, and those of them kept in the backup:
    // only those are removed.
    QStringList m_unused;
    QStringList m_keptUnused;
};

} // namespace kestrow
