#include "formats/savetransaction.h"

#include "formats/setfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace kestrow {

namespace {

// The names a journal entry stands for.
struct Paths
{
    QString file; // the set file
    QString target; // the file its content lives in: itself, or what its link points to
    bool dangling = false; // a link to nothing
    QString staged; // the new content beside the target
    QString backup; // empty when none
    QString parked; // the older "_bak" kept aside; empty when none
};

// A name in the directory, even a link to nothing.
bool present(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

Paths pathsOf(const QString &directory, const SaveJournal::Entry &entry)
{
    const QDir dir(directory);
    Paths paths;
    paths.file = dir.filePath(entry.name);
    paths.target = paths.file;
    const QFileInfo info(paths.file);
    if (info.isSymLink()) {
        paths.target = info.canonicalFilePath();
        if (paths.target.isEmpty()) {
            paths.dangling = true;
            paths.target = info.symLinkTarget();
        }
    }
    paths.staged = paths.target + SaveJournal::newSuffix();
    if (!entry.backupSuffix.isEmpty())
        paths.backup = dir.filePath(entry.backupName());
    if (entry.parked)
        paths.parked = paths.backup + SaveJournal::parkedSuffix();
    return paths;
}

// The backup holds what this save put there, not an older file of that
// name: an older "_bak" is only replaced after it was kept aside.
bool backupIsOurs(const Paths &paths)
{
    return present(paths.backup) && (paths.parked.isEmpty() || present(paths.parked));
}

bool failed(FileWriter &writer, const QString &path, QString &error)
{
    error = QStringLiteral("%1: %2").arg(native(path), writer.errorString());
    return false;
}

// Writes a whole file beside its name, flushes it and renames it into place.
bool writeFile(FileWriter &writer, const QString &path, const QByteArray &content, QString &error)
{
    const QString temporary = path + SaveJournal::newSuffix();
    QFile file(temporary);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        error = QStringLiteral("%1: %2").arg(native(temporary), file.errorString());
        return false;
    }
    if (!writer.write(file, content) || !writer.sync(file)) {
        file.close();
        (void)writer.remove(temporary);
        return failed(writer, path, error);
    }
    file.close();
    if (writer.rename(temporary, path))
        return true;
    failed(writer, path, error);
    (void)writer.remove(temporary);
    return false;
}

// What a cut-off save may leave beside the names of an entry: the copy of
// a backup that was being written.
bool removeLeftovers(FileWriter &writer, const Paths &paths, QString &error)
{
    const QString copy = paths.backup + SaveJournal::newSuffix();
    return paths.backup.isEmpty() || !present(copy) || writer.remove(copy) || failed(writer, copy, error);
}

bool removeJournal(FileWriter &writer, const QString &directory, QString &error)
{
    const QString journal = QDir(directory).filePath(SaveJournal::fileName());
    const QString temporary = journal + SaveJournal::newSuffix();
    if (present(temporary) && !writer.remove(temporary))
        return failed(writer, temporary, error);
    return writer.remove(journal) || failed(writer, journal, error);
}

// The old content gets its backup name as a second name of the same file;
// file systems without hard links (FAT on memory cards) get a copy.
bool keepBackup(FileWriter &writer, const QString &from, const QString &to, QString &error)
{
    if (writer.link(from, to))
        return true;
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("%1: %2").arg(native(from), source.errorString());
        return false;
    }
    return writeFile(writer, to, source.readAll(), error);
}

bool writeJournal(FileWriter &writer, const QString &directory, const SaveJournal &journal, QString &error)
{
    return writeFile(writer, QDir(directory).filePath(SaveJournal::fileName()), journal.toText(), error)
        && (writer.syncDirectory(directory) || failed(writer, directory, error));
}

// The renames are durable only once the directories that hold them are
// flushed: the set directory and those of the files links point to.
void syncDirectories(FileWriter &writer, const QString &directory, const SaveJournal &journal)
{
    QSet<QString> directories {QDir::cleanPath(directory)};
    for (const SaveJournal::Entry &entry : journal.entries)
        directories.insert(QFileInfo(pathsOf(directory, entry).target).absolutePath());
    for (const QString &each : std::as_const(directories))
        (void)writer.syncDirectory(each);
}

// The older backups kept aside and the journal go once the save is
// complete. Every removal is tried; the journal stays while any failed.
bool cleanUp(FileWriter &writer, const QString &directory, const SaveJournal &journal, QString &error)
{
    bool clean = true;
    for (const SaveJournal::Entry &entry : journal.entries) {
        const Paths paths = pathsOf(directory, entry);
        if (!paths.parked.isEmpty() && present(paths.parked) && !writer.remove(paths.parked))
            clean = failed(writer, paths.parked, error);
        if (!removeLeftovers(writer, paths, error))
            clean = false;
    }
    return clean && removeJournal(writer, directory, error);
}

QString interruptedText()
{
    return QStringLiteral("an earlier save into this directory was interrupted; open the set there to finish or "
                          "undo it first");
}

} // namespace

SaveTransaction::SaveTransaction(QString directory, FileWriter *writer)
    : m_directory(std::move(directory))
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
    m_error = QStringLiteral("%1: %2").arg(native(path), what);
    return false;
}

bool SaveTransaction::stage(const QString &fileName, const QByteArray &content)
{
    // Only files of the set directory itself are ever written.
    if (!setfiles::isBareFileName(fileName))
        return fail(fileName, QStringLiteral("not a file name of the set"));
    if (hasJournal(m_directory))
        return fail(path(SaveJournal::fileName()), interruptedText());
    if (m_stagedNames.contains(fileName))
        return fail(path(fileName), QStringLiteral("written twice in one save"));
    SaveJournal::Entry entry;
    entry.name = fileName;
    const Paths paths = pathsOf(m_directory, entry);
    if (paths.dangling) {
        m_skippedLinks.append({fileName, paths.target});
        return true;
    }
    QFile file(paths.staged);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(paths.target, file.errorString());
    m_stagedNames.insert(fileName, paths.staged);
    m_stagedPaths.append(paths.staged);
    if (!m_writer->write(file, content))
        return fail(paths.target, m_writer->errorString());
    file.close();
    // A replaced file keeps its permissions; a new one is readable by all.
    const QFileInfo old(paths.target);
    (void)file.setPermissions(
        old.exists() ? old.permissions() : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return true;
}

bool SaveTransaction::isSkipped(const QString &fileName) const
{
    return std::any_of(m_skippedLinks.cbegin(), m_skippedLinks.cend(),
        [&fileName](const auto &link) { return link.first == fileName; });
}

void SaveTransaction::planBackup(const QString &fileName)
{
    m_plan.append({Step::Backup, fileName, {}});
}

void SaveTransaction::planInstall(const QString &fileName, const LogLine &logLine)
{
    m_plan.append({Step::Install, fileName, logLine});
}

// What the commit will do to each file, decided by what the directory holds now.
SaveJournal SaveTransaction::plannedJournal() const
{
    SaveJournal journal;
    QSet<QString> installed;
    for (const Step &step : m_plan) {
        if (step.kind == Step::Install)
            installed.insert(step.fileName);
    }
    QSet<QString> seen;
    for (const Step &step : m_plan) {
        if (seen.contains(step.fileName) || isSkipped(step.fileName))
            continue;
        seen.insert(step.fileName);
        SaveJournal::Entry entry;
        entry.name = step.fileName;
        entry.replaced = installed.contains(step.fileName);
        const Paths paths = pathsOf(m_directory, entry);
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
        }
        if (entry.replaced || !entry.backupSuffix.isEmpty())
            journal.entries.append(entry);
    }
    return journal;
}

// X_org is kept for ever; X_bak holds the version before the last save.
bool SaveTransaction::backup(const SaveJournal::Entry &entry)
{
    const Paths paths = pathsOf(m_directory, entry);
    const QString directory = native(m_directory);
    if (entry.parked) {
        if (!m_writer->rename(paths.backup, paths.parked))
            return failed(*m_writer, paths.backup, m_error);
        m_logLines.append({QStringLiteral("% deleted from %"), {entry.backupName(), directory}});
    }
    if (entry.replaced) {
        if (!keepBackup(*m_writer, paths.target, paths.backup, m_error))
            return false;
    } else if (!m_writer->rename(paths.file, paths.backup)) {
        return failed(*m_writer, paths.file, m_error);
    }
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
    // The journal of an earlier save that was cut off, and the new files it
    // names, are all that tells how to finish or undo it: nothing of them
    // is overwritten.
    if (hasJournal(m_directory))
        return fail(path(SaveJournal::fileName()), interruptedText());
    const SaveJournal journal = plannedJournal();
    if (journal.entries.isEmpty())
        return true;
    // The new files must be on the disk itself before a rename makes them
    // files of the set: a crash after the rename must not leave one empty.
    QString unflushed;
    if (!m_writer->syncFiles(m_stagedPaths, unflushed))
        return fail(path(m_stagedNames.key(unflushed)), m_writer->errorString());
    if (!writeJournal(*m_writer, m_directory, journal, m_error)) {
        (void)m_writer->remove(path(SaveJournal::fileName()));
        return false;
    }

    QHash<QString, const SaveJournal::Entry *> entries;
    entries.reserve(journal.entries.size());
    for (const SaveJournal::Entry &entry : journal.entries)
        entries.insert(entry.name, &entry);
    QSet<QString> backedUp;
    for (const Step &step : std::as_const(m_plan)) {
        const SaveJournal::Entry *const entry = entries.value(step.fileName);
        if (!entry)
            continue;
        // A replaced file always keeps its old content, planned or not.
        if (!entry->backupSuffix.isEmpty() && !backedUp.contains(entry->name)
            && (step.kind == Step::Backup || entry->replaced)) {
            backedUp.insert(entry->name);
            if (!backup(*entry)) {
                rollback(journal);
                return false;
            }
        }
        if (step.kind == Step::Install) {
            const Paths paths = pathsOf(m_directory, *entry);
            if (!m_writer->rename(paths.staged, paths.target)) {
                (void)failed(*m_writer, paths.target, m_error);
                rollback(journal);
                return false;
            }
            m_logLines.append(step.logLine);
        }
    }
    syncDirectories(*m_writer, m_directory, journal);
    // The set is complete now; what is left behind here is removed by the
    // next open, which finds every file in place.
    QString ignored;
    (void)cleanUp(*m_writer, m_directory, journal, ignored);
    return true;
}

void SaveTransaction::rollback(const SaveJournal &journal)
{
    m_logLines.clear();
    QString error;
    if (!undoInterrupted(m_directory, journal, *m_writer, error)) {
        m_error += QStringLiteral("\nThe steps taken could not be undone (%1); the next open of the directory "
                                  "offers to finish or to undo the save.")
                       .arg(error);
    }
}

void SaveTransaction::removeStaged()
{
    for (const QString &staged : std::as_const(m_stagedPaths)) {
        if (present(staged))
            (void)m_writer->remove(staged);
    }
}

bool SaveTransaction::hasJournal(const QString &directory)
{
    return present(QDir(directory).filePath(SaveJournal::fileName()));
}

std::optional<SaveJournal> SaveTransaction::readJournal(const QString &directory)
{
    const auto text = setfiles::read(QDir(directory).filePath(SaveJournal::fileName()));
    return text ? SaveJournal::parse(*text) : std::nullopt;
}

bool SaveTransaction::everyFileInPlace(const QString &directory, const SaveJournal &journal)
{
    if (journal.mode != SaveJournal::Mode::Save)
        return false;
    return std::all_of(journal.entries.cbegin(), journal.entries.cend(), [&directory](const SaveJournal::Entry &e) {
        const Paths paths = pathsOf(directory, e);
        return e.replaced ? !present(paths.staged) : !present(paths.file);
    });
}

// Takes every step the save had not taken yet. Each step looks at what is
// there, so finishing again after another interruption is safe.
bool SaveTransaction::finishInterrupted(
    const QString &directory, const SaveJournal &journal, FileWriter &writer, QString &error)
{
    if (journal.mode != SaveJournal::Mode::Save) {
        error = QStringLiteral("the save was being undone already");
        return false;
    }
    for (const SaveJournal::Entry &entry : journal.entries) {
        const Paths paths = pathsOf(directory, entry);
        if (entry.replaced ? !present(paths.staged) : !present(paths.file))
            continue;
        if (!paths.parked.isEmpty() && !present(paths.parked) && present(paths.backup)
            && !writer.rename(paths.backup, paths.parked))
            return failed(writer, paths.backup, error);
        if (entry.replaced) {
            if (!paths.backup.isEmpty() && !present(paths.backup)
                && !keepBackup(writer, paths.target, paths.backup, error))
                return false;
            if (!writer.rename(paths.staged, paths.target))
                return failed(writer, paths.target, error);
        } else if (!paths.backup.isEmpty() && !writer.rename(paths.file, paths.backup)) {
            return failed(writer, paths.file, error);
        }
    }
    syncDirectories(writer, directory, journal);
    return cleanUp(writer, directory, journal, error);
}

// Puts back every file as it was before the save, from the backups. The
// journal first records which new files were in place, since the undo
// removes the other new files and a later look could no longer tell.
bool SaveTransaction::undoInterrupted(const QString &directory, SaveJournal journal, FileWriter &writer, QString &error)
{
    if (journal.mode == SaveJournal::Mode::Save) {
        for (SaveJournal::Entry &entry : journal.entries)
            entry.installed = entry.replaced && !present(pathsOf(directory, entry).staged);
        journal.mode = SaveJournal::Mode::Undo;
        if (!writeJournal(writer, directory, journal, error))
            return false;
    }
    for (qsizetype i = journal.entries.size() - 1; i >= 0; --i) {
        const SaveJournal::Entry &entry = journal.entries.at(i);
        const Paths paths = pathsOf(directory, entry);
        if (entry.replaced && entry.installed) {
            if (paths.backup.isEmpty()) {
                if (present(paths.target) && !writer.remove(paths.target))
                    return failed(writer, paths.target, error);
            } else if (backupIsOurs(paths) && !writer.rename(paths.backup, paths.target)) {
                return failed(writer, paths.target, error);
            }
        } else if (entry.replaced) {
            if (present(paths.staged) && !writer.remove(paths.staged))
                return failed(writer, paths.staged, error);
            if (!paths.backup.isEmpty() && paths.parked.isEmpty() && present(paths.backup)
                && !writer.remove(paths.backup))
                return failed(writer, paths.backup, error);
        } else if (!present(paths.file) && backupIsOurs(paths) && !writer.rename(paths.backup, paths.file)) {
            return failed(writer, paths.file, error);
        }
        if (!paths.parked.isEmpty() && present(paths.parked) && !writer.rename(paths.parked, paths.backup))
            return failed(writer, paths.parked, error);
    }
    for (const SaveJournal::Entry &entry : journal.entries) {
        if (!removeLeftovers(writer, pathsOf(directory, entry), error))
            return false;
    }
    syncDirectories(writer, directory, journal);
    return removeJournal(writer, directory, error);
}

} // namespace kestrow
