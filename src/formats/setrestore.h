#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace kestrow {

class Context;
class FileSet;
class FileWriter;

// Puts files of a set directory back to their last backup ("_bak") or
// their original ("_org"). The restore is a save of the old content
// through SaveTransaction: every file is at every moment there with its
// current or its restored content, an interrupted restore is finished or
// undone at the next open, and the version a file had before is kept as a
// save keeps it (as its last backup, or as its original when it has none),
// so that a restore can be taken back by another.
class SetRestore
{
public:
    enum class Source { Backup, Original };

    [[nodiscard]] static QString suffix(Source source);

    // The files of the loaded set that can have backups, in the order the
    // file list shows them: the fixed names of both generations (with
    // lamedb5, the parental and stream relay lists and the terrestrial and
    // cable files when they or a backup of them are there), then the TV user
    // bouquets' files in tree order, the Radio index, the Radio user
    // bouquets' files and the files the bouquets point to. Names that are
    // not plain file names are left out.
    [[nodiscard]] static QStringList fileNames(const FileSet &set);

    // Restores the named files of the directory that have the source (from
    // a backup only files that exist); names without it are passed over. A
    // backup must be a plain file of the directory; a file of the set that
    // is a link is written through only when it is one of `links`, the links
    // the set found when it was read (see SaveTransaction::followLinks).
    // False, with an error logged and shown, when nothing could be restored;
    // then no file changed. `restored` lists the files put back.
    [[nodiscard]] static bool restore(const Context &context, const QString &directory, const QStringList &names,
        Source source, const QHash<QString, QString> &links, QStringList *restored = nullptr,
        FileWriter *writer = nullptr);
};

} // namespace kestrow
