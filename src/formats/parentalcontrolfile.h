#pragma once

#include "core/lockentry.h"
#include "core/section.h"
#include "formats/readresult.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace kestrow {

class Context;
class FileSet;
class SetDirectory;
struct BouquetNodeData;
struct ProgramOptions;

// The receiver's parental-control list: `services.locked` (version 2),
// `blacklist` or `whitelist` (version 3). Locks of loaded services become
// their lock flag; every other line is kept in the set's kept locks (the bouquet
// readers take the bouquet locks from there).
class ParentalControlFile
{
public:
    // The file of the set's version and parental-control mode.
    [[nodiscard]] static QString fileName(const FileSet &set);

    // Chooses blacklist or whitelist by the directory's `settings` file, then
    // reads the list. A missing file gives no locks. Gives the number of
    // rejected lines.
    [[nodiscard]] static ReadResult read(const Context &context, FileSet &set, const SetDirectory &directory);
    // Reads the lines of a list already in memory; the label names it in the log.
    [[nodiscard]] static ReadResult readData(
        const Context &context, FileSet &set, QByteArrayView data, const QString &sourceLabel);

    // The whole file content with LF line ends. The caller writes it and
    // logs the save.
    [[nodiscard]] static QByteArray write(const FileSet &set, const ProgramOptions &options);

    // The kept line that reading back the line a save writes for a locked
    // bouquet gives: a provider bouquet of section Section::Provider, a user bouquet of
    // any other section.
    [[nodiscard]] static LockEntry bouquetLock(
        const ProgramOptions &options, Section section, const BouquetNodeData &bouquet);
};

} // namespace kestrow
