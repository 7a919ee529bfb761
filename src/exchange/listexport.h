#pragma once

#include <QString>

namespace kestrow {

class Context;
class FileSet;

// Writes the set's services, or the entries of all its bouquets, as lists a
// spreadsheet opens. The set is not changed.
class ListExport
{
public:
    // Asks for the file (proposing the list's usual name in the set's
    // directory), writes it and says where; false when cancelled or failed.
    static bool exportServices(const Context &context, const FileSet &set);
    static bool exportBouquets(const Context &context, const FileSet &set);

    // Write to a chosen file; a failure is shown as an error.
    static bool writeServices(const Context &context, const FileSet &set, const QString &path);
    static bool writeBouquets(const Context &context, const FileSet &set, const QString &path);
};

} // namespace kestrow
