#include "core/datafiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace kestrow {

namespace {

// Whether the path is the directory or lies below it.
bool isWithin(const QString &path, const QString &directory)
{
    if (path.isEmpty() || directory.isEmpty())
        return false;
    return path == directory || path.startsWith(directory + QLatin1Char('/'));
}

} // namespace

QStringList DataFiles::directories()
{
    return directories(QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString());
}

QStringList DataFiles::directories(const QString &programDirectory)
{
    QStringList result;
    const QString buildTree = QDir::cleanPath(QStringLiteral(KESTROW_BUILD_DIR));
    const QString program = programDirectory.isEmpty() ? QString() : QDir::cleanPath(programDirectory);
    const bool inBuildTree
        = isWithin(program, buildTree) || isWithin(program, QFileInfo(buildTree).canonicalFilePath());
    if (inBuildTree) {
        // A run from the build tree: the files kept with the sources, and
        // those the build makes; nothing installed elsewhere stands in.
        result.append(QStringLiteral(KESTROW_SOURCE_DATA_DIR));
        result.append(QDir(buildTree).filePath(QStringLiteral("data")));
    } else {
        // Relative to the program first: a package installs it under another
        // prefix than the one the build was configured with.
        if (!program.isEmpty())
            result.append(QDir::cleanPath(QDir(program).filePath(QStringLiteral(KESTROW_DATA_DIR_FROM_BIN))));
        result.append(QStringLiteral(KESTROW_DATA_DIR));
    }
    result.append(userDirectory());
    result.removeDuplicates();
    return result;
}

QString DataFiles::userDirectory()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("Varnell/Kestrow"));
}

QString DataFiles::locate(const QString &fileName)
{
    return locate(fileName, directories());
}

QString DataFiles::locate(const QString &fileName, const QStringList &directories)
{
    for (const QString &directory : directories) {
        const QFileInfo file(QDir(directory).filePath(fileName));
        if (file.isFile())
            return file.filePath();
    }
    return {};
}

} // namespace kestrow
