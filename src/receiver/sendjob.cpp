#include "receiver/sendjob.h"

#include "formats/setdirectory.h"
#include "formats/setfiles.h"
#include "receiver/bouquetfilenames.h"
#include "receiver/receiverbackup.h"
#include "receiver/remotepath.h"

#include <QDir>
#include <QFile>

namespace kestrow {

SendJob::Options SendJob::programOptions(const QString &directory, bool removeUnused)
{
    Options options;
    options.directory = directory;
    options.removeUnused = removeUnused;
    options.backupBase = ReceiverBackup::defaultBase();
    return options;
}

SendJob::SendJob(ConnectionProfile profile, const Messages &messages, Options options, QObject *parent)
    : TransferJob(std::move(profile), messages, parent)
    , m_options(std::move(options))
{ }

void SendJob::run()
{
    if (m_options.directory.isEmpty()) {
        log(LogSeverity::Error,
            QStringLiteral("You must select a local directory before you can transfer the files from your PC to the "
                           "Dreambox."));
        return;
    }
    if (!QDir(m_options.directory).exists()) {
        log(LogSeverity::Error,
            QStringLiteral("Directory \"%\" does not exist on your PC. Please first select a valid directory."),
            {QDir::toNativeSeparators(m_options.directory)});
        return;
    }
    const SetDirectory files(m_options.directory);
    if (!plan(files))
        return;
    std::unique_ptr<FtpClient> client = openConnection(LogSeverity::Error);
    m_result.ok = client && send(*client);
    if (m_result.ok)
        log(LogSeverity::Info, QStringLiteral("Succesfully transferred the file-set to the dreambox."));
}

bool SendJob::plan(const SetDirectory &files)
{
    m_version = m_options.version != 0 ? m_options.version : (files.exists(QStringLiteral("lamedb")) ? 3 : 2);
    m_result.version = m_version;
    const QString servicesName = m_version == 3 ? QStringLiteral("lamedb") : QStringLiteral("services");
    const QString noFile = QStringLiteral("Directory \"%\" contains no \"%\" file.");
    const QString directory = QDir::toNativeSeparators(m_options.directory);
    if (!files.exists(servicesName)) {
        log(LogSeverity::Error, noFile, {directory, QStringLiteral("services or lamedb")});
        return false;
    }
    if (m_version == 2 && !files.exists(QStringLiteral("bouquets"))) {
        log(LogSeverity::Error, noFile, {directory, QStringLiteral("bouquets")});
        return false;
    }

    const QString servicesPath = remoteDirectory(profile().pathServices);
    add(files, servicesName, servicesPath);
    if (m_version == 2) {
        add(files, QStringLiteral("services.locked"), servicesPath);
        add(files, QStringLiteral("bouquets"), servicesPath);
    } else {
        // A receiver that reads lamedb5 must not keep an older one beside the new lamedb.
        add(files, QStringLiteral("lamedb5"), servicesPath);
        bool blacklist = true;
        if (m_options.blacklistMode) {
            blacklist = *m_options.blacklistMode;
        } else if (const auto settings = files.read(QStringLiteral("settings"))) {
            blacklist = !settings->toLower().contains("whitelist");
        }
        add(files, blacklist ? QStringLiteral("blacklist") : QStringLiteral("whitelist"), servicesPath);
    }
    planBouquets(files, m_version == 2 ? QStringLiteral("userbouquets.tv.epl") : QStringLiteral("bouquets.tv"),
        QStringLiteral(".tv"));
    planBouquets(files, m_version == 2 ? QStringLiteral("userbouquets.radio.epl") : QStringLiteral("bouquets.radio"),
        QStringLiteral(".radio"));
    const QString satellitesPath = remoteDirectory(profile().pathSatellites);
    for (const QString &name :
        {QStringLiteral("satellites.xml"), QStringLiteral("terrestrial.xml"), QStringLiteral("cables.xml")})
        add(files, name, satellitesPath);
    return true;
}

void SendJob::add(const SetDirectory &files, const QString &name, const QString &remoteDirectory)
{
    if (!files.exists(name))
        return;
    for (const Item &item : m_items) {
        if (item.remoteDirectory == remoteDirectory && item.name.compare(name, Qt::CaseInsensitive) == 0)
            return;
    }
    m_items.push_back({files.path(name), remoteDirectory, name});
}

void SendJob::planBouquets(const SetDirectory &files, const QString &indexName, const QString &ending)
{
    const QString notSent = QStringLiteral("File \"%\" not sent to the Dreambox. File does not exist.");
    const QString bouquetsPath = remoteDirectory(profile().pathUserBouquets);
    const auto index = files.read(indexName);
    if (!index) {
        log(LogSeverity::Warning, notSent, {indexName});
        return;
    }
    add(files, indexName, bouquetsPath);
    QStringList wanted = bouquetfilenames::fromIndex(*index, m_version, ending);
    // Sub-bouquet files are named by the bouquet files, found as the list grows.
    for (qsizetype i = 0; i < wanted.size(); ++i) {
        const QString name = wanted.at(i);
        if (m_named.contains(name.toLower()))
            continue;
        m_named.insert(name.toLower());
        if (!setfiles::isBareFileName(name) || setfiles::isSetFile(name)) {
            log(LogSeverity::Warning, QStringLiteral("Unsafe file name in % skipped: %"),
                {QDir::toNativeSeparators(files.directory()), name});
            continue;
        }
        const auto content = files.read(name);
        if (!content) {
            log(LogSeverity::Warning, notSent, {name});
            continue;
        }
        add(files, name, bouquetsPath);
        if (m_version == 3)
            wanted.append(bouquetfilenames::subBouquets(*content));
    }
}

bool SendJob::send(FtpClient &client)
{
    const QString bouquetsPath = remoteDirectory(profile().pathUserBouquets);
    QStringList remoteBouquets;
    if (!list(client, bouquetsPath, remoteBouquets) && m_result.cancelled)
        return false;
    // What an earlier send could not clean up.
    for (const QString &name : std::as_const(remoteBouquets)) {
        if (name.endsWith(temporarySuffix()))
            static_cast<void>(client.remove(bouquetsPath + name));
    }
    addToFileCount(static_cast<int>(m_items.size() * 2));
    if (!backUp(client))
        return false;

    for (size_t i = 0; i < m_items.size(); ++i) {
        const Item &item = m_items[i];
        FtpClient::Result result {FtpClient::Failure::Cancelled, {}};
        if (!cancelled()) {
            startFile(item.name);
            log(LogSeverity::Info, QStringLiteral("** Sending file \"%\" **"), {item.remote()});
            result = client.upload(item.localPath, item.temporary());
        }
        if (!result.ok()) {
            if (result.failure == FtpClient::Failure::Cancelled) {
                m_result.cancelled = true;
            } else {
                log(LogSeverity::Error, QStringLiteral("Error sending file \"%\" to the Dreambox."), {item.name});
                logData(LogSeverity::Info, result.detail);
            }
            removeTemporaries(client, 0, i + 1);
            return false;
        }
    }

    // From here on the set is replaced as a whole: a cancel waits for the end.
    setCancellable(false);
    for (size_t i = 0; i < m_items.size(); ++i) {
        const Item &item = m_items[i];
        const FtpClient::Result result = client.rename(item.temporary(), item.remote());
        if (!result.ok()) {
            log(LogSeverity::Error, QStringLiteral("Error sending file \"%\" to the Dreambox."), {item.name});
            logData(LogSeverity::Info, result.detail);
            removeTemporaries(client, i, m_items.size());
            setCancellable(true);
            return false;
        }
        m_result.files.append(item.name);
        if (item.existed) {
            m_result.replaced.append(item.remote());
            log(LogSeverity::Info, QStringLiteral("File \"%\" replaced on the Dreambox."), {item.remote()});
        }
    }
    if (m_options.removeUnused)
        removeUnused(client, remoteBouquets);
    setCancellable(true);
    return true;
}

bool SendJob::backUp(FtpClient &client)
{
    ReceiverBackup backup(m_options.backupBase, profile().name);
    const QString folder = backup.create();
    if (folder.isEmpty()) {
        log(LogSeverity::Error, QStringLiteral("Unable to create directory %"),
            {QDir::toNativeSeparators(m_options.backupBase)});
        return false;
    }
    bool any = false;
    for (Item &item : m_items) {
        if (cancelled()) {
            m_result.cancelled = true;
            QDir(folder).removeRecursively();
            return false;
        }
        startFile(item.name);
        // Files of different remote directories may share a name: each keeps its directory.
        const QString local = QDir(folder).filePath(item.remoteDirectory.mid(1) + item.name);
        QDir().mkpath(QFileInfo(local).path());
        const FtpClient::Result result = client.download(item.remote(), local);
        if (result.ok()) {
            item.existed = true;
            any = true;
            continue;
        }
        QFile::remove(local);
        if (result.failure == FtpClient::Failure::NotFound)
            continue;
        if (result.failure == FtpClient::Failure::Cancelled)
            m_result.cancelled = true;
        else
            log(LogSeverity::Error, QStringLiteral("Error retrieving file \"%\" from the Dreambox."), {item.name});
        QDir(folder).removeRecursively();
        return false;
    }
    if (!any) {
        QDir(folder).removeRecursively();
        return true;
    }
    m_result.backupFolder = folder;
    log(LogSeverity::Info, QStringLiteral("The files the send replaces on the Dreambox are kept in \"%\"."),
        {QDir::toNativeSeparators(folder)});
    backup.prune();
    return true;
}

void SendJob::removeTemporaries(FtpClient &client, size_t first, size_t end)
{
    setCancellable(false);
    for (size_t i = first; i < end; ++i) {
        const FtpClient::Result result = client.remove(m_items[i].temporary());
        // A server that is gone will not come back within this send.
        if (!result.ok() && result.failure != FtpClient::Failure::NotFound)
            break;
    }
    setCancellable(true);
}

void SendJob::removeUnused(FtpClient &client, const QStringList &remoteBouquets)
{
    const QString bouquetsPath = remoteDirectory(profile().pathUserBouquets);
    for (const QString &name : remoteBouquets) {
        const QString lower = name.toLower();
        if (!lower.contains(QLatin1String("userbouquet."))
            || !(lower.endsWith(QLatin1String(".tv")) || lower.endsWith(QLatin1String(".radio"))))
            continue;
        // Never a file the sent indexes name, even one that was not sent.
        if (m_named.contains(lower))
            continue;
        if (client.remove(bouquetsPath + name).ok())
            m_result.removed.append(name);
        log(LogSeverity::Warning, QStringLiteral("Unused bouquet \"%\" removed from Dreambox."), {name});
    }
}

} // namespace kestrow
