#pragma once

#include "core/section.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace kestrow {

// The user bouquet files ("*.tv", "*.radio") of a directory as the import
// lists them: only plain files directly in it, never a link.
class UserBouquetListing
{
public:
    struct Row
    {
        QString fileName;
        // The bouquet's name, or the reason the file cannot be imported.
        QString bouquetName;
        // Tv or Radio; nothing for a file that cannot be imported.
        std::optional<Section> section;
        QDateTime modified;
        qint64 size = 0;
        bool openError = false;
    };

    // The rows of a directory in file-name order.
    [[nodiscard]] static QList<Row> read(const QString &directory);
    // The row of one name; nothing when the name is no plain file directly
    // in the directory (a path, "..", a link or a missing file).
    [[nodiscard]] static std::optional<Row> readFile(const QString &directory, const QString &fileName);
    // The path of a file that may be imported from the directory; empty when
    // the name leads anywhere else.
    [[nodiscard]] static QString pathOf(const QString &directory, const QString &fileName);
    // The section a file's name gives it: Tv for ".tv", Radio for ".radio".
    [[nodiscard]] static std::optional<Section> sectionOfName(const QString &fileName);
};

} // namespace kestrow
