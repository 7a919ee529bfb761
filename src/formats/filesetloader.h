#pragma once

#include <QString>

namespace kestrow {

class FileSet;
class Settings;

// Opening a set: asks about unsaved changes and for the directory, reads the
// files of the set in their order and reports what was rejected.
class FileSetLoader
{
public:
    // Opens the set in a directory the user chooses, or in SetDirectory when
    // OpenWithoutDialog is set. False when nothing was opened.
    static bool Open(FileSet &set, Settings &settings);

    // Reads the set of a directory into the document without questions;
    // the caller has checked the directory. False when the services file is unusable.
    static bool load(FileSet &set, Settings &settings, const QString &directory);
};

} // namespace kestrow
