#pragma once

#include <QByteArray>
#include <QFile>
#include <QFileDevice>
#include <QString>

namespace kestrow {

// Puts files on disk. The save goes through it so that a test can stand in
// a device that fails part-way or a file that cannot be renamed.
class FileWriter
{
public:
    virtual ~FileWriter() = default;
    // Writes the whole content and flushes; false on any failure.
    [[nodiscard]] virtual bool write(QFileDevice &file, const QByteArray &content)
    {
        return file.write(content) == content.size() && file.flush();
    }
    // Renames a file; false when it could not be done.
    [[nodiscard]] virtual bool rename(const QString &from, const QString &to) { return QFile::rename(from, to); }
};

} // namespace kestrow
