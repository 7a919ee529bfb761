#pragma once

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
// removed. Before the first rename the files about to be replaced are
// fetched into a backup folder. A send that fails or is cancelled before the
// renames removes what it uploaded and leaves the receiver's set as it was.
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
    };

    // The options the program sends with: backups in the user's data directory.
    [[nodiscard]] static Options programOptions(const QString &directory, bool removeUnused);

    // What a temporary name ends in: no receiver takes such a file for a set file.
    [[nodiscard]] static QString temporarySuffix() { return QStringLiteral(".kestrow-part"); }

    SendJob(ConnectionProfile profile, const Messages &messages, Options options, QObject *parent = nullptr);

    void run() override;

private:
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
    void planBouquets(const SetDirectory &files, const QString &indexName, const QString &ending);
    void add(const SetDirectory &files, const QString &name, const QString &remoteDirectory);
    [[nodiscard]] bool send(FtpClient &client);
    [[nodiscard]] bool backUp(FtpClient &client);
    // Removes the temporary files of items from `first` on, as far as the server lets it.
    void removeTemporaries(FtpClient &client, size_t first, size_t end);
    void removeUnused(FtpClient &client, const QStringList &remoteBouquets);

    Options m_options;
    int m_version = 0;
    std::vector<Item> m_items;
    // Every bouquet file an index or bouquet names, sent or not (lower-case).
    QSet<QString> m_named;
};

} // namespace kestrow
