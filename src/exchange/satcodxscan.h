#pragma once

#include "exchange/satcodxfilerow.h"

#include <QFileInfo>
#include <QString>

#include <vector>

namespace kestrow {

class Context;
class SatcoDXTranslationTable;

// Describes the files of a SatcoDX directory for the choice of what to import.
class SatcoDXScan
{
public:
    // A row for every file of the directory, in the order the file system
    // lists them; subdirectories and links are left out, so that nothing
    // outside the chosen directory is read.
    [[nodiscard]] static std::vector<SatcoDXFileRow> scanDirectory(
        const Context &context, const QString &directory, const SatcoDXTranslationTable &table);
    [[nodiscard]] static SatcoDXFileRow describe(
        const Context &context, const QFileInfo &file, const SatcoDXTranslationTable &table);
};

} // namespace kestrow
