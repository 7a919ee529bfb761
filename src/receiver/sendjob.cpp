/*
 * Sends a set from a local directory to the receiver over FTP in steps that can be finished or
 * undone. plan() picks the set's version and lists the files to send in m_items, following bouquet
 * indexes to their bouquet and sub-bouquet files. send() checks that the receiver holds a set of
 * the same kind, resolves a send left interrupted and backs up every file to be replaced or
 * removed. It then uploads each file under a temporary name, writes a marker note and renames the
 * files into place. A failed upload removes the temporaries, and a failed rename puts the replaced
 * files back from the backup. The marker lets the next run finish or undo a send cut off during
 * its renames.
 */
#include "receiver/sendjob.h"

#include "formats/setdirectory.h"
#include "formats/setfiles.h"
#include "receiver/bouquetfilenames.h"
#include "receiver/receiverbackup.h"
#include "receiver/remotepath.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <algorithm>

namespace kestrow {

// Options for a run the program starts itself: backups go under the default base, and the other
// fields keep their defaults.
SendJob::Options SendJob::programOptions(const QString &directory, bool removeUnused)
{
    Options options;
    options.directory = directory;
    options.removeUnused = removeUnused;
    options.backupBase = ReceiverBackup::defaultBase();
    return options;
}

// Each % in the text takes the next value in order. Version 3 is named by lamedb and any other
// version by services.
SendJob::KindText SendJob::otherKindText(const TransferResult &result)
{
    const auto enigma = [](int version) { return version == 3 ? QStringLiteral("2") : QStringLiteral("1"); };
    const auto database
        = [](int version) { return version == 3 ? QStringLiteral("lamedb") : QStringLiteral("services"); };
    // receiverVersion stays 0 when sameKind found neither lamedb nor services in the listing.
    if (result.receiverVersion == 0) {
        return {QStringLiteral("The set is an Enigma % set (\"%\"), but the Dreambox holds no set in \"%\"."),
            {enigma(result.version), database(result.version), result.receiverDirectory}};
    }
    return {
        QStringLiteral("The set is an Enigma % set (\"%\"), but the Dreambox holds an Enigma % set (\"%\") in \"%\"."),
        {enigma(result.version), database(result.version), enigma(result.receiverVersion),
            database(result.receiverVersion), result.receiverDirectory}};
}

SendJob::SendJob(ConnectionProfile profile, const Messages &messages, Options options, QObject *parent)
    : TransferJob(std::move(profile), messages, parent)
    , m_options(std::move(options))
{ }

void SendJob::run()
{
    // Both checks fail before any connection is opened.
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
    // The connection opens only after plan succeeded, so a set without its services file never
    // reaches the receiver.
    std::unique_ptr<FtpClient> client = openConnection(LogSeverity::Error);
    m_result.ok = client && send(*client);
    if (m_result.ok)
        log(LogSeverity::Info, QStringLiteral("Succesfully transferred the file-set to the dreambox."));
}

bool SendJob::plan(const SetDirectory &files)
{
    // A version given in the options wins. Otherwise a lamedb file in the directory means version
    // 3, and anything else means version 2.
    m_version = m_options.version != 0 ? m_options.version : (files.exists(QStringLiteral("lamedb")) ? 3 : 2);
    m_result.version = m_version;
    const QString servicesName = m_version == 3 ? QStringLiteral("lamedb") : QStringLiteral("services");
    const QString noFile = QStringLiteral("Directory \"%\" contains no \"%\" file.");
    const QString directory = QDir::toNativeSeparators(m_options.directory);
    // The log names both files because the version may have been guessed.
    if (!files.exists(servicesName)) {
        log(LogSeverity::Error, noFile, {directory, QStringLiteral("services or lamedb")});
        return false;
    }
    // Only version 2 requires a bouquets file.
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
        // A blacklistMode set by the caller decides. Otherwise a settings file containing
        // "whitelist" anywhere, in any letter case, chooses whitelist. With neither, blacklist is
        // chosen.
        bool blacklist = true;
        if (m_options.blacklistMode) {
            blacklist = *m_options.blacklistMode;
        } else if (const auto settings = files.read(QStringLiteral("settings"))) {
            blacklist = !settings->toLower().contains("whitelist");
        }
        add(files, blacklist ? QStringLiteral("blacklist") : QStringLiteral("whitelist"), servicesPath);
    }
    // Version 2 reads the .epl indexes and version 3 the bouquets.tv and bouquets.radio files; the
    // ending is passed to fromIndex with the index text.
    planBouquets(files, m_version == 2 ? QStringLiteral("userbouquets.tv.epl") : QStringLiteral("bouquets.tv"),
        QStringLiteral(".tv"));
    planBouquets(files, m_version == 2 ? QStringLiteral("userbouquets.radio.epl") : QStringLiteral("bouquets.radio"),
        QStringLiteral(".radio"));
    // The three transponder lists go only when present, since add skips missing files.
    const QString satellitesPath = remoteDirectory(profile().pathSatellites);
    for (const QString &name :
        {QStringLiteral("satellites.xml"), QStringLiteral("terrestrial.xml"), QStringLiteral("cables.xml")})
        add(files, name, satellitesPath);
    return true;
}

// Adds a file only if it exists locally and is not yet listed for the same remote directory, names
// compared without case. A file named by two indexes is therefore sent once.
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
    // A missing or unreadable index is only a warning: the rest of the set still goes.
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
        // m_named holds lowercase names and is shared by the TV and radio passes. Each file is
        // therefore handled once, and sub-bouquets that name each other end the loop.
        if (m_named.contains(name.toLower()))
            continue;
        // Recorded before the safety and existence checks, so unusedBouquets never removes a file
        // an index names, even one skipped here.
        m_named.insert(name.toLower());
        if (!setfiles::isBouquetFileName(name)) {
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
        // Only version 3 bouquet files name sub-bouquets.
        if (m_version == 3)
            wanted.append(bouquetfilenames::subBouquets(*content));
    }
}

bool SendJob::sameKind(FtpClient &client)
{
    const QString servicesPath = remoteDirectory(profile().pathServices);
    QStringList names;
    // Only a cancel stops here. Any other listing failure leaves names empty, which then counts as
    // a receiver holding no set.
    if (!list(client, servicesPath, names) && m_result.cancelled)
        return false;
    const QString own = m_version == 3 ? QStringLiteral("lamedb") : QStringLiteral("services");
    // QStringList::contains compares with case here, unlike add.
    if (names.contains(own))
        return true;
    m_result.otherKind = true;
    m_result.receiverDirectory = servicesPath;
    if (names.contains(QStringLiteral("lamedb")))
        m_result.receiverVersion = 3;
    else if (names.contains(QStringLiteral("services")))
        m_result.receiverVersion = 2;
    const KindText said = otherKindText(m_result);
    log(LogSeverity::Warning, said.text, said.values);
    log(LogSeverity::Error, QStringLiteral("Nothing was sent to the Dreambox."));
    return false;
}

bool SendJob::send(FtpClient &client)
{
    // The set and the receiver's must be of one kind: an Enigma 2 set in an
    // Enigma 1 receiver's folder would replace and remove files it needs.
    if (!m_options.force && !sameKind(client))
        return false;
    const QString bouquetsPath = remoteDirectory(profile().pathUserBouquets);
    QStringList remoteBouquets;
    // As in sameKind, only a cancel stops here. A failed listing leaves the list empty, so no
    // leftovers are cleaned and no bouquet counts as unused.
    if (!list(client, bouquetsPath, remoteBouquets) && m_result.cancelled)
        return false;
    // Before the clean-up below: the files of a send cut off during its
    // renames wait under their temporary names.
    if (!resolveInterrupted(client))
        return false;
    // What an earlier send could not clean up.
    for (const QString &name : std::as_const(remoteBouquets)) {
        // Leftovers under either suffix in the bouquets directory are removed, and a failed remove
        // is ignored.
        if (name.endsWith(temporarySuffix()) || name.endsWith(restoreSuffix()))
            static_cast<void>(client.remove(bouquetsPath + name));
    }
    if (m_options.removeUnused)
        m_unused = unusedBouquets(remoteBouquets);
    // Two steps per item, the backup and the upload, plus one backup per unused bouquet: 5 items
    // and 2 unused give 12.
    addToFileCount(static_cast<int>(m_items.size() * 2 + m_unused.size()));
    if (!backUp(client))
        return false;

    for (size_t i = 0; i < m_items.size(); ++i) {
        const Item &item = m_items[i];
        // Starts as Cancelled, so a cancel before this file takes the same clean-up path as a
        // failed upload.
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
            // i + 1 covers this file too, whose upload may have left part of it behind.
            removeTemporaries(client, i + 1);
            // Nothing on the receiver has changed yet, so the backup is not needed.
            dropBackup();
            return false;
        }
    }

    // From here on the set is replaced as a whole: a cancel waits for the end.
    setCancellable(false);
    // The marker lists every item in order and goes up before the first rename, so the next send
    // can resolve one cut off during the renames.
    if (!writeMarker(client, marker(SendMarker::Mode::Send))) {
        log(LogSeverity::Error, QStringLiteral("Error sending file \"%\" to the Dreambox."), {SendMarker::fileName()});
        removeTemporaries(client, m_items.size());
        dropBackup();
        return false;
    }
    for (size_t i = 0; i < m_items.size(); ++i) {
        const Item &item = m_items[i];
        const FtpClient::Result result = client.rename(item.temporary(), item.remote());
        if (!result.ok()) {
            log(LogSeverity::Error, QStringLiteral("Error sending file \"%\" to the Dreambox."), {item.name});
            logData(LogSeverity::Info, result.detail);
            // Items before i are already in place under their real names; rollBack puts them back
            // from the backup.
            rollBack(client, i);
            setCancellable(true);
            return false;
        }
        m_result.files.append(item.name);
        if (item.existed) {
            m_result.replaced.append(item.remote());
            log(LogSeverity::Info, QStringLiteral("File \"%\" replaced on the Dreambox."), {item.remote()});
        }
    }
    // Unused bouquets go only after every rename succeeded, so a failed send never removes them.
    removeUnused(client);
    // A failed remove is ignored. The next send then finds a Send note with no temporaries left:
    // first becomes the list's size, the empty range passes all_of, and it finishes at once.
    static_cast<void>(client.remove(markerPath()));
    setCancellable(true);
    ReceiverBackup(m_options.backupBase, profile().name).prune();
    return true;
}

// Downloads one remote file into the backup at the path fileFor gives, and kept reports whether
// the receiver had it. A file the receiver lacks is no failure: the result is true with kept
// false.
bool SendJob::keep(FtpClient &client, const QString &folder, const QString &remote, bool &kept)
{
    const QString local = ReceiverBackup::fileFor(folder, remote);
    QDir().mkpath(QFileInfo(local).path());
    const FtpClient::Result result = client.download(remote, local);
    kept = result.ok();
    if (kept)
        return true;
    // A failed download may leave a partial file behind, which must not pass for a kept one.
    QFile::remove(local);
    if (result.failure == FtpClient::Failure::NotFound)
        return true;
    if (result.failure == FtpClient::Failure::Cancelled) {
        m_result.cancelled = true;
    } else {
        log(LogSeverity::Error, QStringLiteral("Error retrieving file \"%\" from the Dreambox."),
            {remote.mid(remote.lastIndexOf(QLatin1Char('/')) + 1)});
        logData(LogSeverity::Info, result.detail);
    }
    return false;
}

// Every file the send replaces or removes is kept before anything changes;
// a file that cannot be kept ends the send.
bool SendJob::backUp(FtpClient &client)
{
    ReceiverBackup backup(m_options.backupBase, profile().name);
    // create gives an empty string when the folder cannot be made.
    const QString folder = backup.create();
    if (folder.isEmpty()) {
        log(LogSeverity::Error, QStringLiteral("Unable to create directory %"),
            {QDir::toNativeSeparators(m_options.backupBase)});
        return false;
    }
    const QString bouquetsPath = remoteDirectory(profile().pathUserBouquets);
    bool any = false;
    // Checks for a cancel before each file, so a cancel stops the backup between downloads.
    const auto kept = [&](const QString &name, const QString &remote, bool &existed) {
        if (cancelled()) {
            m_result.cancelled = true;
            return false;
        }
        startFile(name);
        if (!keep(client, folder, remote, existed))
            return false;
        any = any || existed;
        return true;
    };
    // This sets existed on each item; the marker and the put-back later rely on it.
    for (Item &item : m_items) {
        if (!kept(item.name, item.remote(), item.existed)) {
            // A failed backup leaves no half-filled folder behind.
            QDir(folder).removeRecursively();
            return false;
        }
    }
    for (const QString &name : std::as_const(m_unused)) {
        bool existed = false;
        if (!kept(name, bouquetsPath + name, existed)) {
            QDir(folder).removeRecursively();
            return false;
        }
        // Only bouquets that existed are recorded, and removeUnused removes just these.
        if (existed)
            m_keptUnused.append(name);
    }
    // Nothing to keep: the folder goes and backupFolder stays empty, which isValid later accepts
    // only with no entry marked existed.
    if (!any) {
        QDir(folder).removeRecursively();
        return true;
    }
    m_result.backupFolder = folder;
    log(LogSeverity::Info, QStringLiteral("The files the send replaces or removes on the Dreambox are kept in \"%\"."),
        {QDir::toNativeSeparators(folder)});
    // Pruned only once the send changed the receiver: one that fails must
    // not push out older backups.
    return true;
}

// Removes the temporaries of the first end items. The listings tell the files still there apart
// from those that never arrived, and only the ones still there are reported.
void SendJob::removeTemporaries(FtpClient &client, size_t end)
{
    // The clean-up cannot be cancelled, so it runs to its end.
    setCancellable(false);
    // The user who cancels waits no longer than a moment: a link gone quiet
    // would hold a reconnect for its whole time-out.
    if (m_result.cancelled)
        setDeadline(QDeadlineTimer(CleanUpAfterCancelMs));
    FtpClient *used = &client;
    std::unique_ptr<FtpClient> again;
    bool reconnected = false;
    QStringList left;
    QHash<QString, QStringList> listings;
    for (size_t i = 0; i < end; ++i) {
        const Item &item = m_items[i];
        const auto removed = [&] {
            const FtpClient::Result result = used->remove(item.temporary());
            return result.ok() || result.failure == FtpClient::Failure::NotFound;
        };
        bool done = removed();
        // Only the first failure tries a reconnect; later failures go straight to the listing
        // check.
        if (!done && !reconnected) {
            // A connection that dropped is made once more.
            reconnected = true;
            again = openConnection(LogSeverity::Warning);
            // Without a connection, this item and every one after it are reported as left.
            if (!again) {
                left.append(item.temporary());
                for (size_t rest = i + 1; rest < end; ++rest)
                    left.append(m_items[rest].temporary());
                break;
            }
            used = again.get();
            done = removed();
        }
        if (done)
            continue;
        // A file that never arrived cannot be removed either: the server says
        // no to both, the listing tells them apart.
        if (!listings.contains(item.remoteDirectory)) {
            QStringList names;
            if (!list(*used, item.remoteDirectory, names))
                names.append(item.name + temporarySuffix());
            listings.insert(item.remoteDirectory, names);
        }
        if (listings.value(item.remoteDirectory).contains(item.name + temporarySuffix()))
            left.append(item.temporary());
    }
    if (!left.isEmpty()) {
        log(LogSeverity::Error,
            QStringLiteral("The temporary files of this send could not be removed from the Dreambox: %"),
            {left.join(QStringLiteral(", "))});
    }
    // The deadline set for a cancel is lifted for the rest of the job.
    setDeadline(QDeadlineTimer::Forever);
    setCancellable(true);
}

void SendJob::dropBackup()
{
    if (m_result.backupFolder.isEmpty())
        return;
    QDir(m_result.backupFolder).removeRecursively();
    m_result.backupFolder.clear();
}

// Candidates are remote files whose lowercase name contains "userbouquet." and ends in .tv or
// .radio.
QStringList SendJob::unusedBouquets(const QStringList &remoteBouquets) const
{
    QStringList unused;
    for (const QString &name : remoteBouquets) {
        const QString lower = name.toLower();
        if (!lower.contains(QLatin1String("userbouquet."))
            || !(lower.endsWith(QLatin1String(".tv")) || lower.endsWith(QLatin1String(".radio"))))
            continue;
        // Never a file the sent indexes name, even one that was not sent.
        if (!m_named.contains(lower))
            unused.append(name);
    }
    return unused;
}

void SendJob::removeUnused(FtpClient &client)
{
    const QString bouquetsPath = remoteDirectory(profile().pathUserBouquets);
    // Only what the backup keeps.
    for (const QString &name : std::as_const(m_keptUnused)) {
        if (client.remove(bouquetsPath + name).ok())
            m_result.removed.append(name);
        log(LogSeverity::Warning, QStringLiteral("Unused bouquet \"%\" removed from Dreambox."), {name});
    }
}

QString SendJob::markerPath() const
{
    return remoteDirectory(profile().pathUserBouquets) + SendMarker::fileName();
}

// Entries follow m_items in order, so the renames, the marker and any put-back all go in one
// order.
SendMarker SendJob::marker(SendMarker::Mode mode) const
{
    SendMarker note;
    note.mode = mode;
    note.backupFolder = m_result.backupFolder;
    for (const Item &item : m_items)
        note.entries.append({item.remote(), item.existed});
    return note;
}

// The note goes up under a temporary name and is renamed into place, so
// that a note on the receiver is always whole.
bool SendJob::writeMarker(FtpClient &client, const SendMarker &note)
{
    // A fresh scratch directory per write, removed together with the local copy when scratch goes
    // out of scope.
    const QTemporaryDir scratch;
    if (!scratch.isValid())
        return false;
    const QString local = scratch.filePath(SendMarker::fileName());
    QFile file(local);
    const QByteArray text = note.toText();
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        return false;
    file.close();
    const QString temporary = markerPath() + temporarySuffix();
    // If the upload succeeds but the rename fails, the temporary is left in the bouquets
    // directory, where the clean-up in send matches its suffix.
    return client.upload(local, temporary).ok() && client.rename(temporary, markerPath()).ok();
}

// Accepts a note only under these conditions. It must have entries, and its backup folder, if any,
// must belong to this profile's backups. Each entry must be a set file in one of the three
// configured directories with a safe path, and an entry may claim it existed only when a backup
// folder is named.
bool SendJob::isValid(const SendMarker &note) const
{
    if (note.entries.isEmpty()
        || (!note.backupFolder.isEmpty()
            && !ReceiverBackup(m_options.backupBase, profile().name).holds(note.backupFolder)))
        return false;
    const QStringList directories {remoteDirectory(profile().pathServices), remoteDirectory(profile().pathUserBouquets),
        remoteDirectory(profile().pathSatellites)};
    return std::all_of(note.entries.cbegin(), note.entries.cend(), [&](const SendMarker::Entry &entry) {
        // Everything up to and including the last slash: "/a/b/lamedb" gives "/a/b/".
        const QString directory = entry.remote.left(entry.remote.lastIndexOf(QLatin1Char('/')) + 1);
        return directories.contains(directory) && setfiles::isFileOfSet(entry.remote.mid(directory.size()))
            && FtpClient::isSafePath(entry.remote) && (!entry.existed || !note.backupFolder.isEmpty());
    });
}

bool SendJob::resolveInterrupted(FtpClient &client)
{
    const QTemporaryDir scratch;
    if (!scratch.isValid()) {
        log(LogSeverity::Error, QStringLiteral("Unable to create directory %"), {scratch.errorString()});
        return false;
    }
    const QString local = scratch.filePath(SendMarker::fileName());
    const FtpClient::Result fetched = client.download(markerPath(), local);
    // The usual case: the last send finished and removed its marker, or never wrote one.
    if (fetched.failure == FtpClient::Failure::NotFound)
        return true;
    if (!fetched.ok()) {
        if (fetched.failure == FtpClient::Failure::Cancelled) {
            m_result.cancelled = true;
        } else {
            log(LogSeverity::Error, QStringLiteral("Error retrieving file \"%\" from the Dreambox."),
                {SendMarker::fileName()});
            logData(LogSeverity::Info, fetched.detail);
        }
        return false;
    }
    std::optional<SendMarker> note;
    // A larger file is not parsed and is treated as invalid.
    if (QFileInfo(local).size() <= SendMarker::MaxSize) {
        if (const auto text = setfiles::read(local))
            note = SendMarker::parse(*text);
    }
    if (!note || !isValid(*note)) {
        log(LogSeverity::Warning,
            QStringLiteral("The note \"%\" on the Dreambox is not one of an interrupted send of this program; it "
                           "was removed."),
            {markerPath()});
        // An invalid note is removed so that it does not stand in the way of later sends.
        static_cast<void>(client.remove(markerPath()));
        return true;
    }

    setCancellable(false);
    // Renames go in the order of the note: while the send was renaming, the
    // files still to rename are the last ones, each under its temporary name.
    QHash<QString, QStringList> listings;
    QList<bool> waiting;
    for (const SendMarker::Entry &entry : std::as_const(note->entries)) {
        const QString directory = entry.remote.left(entry.remote.lastIndexOf(QLatin1Char('/')) + 1);
        if (!listings.contains(directory)) {
            QStringList names;
            if (!list(client, directory, names)) {
                log(LogSeverity::Error, QStringLiteral("Error retrieving file list from the Dreambox."));
                setCancellable(true);
                return false;
            }
            listings.insert(directory, names);
        }
        // True when the entry's file still waits under its temporary name.
        waiting.append(listings.value(directory).contains(entry.remote.mid(directory.size()) + temporarySuffix()));
    }
    // With waiting false, false, true, true, the first two were renamed; first is 2, and renaming
    // entries 2 and 3 finishes. With false, true, false, all_of fails, so the send is undone.
    const qsizetype first = waiting.contains(true) ? waiting.indexOf(true) : waiting.size();
    // Only a Send note is finished; an Undo note means a put-back had begun, and it is continued.
    bool finished = note->mode == SendMarker::Mode::Send
        && std::all_of(waiting.cbegin() + first, waiting.cend(), [](bool each) { return each; });
    for (qsizetype i = first; finished && i < note->entries.size(); ++i) {
        const QString &remote = note->entries.at(i).remote;
        // A failed rename ends the loop and turns to undoing.
        finished = client.rename(remote + temporarySuffix(), remote).ok();
    }
    bool done = finished;
    QString error;
    if (!finished) {
        qsizetype restored = 0;
        // Every entry is put back, since any of them may have been renamed.
        done = putBack(client, *note, note->entries.size(), restored, error);
    }
    setCancellable(true);
    if (!done) {
        log(LogSeverity::Error,
            QStringLiteral("An interrupted send left the Dreambox's set mixed, and it could be neither finished nor "
                           "undone: %. Nothing was sent; the files it replaced are kept in \"%\"."),
            {error, QDir::toNativeSeparators(note->backupFolder)});
        return false;
    }
    static_cast<void>(client.remove(markerPath()));
    if (finished) {
        log(LogSeverity::Info,
            QStringLiteral("An interrupted send to the Dreambox was found and finished: every file it sent is in "
                           "place."));
    } else {
        log(LogSeverity::Info,
            QStringLiteral("An interrupted send to the Dreambox was found and undone: its files are as they were "
                           "before it, from the backup in \"%\"."),
            {QDir::toNativeSeparators(note->backupFolder)});
    }
    return true;
}

// Restores the first count entries in order: a file that existed comes back from the backup, and a
// new one is removed. restored counts the entries done, and error says what stopped it.
bool SendJob::putBack(FtpClient &client, const SendMarker &note, qsizetype count, qsizetype &restored, QString &error)
{
    restored = 0;
    const bool anyKept = std::any_of(
        note.entries.cbegin(), note.entries.cend(), [](const SendMarker::Entry &entry) { return entry.existed; });
    if (anyKept && !QFileInfo(note.backupFolder).isDir()) {
        error = QStringLiteral("the backup \"%1\" is gone").arg(QDir::toNativeSeparators(note.backupFolder));
        return false;
    }
    // From now on only going back is safe.
    SendMarker undo = note;
    undo.mode = SendMarker::Mode::Undo;
    // The Undo note goes up before any change, so an interruption from here on is resumed as an
    // undo and never finished forward. A note already in Undo mode needs no rewrite.
    if (note.mode != SendMarker::Mode::Undo && !writeMarker(client, undo)) {
        error = QStringLiteral("the note \"%1\" could not be written").arg(markerPath());
        return false;
    }
    for (; restored < count; ++restored) {
        const SendMarker::Entry &entry = note.entries.at(restored);
        const QString temporary = entry.remote + restoreSuffix();
        FtpClient::Result result;
        if (entry.existed) {
            // The kept file goes up beside its place and is renamed over the new one.
            const QString local = ReceiverBackup::fileFor(note.backupFolder, entry.remote);
            const QFileInfo info(local);
            // A missing or symlinked backup file stops the put-back instead of uploading what a
            // link points at.
            if (!info.isFile() || info.isSymLink()) {
                error = QStringLiteral("%1 is not in the backup").arg(entry.remote);
                return false;
            }
            result = client.upload(local, temporary);
            if (result.ok())
                result = client.rename(temporary, entry.remote);
            if (!result.ok())
                static_cast<void>(client.remove(temporary));
        } else {
            // A file the receiver did not have goes.
            result = client.remove(entry.remote);
            // A file already gone counts as removed, so a repeated undo goes on.
            if (result.failure == FtpClient::Failure::NotFound)
                result = {};
        }
        if (!result.ok()) {
            error = QStringLiteral("%1: %2").arg(entry.remote, result.detail);
            return false;
        }
    }
    // Clears temporaries left by entries never renamed. A failed remove is ignored, which also
    // covers entries that had none.
    for (const SendMarker::Entry &entry : note.entries)
        static_cast<void>(client.remove(entry.remote + temporarySuffix()));
    return true;
}

// Undoes a send whose rename of item failed, putting back entries 0 to failed. If that fails, a
// second attempt runs over a new connection.
void SendJob::rollBack(FtpClient &client, size_t failed)
{
    const SendMarker note = marker(SendMarker::Mode::Send);
    // The file whose rename failed may have been renamed all the same.
    const auto count = static_cast<qsizetype>(failed + 1);
    qsizetype restored = 0;
    QString error;
    FtpClient *used = &client;
    bool done = putBack(client, note, count, restored, error);
    std::unique_ptr<FtpClient> again;
    if (!done) {
        // A connection that dropped is made once more.
        again = openConnection(LogSeverity::Error);
        if (again) {
            used = again.get();
            SendMarker undo = note;
            // The first attempt already wrote the Undo note before restoring anything, so the
            // retry skips rewriting it. The retry starts again from the first entry.
            if (restored > 0)
                undo.mode = SendMarker::Mode::Undo;
            done = putBack(*again, undo, count, restored, error);
        }
    }
    if (done) {
        static_cast<void>(used->remove(markerPath()));
        // Nothing the send put in place remains, so the result lists no files.
        m_result.files.clear();
        m_result.replaced.clear();
        // The receiver holds what the backup keeps.
        dropBackup();
        log(LogSeverity::Error,
            QStringLiteral("The files the send had put in place were put back: the Dreambox's set is as it was "
                           "before the send."));
        return;
    }
    QStringList changed;
    // Entries before restored are back. Those from there up to the failed item are new on the
    // receiver: restored 1 and failed 3 name items 1 and 2.
    for (size_t i = static_cast<size_t>(restored); i < failed; ++i)
        changed.append(m_items[i].remote());
    log(LogSeverity::Error,
        QStringLiteral("The Dreambox's set could not be put back as it was (%). These files on the Dreambox are new: "
                       "%. The files they replaced are kept in \"%\"; the next send finishes or undoes this one."),
        {error, changed.join(QStringLiteral(", ")), QDir::toNativeSeparators(m_result.backupFolder)});
    // The receiver has changed, so older backups are pruned as after a completed send.
    ReceiverBackup(m_options.backupBase, profile().name).prune();
}

} // namespace kestrow
