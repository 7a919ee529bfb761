#pragma once

#include <QByteArray>
#include <QFile>
#include <QFileDevice>
#include <QString>
#include <QStringList>

namespace kestrow {

// Puts files on disk. The save makes every change to a directory through
// it, so that a test can count the flushes and stand in a disk that fails
// or stops (as in a crash) at any step.
class FileWriter
{
public:
    virtual ~FileWriter() = default;
    // Opens a new file for writing under a name nothing else may hold: an
    // entry of that name (a file, or a link put there) is removed first, and
    // the file is created only if the name is free then, never through a link.
    [[nodiscard]] bool create(QFile &file, const QString &path);
    // Writes the whole content and flushes it to the operating system.
    [[nodiscard]] virtual bool write(QFileDevice &file, const QByteArray &content);
    // Flushes a written file to the disk itself, so that it survives a crash
    // or a power cut (fsync).
    [[nodiscard]] virtual bool sync(QFileDevice &file);
    // Flushes written and closed files to the disk itself, side by side: the
    // disk takes flushes that wait together in one go, where one after the
    // other each waits for its own (a set has hundreds of files). On failure
    // failedPath names a file that could not be flushed.
    [[nodiscard]] virtual bool syncFiles(const QStringList &paths, QString &failedPath);
    // Flushes the entries of a directory (the renames made in it) to disk.
    [[nodiscard]] virtual bool syncDirectory(const QString &directory);
    // Renames a file, replacing a file of the new name in one step: there
    // is no moment without a file of that name.
    [[nodiscard]] virtual bool rename(const QString &from, const QString &to);
    // Gives an existing file a second name (a hard link); fails where the
    // file system has none, or across file systems.
    [[nodiscard]] virtual bool link(const QString &existing, const QString &newName);
    [[nodiscard]] virtual bool remove(const QString &path);

    // Why the last call failed, in the operating system's words ("No space
    // left on device" for a full disk).
    [[nodiscard]] const QString &errorString() const { return m_error; }

protected:
    void setError(const QString &text) { m_error = text; }

private:
    QString m_error;
};

} // namespace kestrow
