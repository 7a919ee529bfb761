#include "core/datafiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace kestrow {

QStringList DataFiles::directories()
{
    QStringList result;
    // Relative to the program first: a package installs it under another
    // prefix than the one the build was configured with.
    if (QCoreApplication::instance())
        result.append(QDir::cleanPath(
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(KESTROW_DATA_DIR_FROM_BIN))));
    result.append(QStringLiteral(KESTROW_DATA_DIR));
    result.append(userDirectory());
    // A run from the build tree: the files kept with the sources, and those
    // the build makes.
    result.append(QStringLiteral(KESTROW_SOURCE_DATA_DIR));
    result.append(QStringLiteral(KESTROW_BUILD_DATA_DIR));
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
