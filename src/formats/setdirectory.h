#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace kestrow {

// The files of a set directory, listed once. An open looks up hundreds of
// names (every bouquet file an index names, some in another case than on
// disk); asking the file system for each, and listing the whole directory
// for each name not found as written, cost more than reading the files.
// Names are found as written first, then in any case.
class SetDirectory
{
public:
    explicit SetDirectory(const QString &directory);

    [[nodiscard]] const QString &directory() const { return m_directory; }
    // The path of a file of the directory: the exact name when it exists,
    // otherwise a file whose name differs only in case, otherwise the exact name.
    [[nodiscard]] QString path(const QString &fileName) const;
    // Whether the name (as written or in another case) is a file.
    [[nodiscard]] bool exists(const QString &fileName) const;
    // The names of the files (not directories, nor links to nothing), in name order.
    [[nodiscard]] const QStringList &fileNames() const { return m_fileNames; }
    // The whole file of that name, or nothing when it is none or cannot be read.
    [[nodiscard]] std::optional<QByteArray> read(const QString &fileName) const;
    // The entries that are links to a file, each with the file it points to.
    [[nodiscard]] const QHash<QString, QString> &links() const { return m_links; }

private:
    struct Entry
    {
        QString name;
        bool isFile = false;
    };

    // The entry a name stands for, or null when it names none.
    [[nodiscard]] const Entry *find(const QString &fileName) const;

    QString m_directory;
    // Every entry that exists by its exact name, directories included: a
    // directory of the asked name hides a file in another case.
    QHash<QString, Entry> m_exact;
    // The first non-directory entry, in name order, of each case-folded name.
    QHash<QString, Entry> m_folded;
    QStringList m_fileNames;
    QHash<QString, QString> m_links;
};

} // namespace kestrow
