#pragma once

#include <QByteArray>
#include <QFileDevice>

namespace kestrow {

// Puts the content of a file on disk. The save goes through it so that a
// test can stand in a device that fails part-way.
class FileWriter
{
public:
    virtual ~FileWriter() = default;
    // Writes the whole content and flushes; false on any failure.
    [[nodiscard]] virtual bool write(QFileDevice &file, const QByteArray &content)
    {
        return file.write(content) == content.size() && file.flush();
    }
};

} // namespace kestrow
