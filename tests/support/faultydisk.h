#pragma once

#include "formats/filewriter.h"

#include <QString>
#include <QStringList>

namespace kestrow::test {

// A disk that fails one step of the save and works again after it, or that
// stops for good at that step, as a crash or a power cut does.
struct FaultyDisk : kestrow::FileWriter
{
    int failAt = 0;
    bool stop = false;
    // Without them, as on FAT, every backup is a copy.
    bool hardLinks = true;
    int steps = 0;

    bool step()
    {
        ++steps;
        if (steps == failAt || (stop && steps > failAt)) {
            setError(QStringLiteral("Input/output error"));
            return false;
        }
        return true;
    }
    bool write(QFileDevice &file, const QByteArray &content) override
    {
        return step() && FileWriter::write(file, content);
    }
    bool sync(QFileDevice &file) override { return step() && FileWriter::sync(file); }
    bool syncFiles(const QStringList &paths, QString &failedPath) override
    {
        return step() && FileWriter::syncFiles(paths, failedPath);
    }
    bool syncDirectory(const QString &directory) override { return step() && FileWriter::syncDirectory(directory); }
    bool rename(const QString &from, const QString &to) override { return step() && FileWriter::rename(from, to); }
    bool link(const QString &existing, const QString &newName) override
    {
        if (!hardLinks) {
            setError(QStringLiteral("Operation not permitted"));
            return false;
        }
        return step() && FileWriter::link(existing, newName);
    }
    bool remove(const QString &path) override { return step() && FileWriter::remove(path); }
};

} // namespace kestrow::test
