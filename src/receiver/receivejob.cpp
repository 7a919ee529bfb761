/*
 * Downloads a receiver's set over FTP into a fresh staging directory, then renames each fetched
 * file into the set directory. run drives it: it clears stale staging, opens the connection, and
 * lets receive fetch the listings and files. moveIntoPlace runs only when all of that succeeded.
 * receive picks the set's generation from the listing, then hands bouquets to userBouquets and
 * satellites files to satelliteFiles. All downloads go through fetch, which records each arrival
 * in m_fetched (lower case, so no file is fetched twice) and in m_result.files, the list
 * moveIntoPlace works through. A cancel sets m_result.cancelled, and every caller unwinds on it.
 */
#include "receiver/receivejob.h"

#include "formats/receivestaging.h"
#include "formats/setfiles.h"
#include "receiver/bouquetfilenames.h"
#include "receiver/remotepath.h"

#include <QDir>
#include <QFile>

#include <filesystem>

namespace kestrow {

ReceiveJob::ReceiveJob(ConnectionProfile profile, const Messages &messages, QString directory, QObject *parent)
    : TransferJob(std::move(profile), messages, parent)
    , m_directory(std::move(directory))
{ }

void ReceiveJob::run()
{
    if (m_directory.isEmpty()) {
        log(LogSeverity::Error, QStringLiteral("Internal error: no directory for FTP Get specified."));
        return;
    }
    log(LogSeverity::Info, QStringLiteral("Starting FTP Download from Dreambox."));
    if (!QDir(m_directory).exists()) {
        log(LogSeverity::Error,
            QStringLiteral("Directory \"%\" does not exist on your PC. Please first select a valid directory."),
            {QDir::toNativeSeparators(m_directory)});
        return;
    }
    // What a killed receive left goes first.
    ReceiveStaging::removeStale(m_directory);
    // m_staging must be set before receive, since fetch and userBouquets build every local path
    // from it.
    ReceiveStaging staging(m_directory);
    if (!staging.create()) {
        log(LogSeverity::Error, QStringLiteral("Unable to create directory %"), {staging.errorString()});
        return;
    }
    m_staging = staging.path();
    std::unique_ptr<FtpClient> client = openConnection(LogSeverity::Warning);
    bool ok = client && receive(*client);
    // The client is destroyed once the transfers end, before any local move.
    client.reset();
    // Transfers that all succeeded while a cancel was requested still count as cancelled, so
    // nothing is moved into the set.
    if (ok && cancelled())
        m_result.cancelled = true;
    ok = ok && !m_result.cancelled && moveIntoPlace();
    if (m_result.cancelled)
        log(LogSeverity::Error, QStringLiteral("Aborting receive files on user request."));
    // On any failure or cancel the result names no files.
    if (!ok)
        m_result.files.clear();
    m_result.ok = ok;
}

// A linear scan that returns the first case-insensitive match in the listing's own spelling.
// Callers use that spelling for both the remote path and the local file: looking up "lamedb" in
// {"LameDB"} gives "LameDB".
QString ReceiveJob::listed(const QStringList &listing, const QString &name)
{
    for (const QString &entry : listing) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return {};
}

bool ReceiveJob::receive(FtpClient &client)
{
    const QString servicesPath = remoteDirectory(profile().pathServices);
    const QString bouquetsPath = remoteDirectory(profile().pathUserBouquets);
    // Both listings are taken before any file is fetched. Either one failing ends the receive,
    // with no error logged when the failure came from a cancel.
    for (const auto &[path, listing] :
        {std::pair {servicesPath, &m_servicesListing}, std::pair {bouquetsPath, &m_bouquetsListing}}) {
        log(LogSeverity::Info, QStringLiteral("** Retrieving file list of \"%\" **"), {path});
        if (!list(client, path, *listing)) {
            if (!m_result.cancelled)
                log(LogSeverity::Error, QStringLiteral("Error retrieving file list from the Dreambox."));
            return false;
        }
    }

    const QString lamedb = listed(m_servicesListing, QStringLiteral("lamedb"));
    const QString services = listed(m_servicesListing, QStringLiteral("services"));
    if (lamedb.isEmpty() && services.isEmpty()) {
        log(LogSeverity::Error,
            QStringLiteral(
                "Neither a \"services\" nor a \"lamedb\" file was found in directory \"%\" on the Dreambox."),
            {servicesPath});
        log(LogSeverity::Info,
            QStringLiteral("Check the dream path settings on the option panel to point to the correct Dreambox "
                           "directories and try again."));
        return false;
    }
    // A lamedb file marks generation 3 and wins when both files exist; a services file alone means
    // 2. Example: {"services", "lamedb"} gives 3.
    const int version = lamedb.isEmpty() ? 2 : 3;
    m_result.version = version;

    // Optional files: a name absent from the listing is skipped, and only a failed download of a
    // listed one counts as failure.
    const auto fetchListed = [&](const QString &name) {
        const QString found = listed(m_servicesListing, name);
        return found.isEmpty() || fetch(client, servicesPath, found);
    };
    if (version == 3 && !fetchListed(QStringLiteral("settings")))
        return false;
    if (m_selection.services) {
        if (!fetch(client, servicesPath, version == 3 ? lamedb : services))
            return false;
        const QStringList extras = version == 2
            ? QStringList {QStringLiteral("services.locked")}
            : QStringList {QStringLiteral("lamedb5"), QStringLiteral("whitelist"), QStringLiteral("blacklist")};
        for (const QString &name : extras) {
            if (!fetchListed(name))
                return false;
        }
    }
    // This file is looked up by its exact name rather than through the listing, so its absence
    // makes fetch fail and ends the receive.
    if (version == 2 && m_selection.bouquets && !fetch(client, servicesPath, QStringLiteral("bouquets")))
        return false;
    // Each generation names its bouquet indexes differently; they are looked up in the
    // user-bouquets listing.
    const QString tvIndex = version == 2 ? QStringLiteral("userbouquets.tv.epl") : QStringLiteral("bouquets.tv");
    const QString radioIndex
        = version == 2 ? QStringLiteral("userbouquets.radio.epl") : QStringLiteral("bouquets.radio");
    if (m_selection.tvBouquets && !userBouquets(client, tvIndex, QStringLiteral(".tv")))
        return false;
    if (m_selection.radioBouquets && !userBouquets(client, radioIndex, QStringLiteral(".radio")))
        return false;
    // Satellites files come last and, by satelliteFiles' own rules, fail the receive only on a
    // cancel.
    return !m_selection.satellites || satelliteFiles(client);
}

bool ReceiveJob::userBouquets(FtpClient &client, const QString &indexName, const QString &ending)
{
    const QString bouquetsPath = remoteDirectory(profile().pathUserBouquets);
    const QString index = listed(m_bouquetsListing, indexName);
    // A missing index is logged but is not an error; the bouquets it would name are then taken
    // from an older copy, if there is one.
    if (index.isEmpty())
        log(LogSeverity::Info, QStringLiteral("File \"%\" not found on the Dreambox."), {indexName});
    else if (!fetch(client, bouquetsPath, index))
        return false;

    // An index not on the receiver may still be in the set directory from before.
    std::optional<QByteArray> content = setfiles::read(QDir(m_staging).filePath(indexName));
    // The just-fetched copy comes first; the set directory's copy is read only when staging has
    // none.
    if (!content)
        content = setfiles::read(QDir(m_directory).filePath(indexName));
    // Beyond what the index names, every listed "alternatives.*" file with this ending is wanted,
    // e.g. "alternatives.abc.tv" for ".tv".
    QStringList wanted = content ? bouquetfilenames::fromIndex(*content, m_result.version, ending) : QStringList();
    for (const QString &entry : std::as_const(m_bouquetsListing)) {
        const QString lower = entry.toLower();
        if (lower.startsWith(QLatin1String("alternatives.")) && lower.endsWith(ending))
            wanted.append(entry);
    }
    // The progress count grows by the names known so far, before any download; sub-bouquets add
    // theirs as they turn up.
    addToFileCount(static_cast<int>(wanted.size()));

    // Sub-bouquet files join the queue as the bouquet files naming them arrive.
    for (qsizetype i = 0; i < wanted.size(); ++i) {
        const QString name = wanted.at(i);
        if (m_fetched.contains(name.toLower()))
            continue;
        // Only bouquet files: never a set file, nor a name the program keeps for itself.
        if (!setfiles::isBouquetFileName(name)) {
            log(LogSeverity::Warning, QStringLiteral("Unsafe file name in % skipped: %"), {bouquetsPath, name});
            continue;
        }
        const QString found = listed(m_bouquetsListing, name);
        if (found.isEmpty()) {
            log(LogSeverity::Info, QStringLiteral("File \"%\" not found on the Dreambox."), {name});
            continue;
        }
        if (!fetch(client, bouquetsPath, found))
            return false;
        // Only generation 3 bouquets name other bouquet files; they are read back from the staged
        // copy just written.
        if (m_result.version == 3) {
            if (const auto bouquet = setfiles::read(QDir(m_staging).filePath(found))) {
                const QStringList linked = bouquetfilenames::subBouquets(*bouquet);
                addToFileCount(static_cast<int>(linked.size()));
                wanted.append(linked);
            }
        }
    }
    return true;
}

bool ReceiveJob::satelliteFiles(FtpClient &client)
{
    const QString satellitesPath = remoteDirectory(profile().pathSatellites);
    const QString sharePath = QStringLiteral("/share/");
    QStringList satellitesListing;
    log(LogSeverity::Info, QStringLiteral("** Retrieving file list of \"%\" **"), {satellitesPath});
    // A failed listing of the satellites path is logged as an error but does not fail the receive;
    // only a cancel does.
    if (!list(client, satellitesPath, satellitesListing)) {
        if (m_result.cancelled)
            return false;
        log(LogSeverity::Error, QStringLiteral("Error retrieving file list from the Dreambox."));
        return true;
    }
    // Most receivers have no "/share/": it is only looked at for a file the satellites path lacks.
    std::optional<QStringList> shareListing;
    for (const QString &name :
        {QStringLiteral("satellites.xml"), QStringLiteral("terrestrial.xml"), QStringLiteral("cables.xml")}) {
        QString directory = satellitesPath;
        QString found = listed(satellitesListing, name);
        if (found.isEmpty()) {
            // emplace comes before the listing, so "/share/" is listed at most once per receive.
            // After a failed listing its list stays empty, and every lookup in it misses.
            if (!shareListing) {
                shareListing.emplace();
                log(LogSeverity::Info, QStringLiteral("** Retrieving file list of \"%\" **"), {sharePath});
                // Only older receivers have the folder: its absence is no error.
                if (!list(client, sharePath, *shareListing)) {
                    if (m_result.cancelled)
                        return false;
                    log(LogSeverity::Info,
                        QStringLiteral("No folder \"%\" on the Dreambox; only older models have it."), {sharePath});
                }
            }
            directory = sharePath;
            found = listed(*shareListing, name);
        }
        // Names already fetched, compared in lower case, are not fetched again.
        if (found.isEmpty() || m_fetched.contains(found.toLower()))
            continue;
        // A satellites file that fails to arrive does not fail the receive.
        if (!fetch(client, directory, found) && m_result.cancelled)
            return false;
    }
    return true;
}

bool ReceiveJob::fetch(FtpClient &client, const QString &remoteDirectory, const QString &name)
{
    // The cancel request is checked before each file, and a download that reports Cancelled is
    // handled below.
    if (cancelled()) {
        m_result.cancelled = true;
        return false;
    }
    startFile(name);
    // The directory is joined as it is, so it must end with a slash, as "/share/" does.
    const QString remote = remoteDirectory + name;
    const QString local = QDir(m_staging).filePath(name);
    log(LogSeverity::Info, QStringLiteral("** Retrieving file \"%\" **"), {remote});
    const FtpClient::Result result = client.download(remote, local);
    if (result.ok()) {
        // Only files that arrived enter m_result.files, the list that moveIntoPlace renames.
        m_fetched.insert(name.toLower());
        m_result.files.append(name);
        return true;
    }
    // A failed download leaves no partial file in staging that could later be moved into the set.
    QFile::remove(local);
    if (result.failure == FtpClient::Failure::Cancelled) {
        m_result.cancelled = true;
        return false;
    }
    // A name that cannot be downloaded because it is a directory counts as success but stays out
    // of m_result.files.
    if (result.failure == FtpClient::Failure::NotFound && client.isDirectory(remote)) {
        log(LogSeverity::Warning, QStringLiteral("\"%\" on the Dreambox is a directory, not a file; skipped."),
            {remote});
        return true;
    }
    log(LogSeverity::Error, QStringLiteral("Error retrieving file \"%\" from the Dreambox."), {name});
    logData(LogSeverity::Info, result.detail);
    return false;
}

bool ReceiveJob::moveIntoPlace()
{
    const QDir target(m_directory);
    // What could stop a rename is looked for first, so that the set is not left half moved.
    for (const QString &name : std::as_const(m_result.files)) {
        if (QFileInfo(target.filePath(name)).isDir()) {
            log(LogSeverity::Error, QStringLiteral("Unable to move % into %: %"),
                {name, QDir::toNativeSeparators(m_directory), QStringLiteral("a folder of that name is in the way")});
            return false;
        }
    }
    for (const QString &name : std::as_const(m_result.files)) {
        std::error_code error;
        // Replaces a file of the same name in one step.
        std::filesystem::rename(std::filesystem::path(QDir(m_staging).filePath(name).toStdU16String()),
            std::filesystem::path(target.filePath(name).toStdU16String()), error);
        if (error) {
            log(LogSeverity::Error, QStringLiteral("Unable to move % into %: %"),
                {name, QDir::toNativeSeparators(m_directory), QString::fromStdString(error.message())});
            return false;
        }
    }
    return true;
}

} // namespace kestrow
