#include "formats/savetransaction.h"

#include "formats/receivestaging.h"
#include "formats/setfiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <filesystem>
#include <initializer_list>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

namespace kestrow {

namespace {

// The set files a save follows as links, each with the file it points to.
using Links = QHash<QString, QString>;

enum class NameKind {
    None,
    PlainFile,
    Link,
    Other, // a directory, a device, a pipe
};

// What a name is, the name itself looked at (lstat): a link is a link,
// wherever it points. A save looks at every name of its files several
// times, so this asks the system directly.
NameKind kindOf(const QString &path)
{
#ifdef Q_OS_WIN
    std::error_code error;
    const auto status = std::filesystem::symlink_status(QFileInfo(path).filesystemFilePath(), error);
    if (error || status.type() == std::filesystem::file_type::not_found)
        return NameKind::None;
    if (status.type() == std::filesystem::file_type::regular)
        return NameKind::PlainFile;
    return status.type() == std::filesystem::file_type::symlink ? NameKind::Link : NameKind::Other;
#else
    struct stat status
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return NameKind::None;
    if (S_ISREG(status.st_mode))
        return NameKind::PlainFile;
    return S_ISLNK(status.st_mode) ? NameKind::Link : NameKind::Other;
#endif
}

// A name in the directory, even a link to nothing.
bool present(const QString &path)
{
    return kindOf(path) != NameKind::None;
}

bool sameFile(const QString &a, const QString &b)
{
    std::error_code error;
    return std::filesystem::equivalent(QFileInfo(a).filesystemFilePath(), QFileInfo(b).filesystemFilePath(), error)
        && !error;
}

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// The names a journal entry stands for.
struct Paths
{
    QString file; // the set file
    QString target; // the file its content lives in: itself, or what its link points to
    QString staged; // the new content beside the target
    QString backup; // empty when none
    QString parked; // the older "_bak" kept aside; empty when none
};

bool refused(const QString &path, const QString &why, QString &error)
{
    error = QStringLiteral("%1: %2").arg(native(path), why);
    return false;
}

// The names of an entry, looked at right before a step takes them: the set
// file may be a link only where the save followed that very link, every
// other name is a plain file or no file. Nothing a directory holds can so
// make a step write or remove through a link.
bool pathsOf(
    const QString &directory, const SaveJournal::Entry &entry, const Links &links, Paths &paths, QString &error)
{
    const QDir dir(directory);
    paths = {};
    paths.file = dir.filePath(entry.name);
    paths.target = paths.file;
    switch (kindOf(paths.file)) {
    case NameKind::Link: {
        const QString target = QFileInfo(paths.file).canonicalFilePath();
        const auto known = links.constFind(entry.name);
        if (known == links.cend() || target.isEmpty() || target != *known)
            return refused(paths.file, QStringLiteral("is a link, and the save did not write through it"), error);
        paths.target = target;
        break;
    }
    case NameKind::Other: return refused(paths.file, QStringLiteral("is not a plain file"), error);
    case NameKind::None:
    case NameKind::PlainFile: break;
    }
    paths.staged = paths.target + SaveJournal::newSuffix();
    if (!entry.backupSuffix.isEmpty())
        paths.backup = dir.filePath(entry.backupName());
    if (entry.parked)
        paths.parked = paths.backup + SaveJournal::parkedSuffix();
    for (const QString *name : {&paths.staged, &paths.backup, &paths.parked}) {
        const NameKind kind = name->isEmpty() ? NameKind::None : kindOf(*name);
        if (kind == NameKind::Link || kind == NameKind::Other)
            return refused(*name, QStringLiteral("is not a plain file"), error);
    }
    return true;
}

// The backup holds what this save put there, not an older file of that
// name: an older "_bak" is only replaced after it was kept aside.
bool backupIsOurs(const Paths &paths)
{
    return present(paths.backup) && (paths.parked.isEmpty() || present(paths.parked));
}

QString interruptedText()
{
    return QStringLiteral("an earlier save into this directory was interrupted; open the set there to finish or "
                          "undo it first");
}

// The steps of a save, of finishing one and of going back from one, on the
// names of a directory and the links the save follows.
class Steps
{
public:
    Steps(const QString &directory, FileWriter &writer, const Links &links, QString &error)
        : m_directory(directory)
        , m_writer(writer)
        , m_links(links)
        , m_error(error)
    { }

    [[nodiscard]] bool paths(const SaveJournal::Entry &entry, Paths &paths)
    {
        return pathsOf(m_directory, entry, m_links, paths, m_error);
    }

    [[nodiscard]] bool failed(const QString &path)
    {
        m_error = QStringLiteral("%1: %2").arg(native(path), m_writer.errorString());
        return false;
    }

    // Writes a whole file beside its name, flushes it and renames it into place.
    [[nodiscard]] bool writeFile(const QString &path, const QByteArray &content)
    {
        const QString temporary = path + SaveJournal::newSuffix();
        QFile file;
        if (!m_writer.create(file, temporary))
            return failed(temporary);
        if (!m_writer.write(file, content) || !m_writer.sync(file)) {
            file.close();
            (void)failed(path);
            (void)m_writer.remove(temporary);
            return false;
        }
        file.close();
        if (m_writer.rename(temporary, path))
            return true;
        (void)failed(path);
        (void)m_writer.remove(temporary);
        return false;
    }

    // The old content gets its backup name as a second name of the same
    // file; file systems without hard links (FAT on memory cards) get a copy.
    [[nodiscard]] bool keepBackup(const QString &from, const QString &to)
    {
        if (m_writer.link(from, to))
            return true;
        QFile source(from);
        if (!source.open(QIODevice::ReadOnly))
            return refused(from, source.errorString(), m_error);
        return writeFile(to, source.readAll());
    }

    [[nodiscard]] bool writeJournal(const SaveJournal &journal)
    {
        return writeFile(journalPath(), journal.toText())
            && (m_writer.syncDirectory(m_directory) || failed(m_directory));
    }

    // The renames are durable only once the directories that hold them are
    // flushed: the set directory and those of the files links point to.
    void syncDirectories(const SaveJournal &journal)
    {
        QSet<QString> directories {QDir::cleanPath(m_directory)};
        QString ignored;
        for (const SaveJournal::Entry &entry : journal.entries) {
            Paths paths;
            if (pathsOf(m_directory, entry, m_links, paths, ignored))
                directories.insert(QFileInfo(paths.target).absolutePath());
        }
        for (const QString &each : std::as_const(directories))
            (void)m_writer.syncDirectory(each);
    }

    // Takes every step the save had not taken yet. Each step looks at what
    // is there, so finishing again after another interruption is safe.
    [[nodiscard]] bool finish(const SaveJournal &journal)
    {
        for (const SaveJournal::Entry &entry : journal.entries) {
            Paths paths;
            if (!this->paths(entry, paths))
                return false;
            if (entry.replaced ? !present(paths.staged) : !present(paths.file))
                continue;
            if (!paths.parked.isEmpty() && !present(paths.parked) && present(paths.backup)
                && !m_writer.rename(paths.backup, paths.parked))
                return failed(paths.backup);
            if (entry.replaced) {
                if (!paths.backup.isEmpty() && !present(paths.backup) && !keepBackup(paths.target, paths.backup))
                    return false;
                if (!m_writer.rename(paths.staged, paths.target))
                    return failed(paths.target);
            } else if (!paths.backup.isEmpty() && !m_writer.rename(paths.file, paths.backup)) {
                return failed(paths.file);
            }
        }
        syncDirectories(journal);
        return cleanUp(journal);
    }

    // Puts back every file as it was before the save, from the backups.
    // The journal is first renamed to say so: from then on finishing the
    // save would mix old and new files. Nothing here needs room on the
    // disk, and each step looks at what is there: a file whose new version
    // is still beside it was never replaced, one whose backup is the same
    // file as itself still has its old content.
    [[nodiscard]] bool undo(const SaveJournal &journal)
    {
        if (journal.mode == SaveJournal::Mode::Save && present(journalPath())) {
            if (!m_writer.rename(journalPath(), undoJournalPath()))
                return failed(journalPath());
            if (!m_writer.syncDirectory(m_directory))
                return failed(m_directory);
        }
        for (qsizetype i = journal.entries.size() - 1; i >= 0; --i) {
            const SaveJournal::Entry &entry = journal.entries.at(i);
            Paths paths;
            if (!this->paths(entry, paths) || !undoEntry(entry, paths))
                return false;
            if (!paths.parked.isEmpty() && present(paths.parked) && !m_writer.rename(paths.parked, paths.backup))
                return failed(paths.parked);
        }
        for (const SaveJournal::Entry &entry : journal.entries) {
            Paths paths;
            if (!this->paths(entry, paths) || !removeLeftovers(paths))
                return false;
        }
        syncDirectories(journal);
        return removeJournal();
    }

    // The older backups kept aside and the journal go once the save is
    // complete. Every removal is tried; the journal stays while any failed.
    [[nodiscard]] bool cleanUp(const SaveJournal &journal)
    {
        bool clean = true;
        for (const SaveJournal::Entry &entry : journal.entries) {
            Paths paths;
            if (!this->paths(entry, paths)) {
                clean = false;
                continue;
            }
            if (!paths.parked.isEmpty() && present(paths.parked) && !m_writer.remove(paths.parked))
                clean = failed(paths.parked);
            if (!removeLeftovers(paths))
                clean = false;
        }
        return clean && removeJournal();
    }

private:
    [[nodiscard]] QString journalPath() const { return QDir(m_directory).filePath(SaveJournal::fileName()); }
    [[nodiscard]] QString undoJournalPath() const { return QDir(m_directory).filePath(SaveJournal::undoFileName()); }

    [[nodiscard]] bool undoEntry(const SaveJournal::Entry &entry, const Paths &paths)
    {
        if (!entry.replaced) {
            return present(paths.file) || !backupIsOurs(paths) || m_writer.rename(paths.backup, paths.file)
                || failed(paths.file);
        }
        if (present(paths.staged)) {
            // The new file never took the old one's place; a backup this
            // save made is only a second name of the old file.
            if (!m_writer.remove(paths.staged))
                return failed(paths.staged);
            if (!paths.backup.isEmpty() && paths.parked.isEmpty() && present(paths.backup)
                && !m_writer.remove(paths.backup))
                return failed(paths.backup);
            return true;
        }
        if (paths.backup.isEmpty())
            return !present(paths.target) || m_writer.remove(paths.target) || failed(paths.target);
        if (!backupIsOurs(paths))
            return true;
        if (sameFile(paths.backup, paths.target))
            return m_writer.remove(paths.backup) || failed(paths.backup);
        return m_writer.rename(paths.backup, paths.target) || failed(paths.target);
    }

    // What a cut-off save may leave beside the names of an entry: the copy
    // of a backup that was being written.
    [[nodiscard]] bool removeLeftovers(const Paths &paths)
    {
        if (paths.backup.isEmpty())
            return true;
        const QString copy = paths.backup + SaveJournal::newSuffix();
        return !present(copy) || m_writer.remove(copy) || failed(copy);
    }

    [[nodiscard]] bool removeJournal()
    {
        for (const QString &path : {journalPath() + SaveJournal::newSuffix(), journalPath(), undoJournalPath()}) {
            if (present(path) && !m_writer.remove(path))
                return failed(path);
        }
        return true;
    }

    const QString &m_directory;
    FileWriter &m_writer;
    const Links &m_links;
    QString &m_error;
};

const Links NoLinks;

} // namespace

SaveTransaction::SaveTransaction(QString directory, FileWriter *writer)
    : m_directory(std::move(directory))
    , m_lock(m_directory)
    , m_writer(writer ? writer : &m_defaultWriter)
{ }

// New files of a save that was given up are removed, unless a journal
// still needs them to finish the save at the next open.
SaveTransaction::~SaveTransaction()
{
    if (!hasJournal(m_directory))
        removeStaged();
}

QString SaveTransaction::path(const QString &fileName) const
{
    return QDir(m_directory).filePath(fileName);
}

bool SaveTransaction::fail(const QString &path, const QString &what)
{
    return refused(path, what, m_error);
}

// The save holds the directory's lock from its first file on. The journal
// of an earlier save that was cut off, and the new files it names, are all
// that tells how to finish or undo it: nothing of them is overwritten.
bool SaveTransaction::begin()
{
    if (m_begun)
        return true;
    if (!m_lock.acquire()) {
        m_error = m_lock.errorString();
        return false;
    }
    if (hasJournal(m_directory))
        return fail(path(SaveJournal::fileName()), interruptedText());
    m_begun = true;
    removeStaleFiles();
    return true;
}

// New files of a save that was killed before it wrote its journal serve
// nothing: no journal names them. Nor do the folders of a killed receive.
void SaveTransaction::removeStaleFiles()
{
    ReceiveStaging::removeStale(m_directory);
    QStringList stale;
    QDirIterator names(m_directory, QDir::Files | QDir::Hidden | QDir::System);
    while (names.hasNext()) {
        const QString path = names.next();
        if (path.endsWith(SaveJournal::newSuffix()) && kindOf(path) == NameKind::PlainFile)
            stale.append(path);
    }
    for (const QString &path : std::as_const(stale))
        (void)m_writer->remove(path);
}

bool SaveTransaction::stage(const QString &fileName, const QByteArray &content)
{
    // Only files of the set directory itself are ever written.
    if (!setfiles::isBareFileName(fileName))
        return fail(fileName, QStringLiteral("not a file name of the set"));
    if (!begin())
        return false;
    if (m_stagedNames.contains(fileName))
        return fail(path(fileName), QStringLiteral("written twice in one save"));
    QString target = path(fileName);
    switch (kindOf(target)) {
    case NameKind::Link: {
        const QFileInfo link(target);
        target = link.canonicalFilePath();
        if (target.isEmpty()) {
            m_skippedLinks.append({fileName, link.symLinkTarget()});
            return true;
        }
        if (m_followed.value(fileName) != target)
            return fail(path(fileName),
                QStringLiteral("is a link that was not there when the set was read; nothing is written through it"));
        m_links.insert(fileName, target);
        break;
    }
    case NameKind::Other: return fail(target, QStringLiteral("is not a plain file"));
    case NameKind::None:
    case NameKind::PlainFile: break;
    }
    const QString staged = target + SaveJournal::newSuffix();
    QFile file;
    if (!m_writer->create(file, staged))
        return fail(target, m_writer->errorString());
    m_stagedNames.insert(fileName, staged);
    m_stagedPaths.append(staged);
    if (!m_writer->write(file, content))
        return fail(target, m_writer->errorString());
    // A replaced file keeps its permissions; a new one is readable by all.
    const QFileInfo old(target);
    (void)file.setPermissions(
        old.exists() ? old.permissions() : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    file.close();
    return true;
}

bool SaveTransaction::isSkipped(const QString &fileName) const
{
    return std::any_of(m_skippedLinks.cbegin(), m_skippedLinks.cend(),
        [&fileName](const auto &link) { return link.first == fileName; });
}

void SaveTransaction::planBackup(const QString &fileName)
{
    m_plan.append({Step::Backup, fileName, {}, false});
}

void SaveTransaction::planInstall(const QString &fileName, const LogLine &logLine)
{
    m_plan.append({Step::Install, fileName, logLine, false});
}

void SaveTransaction::planInstallNamingBackup(const QString &fileName, const LogLine &logLine)
{
    m_plan.append({Step::Install, fileName, logLine, true});
}

// What the commit will do to each file, decided by what the directory
// holds now; nothing when a name is not what the save may touch.
std::optional<SaveJournal> SaveTransaction::plannedJournal()
{
    SaveJournal journal;
    QSet<QString> installed;
    for (const Step &step : std::as_const(m_plan)) {
        if (step.kind == Step::Install)
            installed.insert(step.fileName);
    }
    QSet<QString> seen;
    for (const Step &step : std::as_const(m_plan)) {
        if (seen.contains(step.fileName) || isSkipped(step.fileName))
            continue;
        seen.insert(step.fileName);
        SaveJournal::Entry entry;
        entry.name = step.fileName;
        entry.replaced = installed.contains(step.fileName);
        Paths paths;
        if (!pathsOf(m_directory, entry, m_links, paths, m_error))
            return std::nullopt;
        // Replaced files keep their old content in a backup; a file without
        // a new version is only moved to its backup when one was planned.
        const bool old = entry.replaced ? QFileInfo::exists(paths.target) : present(paths.file);
        if (old && (entry.replaced || step.kind == Step::Backup)) {
            if (present(path(step.fileName + QStringLiteral("_org")))) {
                entry.backupSuffix = QStringLiteral("_bak");
                entry.parked = present(path(step.fileName + QStringLiteral("_bak")));
            } else {
                entry.backupSuffix = QStringLiteral("_org");
            }
            if (!pathsOf(m_directory, entry, m_links, paths, m_error))
                return std::nullopt;
        }
        if (entry.replaced || !entry.backupSuffix.isEmpty())
            journal.entries.append(entry);
    }
    return journal;
}

// X_org is kept for ever; X_bak holds the version before the last save.
bool SaveTransaction::backup(const SaveJournal::Entry &entry, bool logged)
{
    Steps steps(m_directory, *m_writer, m_links, m_error);
    Paths paths;
    if (!steps.paths(entry, paths))
        return false;
    const QString directory = native(m_directory);
    if (entry.parked) {
        if (!m_writer->rename(paths.backup, paths.parked))
            return steps.failed(paths.backup);
        if (logged)
            m_logLines.append({QStringLiteral("% deleted from %"), {entry.backupName(), directory}});
    }
    if (entry.replaced) {
        if (!steps.keepBackup(paths.target, paths.backup))
            return false;
    } else if (!m_writer->rename(paths.file, paths.backup)) {
        return steps.failed(paths.file);
    }
    if (logged)
        m_logLines.append({QStringLiteral("% renamed to % in %"), {entry.name, entry.backupName(), directory}});
    return true;
}

bool SaveTransaction::commit()
{
    m_logLines.clear();
    for (const Step &step : std::as_const(m_plan)) {
        if (step.kind == Step::Install && !m_stagedNames.contains(step.fileName) && !isSkipped(step.fileName))
            return fail(path(step.fileName), QStringLiteral("not written"));
    }
    if (!begin())
        return false;
    const std::optional<SaveJournal> journal = plannedJournal();
    if (!journal)
        return false;
    if (journal->entries.isEmpty())
        return true;
    // The new files must be on the disk itself before a rename makes them
    // files of the set: a crash after the rename must not leave one empty.
    QString unflushed;
    if (!m_writer->syncFiles(m_stagedPaths, unflushed))
        return fail(path(m_stagedNames.key(unflushed)), m_writer->errorString());
    Steps steps(m_directory, *m_writer, m_links, m_error);
    if (!steps.writeJournal(*journal)) {
        (void)m_writer->remove(path(SaveJournal::fileName()));
        return false;
    }

    QHash<QString, const SaveJournal::Entry *> entries;
    entries.reserve(journal->entries.size());
    for (const SaveJournal::Entry &entry : journal->entries)
        entries.insert(entry.name, &entry);
    QSet<QString> namingBackup;
    for (const Step &step : std::as_const(m_plan)) {
        if (step.namesBackup)
            namingBackup.insert(step.fileName);
    }
    QSet<QString> backedUp;
    for (const Step &step : std::as_const(m_plan)) {
        const SaveJournal::Entry *const entry = entries.value(step.fileName);
        if (!entry)
            continue;
        // A replaced file always keeps its old content, planned or not.
        if (!entry->backupSuffix.isEmpty() && !backedUp.contains(entry->name)
            && (step.kind == Step::Backup || entry->replaced)) {
            backedUp.insert(entry->name);
            if (!backup(*entry, !namingBackup.contains(entry->name))) {
                rollback(*journal);
                return false;
            }
        }
        if (step.kind == Step::Install) {
            Paths paths;
            if (!steps.paths(*entry, paths)
                || (!m_writer->rename(paths.staged, paths.target) && !steps.failed(paths.target))) {
                rollback(*journal);
                return false;
            }
            LogLine line = step.logLine;
            if (step.namesBackup && !entry->backupName().isEmpty())
                line.values.append(entry->backupName());
            m_logLines.append(line);
        }
    }
    steps.syncDirectories(*journal);
    // The set is complete now; what is left behind here is removed by the
    // next open, which finds every file in place.
    QString ignored;
    Steps cleaning(m_directory, *m_writer, m_links, ignored);
    (void)cleaning.cleanUp(*journal);
    return true;
}

void SaveTransaction::rollback(const SaveJournal &journal)
{
    m_logLines.clear();
    QString error;
    Steps steps(m_directory, *m_writer, m_links, error);
    if (!steps.undo(journal)) {
        m_error += QStringLiteral("\nThe steps taken could not be undone (%1); the next open of the directory "
                                  "offers to finish or to undo the save.")
                       .arg(error);
    }
}

void SaveTransaction::removeStaged()
{
    for (const QString &staged : std::as_const(m_stagedPaths)) {
        if (kindOf(staged) == NameKind::PlainFile)
            (void)m_writer->remove(staged);
    }
}

bool SaveTransaction::hasJournal(const QString &directory)
{
    const QDir dir(directory);
    return present(dir.filePath(SaveJournal::fileName())) || present(dir.filePath(SaveJournal::undoFileName()));
}

std::optional<SaveJournal> SaveTransaction::readJournal(const QString &directory)
{
    const QDir dir(directory);
    const QString save = dir.filePath(SaveJournal::fileName());
    const QString undo = dir.filePath(SaveJournal::undoFileName());
    // One journal, a plain file: never read through a link.
    const bool undoing = present(undo);
    if (undoing == present(save) || kindOf(undoing ? undo : save) != NameKind::PlainFile)
        return std::nullopt;
    const auto text = setfiles::read(undoing ? undo : save);
    std::optional<SaveJournal> journal = text ? SaveJournal::parse(*text) : std::nullopt;
    if (journal && undoing)
        journal->mode = SaveJournal::Mode::Undo;
    return journal;
}

// A journal names the files a save writes; one that names anything else
// (a file of the user's, a backup or a journal) was not written by a save.
bool SaveTransaction::checkJournal(const QString &directory, const SaveJournal &journal, QString &error)
{
    Paths paths;
    return std::all_of(journal.entries.cbegin(), journal.entries.cend(), [&](const SaveJournal::Entry &entry) {
        if (!setfiles::isFileOfSet(entry.name))
            return refused(QDir(directory).filePath(entry.name), QStringLiteral("is no file of the set"), error);
        return pathsOf(directory, entry, NoLinks, paths, error);
    });
}

bool SaveTransaction::everyFileInPlace(const QString &directory, const SaveJournal &journal)
{
    if (journal.mode != SaveJournal::Mode::Save)
        return false;
    return std::all_of(journal.entries.cbegin(), journal.entries.cend(), [&directory](const SaveJournal::Entry &e) {
        Paths paths;
        QString error;
        return pathsOf(directory, e, NoLinks, paths, error)
            && (e.replaced ? !present(paths.staged) : !present(paths.file));
    });
}

bool SaveTransaction::finishInterrupted(
    const QString &directory, const SaveJournal &journal, FileWriter &writer, QString &error)
{
    if (journal.mode != SaveJournal::Mode::Save) {
        error = QStringLiteral("the save was being undone already");
        return false;
    }
    return Steps(directory, writer, NoLinks, error).finish(journal);
}

bool SaveTransaction::undoInterrupted(
    const QString &directory, const SaveJournal &journal, FileWriter &writer, QString &error)
{
    return Steps(directory, writer, NoLinks, error).undo(journal);
}

} // namespace kestrow
