#pragma once

#include "formats/directorylock.h"
#include "formats/filewriter.h"
#include "formats/savejournal.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace kestrow {

// Saves several files of one directory as a whole, so that at every moment
// each file of the set is there with its old or its new content:
// 1. every new file is written beside the file it replaces, and all of them
//    are flushed to disk together; a failure here ends the save before
//    anything changed;
// 2. a journal naming every step is written (see SaveJournal);
// 3. each old file gets its backup as a second name (a hard link, or a
//    copy), an older "_bak" is kept aside, and the new file is renamed over
//    the old one, which replaces it in one step;
// 4. the directory is flushed, the older backups and the journal removed.
// A failure in step 3 undoes every step taken. A set file that is a link is
// written through to the file it points to, beside that file; no other link
// is ever followed: new files are created only where no name was, and each
// step checks right before it that the names it touches are still what
// they were. One save at a time changes a directory (see DirectoryLock).
class SaveTransaction
{
public:
    explicit SaveTransaction(QString directory, FileWriter *writer = nullptr);
    ~SaveTransaction();
    SaveTransaction(const SaveTransaction &) = delete;
    SaveTransaction &operator=(const SaveTransaction &) = delete;

    // The set files that may be links, each with the file it must point to:
    // those the set found when it was read. A set file that is any other
    // link is not written through; its stage fails.
    void followLinks(const QHash<QString, QString> &links) { m_followed = links; }

    // Writes the content of a file beside it (the commit flushes it to disk).
    // False on failure (errorString() says why). A file that is a link to nothing is
    // left alone and listed in skippedLinks().
    [[nodiscard]] bool stage(const QString &fileName, const QByteArray &content);

    // Plans the steps, in the order they are to happen: the backup of a file
    // (X to X_org the first time, X_bak afterwards; a file without a new
    // version moves to its backup) and the placing of a staged file, with
    // the log line each gives when it worked.
    struct LogLine
    {
        QString text; // an English message with "%" placeholders
        QStringList values;
    };

    void planBackup(const QString &fileName);
    void planInstall(const QString &fileName, const LogLine &logLine);
    // Like planInstall, but the file's backup gives no log lines of its own:
    // the name it was kept under, when it was kept, ends the values of the
    // install's line, so that one line tells what became of the file.
    void planInstallNamingBackup(const QString &fileName, const LogLine &logLine);

    // Carries the plan out. On failure every step is undone and false
    // returned; when even that fails, the journal stays for the next open.
    // The log lines of the steps that happened are in logLines() on success.
    [[nodiscard]] bool commit();

    [[nodiscard]] const QList<LogLine> &logLines() const { return m_logLines; }
    [[nodiscard]] const QString &errorString() const { return m_error; }
    // Set files that are links to a file that does not exist: name, target.
    [[nodiscard]] const QList<std::pair<QString, QString>> &skippedLinks() const { return m_skippedLinks; }

    // An interrupted save of a directory, found by its journal: is there
    // one, does it check out, had it placed every new file already, and
    // finishing or undoing it; these two leave the directory without
    // journal when they succeed. They act only on plain files of the
    // directory, and the caller holds the directory's lock.
    [[nodiscard]] static bool hasJournal(const QString &directory);
    // Nothing when there is no journal or it cannot be read.
    [[nodiscard]] static std::optional<SaveJournal> readJournal(const QString &directory);
    // Whether the journal names only files a save writes, and every name it
    // stands for is a plain file or no file; the error names the first that
    // is not (another file, a link, a directory).
    [[nodiscard]] static bool checkJournal(const QString &directory, const SaveJournal &journal, QString &error);
    [[nodiscard]] static bool everyFileInPlace(const QString &directory, const SaveJournal &journal);
    [[nodiscard]] static bool finishInterrupted(
        const QString &directory, const SaveJournal &journal, FileWriter &writer, QString &error);
    [[nodiscard]] static bool undoInterrupted(
        const QString &directory, const SaveJournal &journal, FileWriter &writer, QString &error);

private:
    struct Step
    {
        enum Kind { Backup, Install } kind;
        QString fileName;
        LogLine logLine;
        bool namesBackup = false;
    };

    [[nodiscard]] QString path(const QString &fileName) const;
    [[nodiscard]] bool fail(const QString &path, const QString &what);
    [[nodiscard]] bool begin();
    void removeStaleFiles();
    [[nodiscard]] bool isSkipped(const QString &fileName) const;
    [[nodiscard]] std::optional<SaveJournal> plannedJournal();
    [[nodiscard]] bool backup(const SaveJournal::Entry &entry, bool logged);
    void rollback(const SaveJournal &journal);
    void removeStaged();

    QString m_directory;
    DirectoryLock m_lock;
    bool m_begun = false;
    FileWriter m_defaultWriter;
    FileWriter *m_writer;
    // The set files that are links, each with the file it pointed to when
    // it was staged: the only links the save follows.
    QHash<QString, QString> m_links;
    QHash<QString, QString> m_followed;
    // The files staged, each with the new file written for it, and those new
    // files in the order they were written.
    QHash<QString, QString> m_stagedNames;
    QStringList m_stagedPaths;
    QList<Step> m_plan;
    QList<LogLine> m_logLines;
    QList<std::pair<QString, QString>> m_skippedLinks;
    QString m_error;
};

} // namespace kestrow
