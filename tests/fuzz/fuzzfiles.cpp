/*
 * Helpers shared by the fuzzers. They turn one fuzz input into several files on disk, and they
 * hand out scratch directories by name under one temporary root that lives as long as the process.
 * They also supply a fixed services database and a fixed write time, so what the writers produce
 * depends only on the input. writeFiles clears its directory first, so files from an earlier input
 * never mix into the next run.
 */
#include "fuzzfiles.h"

#include "formats/setfiles.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <memory>

namespace kestrow::fuzz {

QStringList writeFiles(const QString &directory, QByteArrayView input)
{
    clearDirectory(directory);
    QStringList names;
    while (!input.isEmpty()) {
        // A name with no NUL after it has no content, so the rest is dropped: "a\0xy\0b" writes a
        // with "xy" and stops at b.
        const qsizetype nameEnd = input.indexOf('\0');
        if (nameEnd < 0)
            break;
        const QString name = QString::fromUtf8(input.first(nameEnd));
        input = input.sliced(nameEnd + 1);
        // The last content may run to the end of the input without a closing NUL; qMin below then
        // keeps the slice inside the input.
        qsizetype contentEnd = input.indexOf('\0');
        if (contentEnd < 0)
            contentEnd = input.size();
        const QByteArrayView content = input.first(contentEnd);
        input = input.sliced(qMin(contentEnd + 1, input.size()));
        // A skipped name still uses up its content, and on a repeated name the first one wins.
        if (!setfiles::isBareFileName(name) || names.contains(name))
            continue;
        QFile file(QDir(directory).filePath(name));
        // A name is listed only when all of its content was written.
        if (file.open(QIODevice::WriteOnly) && file.write(content.data(), content.size()) == content.size())
            names.append(name);
    }
    return names;
}

void clearDirectory(const QString &directory)
{
    QDir dir(directory);
    // Hidden and System are included so dot-files left by an earlier input are removed too.
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        dir.remove(name);
}

const QString &scratchDirectory(const QString &name)
{
    // The QTemporaryDir deletes the root and everything under it when the process ends; the hash
    // makes each name's directory only once.
    static QTemporaryDir root;
    static QHash<QString, QString> made;
    auto it = made.find(name);
    if (it == made.end()) {
        QDir(root.path()).mkdir(name);
        it = made.insert(name, QDir(root.path()).filePath(name));
    }
    return *it;
}

QByteArray smallServices(int version)
{
    QByteArray data = "eDVB services /3/\ntransponders\n"
                      "00c00000:0437:0001\n\ts 11778000:27500000:1:2:192:2:0\n/\n"
                      "ffff0000:0001:0002\n\tc 346000:6900000:0:5:0:0:0\n/\n"
                      "end\nservices\n"
                      "6d66:00c00000:0437:0001:1:0\nORF1\np:ORF,c:000065\n"
                      "6d67:00c00000:0437:0001:2:0\nOE1\np:ORF\n"
                      "0001:ffff0000:0001:0002:1:0\nKabel\np:Net\n"
                      "end\n";
    // Only the header marker changes between versions; the transponder and service lines stay the
    // same.
    if (version == 2)
        data.replace("/3/", "/2/");
    return data;
}

QDateTime writtenAt()
{
    // A fixed time keeps the writers' output independent of the clock.
    return QDateTime(QDate(2024, 3, 1), QTime(12, 0));
}

} // namespace kestrow::fuzz
