#pragma once

#include <QString>

namespace kestrow {

class FileSet;
class Settings;
class SetDirectory;

// Opening a set: asks about unsaved changes and for the directory, reads the
// files of the set in their order and reports what was rejected.
class FileSetLoader
{
public:
    // What an open found wrong, file by file.
    struct Errors
    {
        int services = 0;
        int bouquets = 0;
        int tv = 0;
        int radio = 0;

        [[nodiscard]] bool any() const { return services != 0 || bouquets != 0 || tv != 0 || radio != 0; }
    };

    // Opens the set in a directory the user chooses, or in SetDirectory when
    // OpenWithoutDialog is set. False when nothing was opened.
    static bool Open(FileSet &set, Settings &settings, Errors *errors = nullptr);

    // Reads the set of a directory into the document without questions;
    // the caller has checked the directory. False when the services file is unusable.
    static bool load(FileSet &set, const QString &directory, Errors *errors = nullptr);

private:
    static bool load(FileSet &set, const SetDirectory &files, Errors *errors);
};

} // namespace kestrow
