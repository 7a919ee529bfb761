#pragma once

#include "formats/filewriter.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QTemporaryFile;

namespace kestrow {

// Saves several files of one directory as a whole. Every new file is first
// written to a temporary file beside its target; only when all were written
// are the old files moved to their backups and the new ones put in place. A
// failure on the way undoes every step taken, so the directory is left as it
// was.
class SaveTransaction
{
public:
    explicit SaveTransaction(QString directory, FileWriter *writer = nullptr);
    ~SaveTransaction();
    SaveTransaction(const SaveTransaction &) = delete;
    SaveTransaction &operator=(const SaveTransaction &) = delete;

    // Writes the content of a file to its temporary file. False on failure
    // (errorString() says why).
    [[nodiscard]] bool stage(const QString &fileName, const QByteArray &content);

    // Plans the steps, in the order they are to happen: the backup of a file
    // (X to X_org the first time, X_bak afterwards) and the placing of a
    // staged file, with the log line each gives when it worked.
    struct LogLine
    {
        QString text; // an English message with "%" placeholders
        QStringList values;
    };

    void planBackup(const QString &fileName);
    void planInstall(const QString &fileName, const LogLine &logLine);

    // Carries the plan out. On failure every step is undone and false returned.
    // The log lines of the steps that happened are in logLines() on success.
    [[nodiscard]] bool commit();

    [[nodiscard]] const QList<LogLine> &logLines() const { return m_logLines; }
    [[nodiscard]] const QString &errorString() const { return m_error; }

private:
    struct Step
    {
        enum Kind { Backup, Install } kind;
        QString fileName;
        LogLine logLine;
    };
    struct Done
    {
        QString from;
        QString to;
    };

    [[nodiscard]] QString path(const QString &fileName) const;
    [[nodiscard]] bool move(const QString &from, const QString &to);
    [[nodiscard]] QString parkingName(const QString &fileName) const;
    void backup(const QString &fileName);
    void rollback();
    void finish();

    QString m_directory;
    FileWriter m_defaultWriter;
    FileWriter *m_writer;
    std::vector<std::unique_ptr<QTemporaryFile>> m_staged;
    QStringList m_stagedNames;
    QList<Step> m_plan;
    QList<Done> m_done;
    QStringList m_parked;
    QList<LogLine> m_logLines;
    QString m_error;
};

} // namespace kestrow
