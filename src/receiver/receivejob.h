#pragma once

#include "receiver/transferjob.h"

#include <QSet>
#include <QString>
#include <QStringList>

namespace kestrow {

// Fetches a set from the receiver into a local directory: the generation the
// receiver holds, its parental-control files, its user bouquets with the
// alternatives and sub-bouquet files they name, and the satellites files.
// Everything lands in a private directory first and moves into the set
// directory only when all of it arrived, so a failed or cancelled receive
// leaves the set directory as it was.
class ReceiveJob : public TransferJob
{
    Q_OBJECT

public:
    // The parts of a selective receive; a full receive takes them all.
    struct Selection
    {
        bool services = true;
        bool bouquets = true;
        bool tvBouquets = true;
        bool radioBouquets = true;
        bool satellites = true;
    };

    ReceiveJob(ConnectionProfile profile, const Messages &messages, QString directory, QObject *parent = nullptr);

    void setSelection(const Selection &selection) { m_selection = selection; }

    void run() override;

private:
    [[nodiscard]] bool receive(FtpClient &client);
    [[nodiscard]] bool userBouquets(FtpClient &client, const QString &indexName, const QString &ending);
    [[nodiscard]] bool satelliteFiles(FtpClient &client);
    // Fetches one file into the private directory. True when it arrived or
    // turned out to be a directory (skipped).
    [[nodiscard]] bool fetch(FtpClient &client, const QString &remoteDirectory, const QString &name);
    // The name as the listing has it, compared without regard to case; empty when not listed.
    [[nodiscard]] static QString listed(const QStringList &listing, const QString &name);
    [[nodiscard]] bool moveIntoPlace();

    QString m_directory;
    QString m_staging;
    Selection m_selection;
    QStringList m_servicesListing;
    QStringList m_bouquetsListing;
    QSet<QString> m_fetched; // lower-case names
};

} // namespace kestrow
