/*
 * Helpers shared by the tests: they read a TestSet's log, find the corpus of real sets, and read
 * and write files. filesOf reads a folder through readFile and withoutDateLines, so saved sets can
 * be compared byte for byte without the signature line.
 */
#include "support/testset.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace kestrow::test {

QStringList TestSet::logLines() const
{
    QStringList lines;
    for (const LogEntry &entry : log.entries())
        lines.append(severityText(entry.severity) + QLatin1Char(' ') + entry.text);
    return lines;
}

bool TestSet::logContains(const QString &text) const
{
    for (const LogEntry &entry : log.entries()) {
        if (entry.text.contains(text))
            return true;
    }
    return false;
}

QString corpusDir()
{
    const QString dir = qEnvironmentVariable("KESTROW_CORPUS");
    // An unset variable and a path that is not a folder both give an empty string, and corpusSets
    // then finds no sets.
    return QFileInfo(dir).isDir() ? dir : QString();
}

QStringList corpusSets()
{
    QStringList sets;
    const QString root = corpusDir();
    if (root.isEmpty())
        return sets;
    const QDir dir(root);
    for (const QString &name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        // Only folders starting with e1- or e2- count, in the name order entryList gives.
        if (name.startsWith(QLatin1String("e1-")) || name.startsWith(QLatin1String("e2-")))
            sets.append(dir.filePath(name));
    }
    return sets;
}

void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // The ASSERT_ macros return from this void function, so a failed open also skips the write.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(content), content.size());
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, just like an empty file.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QMap<QString, QByteArray> filesOf(const QString &directory)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(directory, QDir::Files);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QFileInfo(path).fileName(), withoutDateLines(readFile(path)));
    }
    return files;
}

QByteArray withoutDateLines(const QByteArray &text)
{
    QByteArray out;
    for (const QByteArray &line : text.split('\n')) {
        // Each kept line gets its newline back, so text that did not end in one gains one.
        if (!line.contains("Edited with Varnell's Kestrow 3"))
            out += line + '\n';
    }
    return out;
}

} // namespace kestrow::test
