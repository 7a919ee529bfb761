#include "formats/setrestore.h"

#include "core/context.h"
#include "core/fileset.h"
#include "core/ui.h"
#include "formats/savetransaction.h"
#include "formats/setfiles.h"

#include <QDir>
#include <QFileInfo>

namespace kestrow {

namespace {

// Bouquet file names come from the set's index files: only a plain name
// of the directory may be touched.
bool isPlainName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

void appendBouquetFiles(const FileSet &set, Section section, QStringList &names)
{
    const BouquetSection *bouquets = set.tree().section(section);
    if (!bouquets)
        return;
    for (const BouquetNode &node : bouquets->children) {
        if (isPlainName(node.data.fileName) && !names.contains(node.data.fileName))
            names.append(node.data.fileName);
    }
}

// A file of today's sets is listed when it, or a backup of it, is there.
void appendPresent(const QDir &dir, const QStringList &candidates, QStringList &names)
{
    for (const QString &name : candidates) {
        const bool present = QFileInfo::exists(dir.filePath(name))
            || QFileInfo::exists(dir.filePath(name + SetRestore::suffix(SetRestore::Source::Backup)))
            || QFileInfo::exists(dir.filePath(name + SetRestore::suffix(SetRestore::Source::Original)));
        if (present && !names.contains(name))
            names.append(name);
    }
}

} // namespace

QString SetRestore::suffix(Source source)
{
    return source == Source::Backup ? QStringLiteral("_bak") : QStringLiteral("_org");
}

QStringList SetRestore::fileNames(const FileSet &set)
{
    QStringList names {QStringLiteral("services"), QStringLiteral("services.locked"), QStringLiteral("bouquets"),
        QStringLiteral("satellites.xml"), QStringLiteral("userbouquets.tv.epl"), QStringLiteral("lamedb")};
    const QDir dir(set.info().directory);
    if (!set.info().directory.isEmpty()) {
        appendPresent(dir,
            {QStringLiteral("lamedb5"), QStringLiteral("blacklist"), QStringLiteral("whitelist"),
                QStringLiteral("whitelist_streamrelay"), QStringLiteral("terrestrial.xml"),
                QStringLiteral("cables.xml")},
            names);
    }
    names << QStringLiteral("bouquets.tv") << QStringLiteral("bouquets.radio");
    appendBouquetFiles(set, Section::Tv, names);
    names.append(QStringLiteral("userbouquets.radio.epl"));
    appendBouquetFiles(set, Section::Radio, names);
    // Sub-bouquets and alternatives lists the bouquets point to.
    for (const LinkedBouquetFile &linked : set.linkedBouquetFiles()) {
        if (isPlainName(linked.fileName) && !names.contains(linked.fileName))
            names.append(linked.fileName);
    }
    return names;
}

bool SetRestore::restore(const Context &context, const QString &directory, const QStringList &names, Source source,
    const QHash<QString, QString> &links, QStringList *restored, FileWriter *writer)
{
    const QDir dir(directory);
    const QString shown = QDir::toNativeSeparators(directory);
    SaveTransaction save(directory, writer);
    save.followLinks(links);
    QStringList planned;
    for (const QString &name : names) {
        if (!isPlainName(name) || planned.contains(name))
            continue;
        const QString from = dir.filePath(name + suffix(source));
        const QString to = dir.filePath(name);
        // A backup stands for the file as it was: without a current file there is nothing to go back from.
        const QFileInfo backup(from);
        if (!backup.exists() && !backup.isSymLink())
            continue;
        if (source == Source::Backup && !QFileInfo(to).isFile())
            continue;
        // Only a plain file of the directory is a backup: a link would bring
        // a file from elsewhere into the set (and a send to the receiver).
        QString error;
        std::optional<QByteArray> content;
        if (backup.isFile() && !backup.isSymLink())
            content = setfiles::read(from, &error);
        else
            error = QStringLiteral("%1 is not a plain file of the set").arg(QDir::toNativeSeparators(from));
        if (!content || !save.stage(name, *content)) {
            const QString why = content ? save.errorString() : error;
            context.logMsg(LogSeverity::Error, QStringLiteral("Error copying % to %"),
                {QDir::toNativeSeparators(from), QDir::toNativeSeparators(to)});
            context.writeLog(LogSeverity::Error, why);
            context.ui().error(context.msg(QStringLiteral("Error copying % to %"),
                                   {QDir::toNativeSeparators(from), QDir::toNativeSeparators(to)})
                + QStringLiteral("\n\n") + why);
            return false;
        }
        // One line per file; the name the replaced version is kept under is
        // known only when the files are put in place.
        const QString backupName = name + suffix(source);
        if (QFileInfo(to).isFile()) {
            save.planInstallNamingBackup(
                name, {QStringLiteral("% restored from %; the version it replaced is now %"), {name, backupName}});
        } else {
            save.planInstall(name, {QStringLiteral("% restored from %"), {name, backupName}});
        }
        planned.append(name);
    }
    if (!save.commit()) {
        context.logMsg(LogSeverity::Error, QStringLiteral("Files not restored in %: %"), {shown, save.errorString()});
        context.ui().error(context.msg(SaveTransaction::hasJournal(directory)
                ? QStringLiteral("The files could not be restored in %.~~%~~Open the set again to finish the "
                                 "restore or to go back to the files as they were.")
                : QStringLiteral("The files could not be restored in %.~~%~~No file of the set was changed."),
            {shown, save.errorString()}));
        return false;
    }
    for (const SaveTransaction::LogLine &line : save.logLines())
        context.logMsg(LogSeverity::Info, line.text, line.values);
    if (restored)
        *restored = planned;
    return true;
}

} // namespace kestrow
