#pragma once

#include "formats/setreadjob.h"

#include <QString>

namespace kestrow {

class Context;
class FileSet;
class Settings;

// Opening a set: asks about unsaved changes and for the directory, reads the
// files of the set off the GUI thread into a document of their own and takes
// it in whole, and reports what was rejected. An open that is refused, fails
// or is cancelled leaves the loaded set as it was.
class FileSetLoader
{
public:
    using Errors = SetReadJob::Errors;

    // Opens the set in a directory the user chooses, starting at the one
    // used last. False when nothing was opened.
    static bool openChosen(const Context &context, FileSet &set, Settings &settings, Errors *errors = nullptr);
    // Opens the set in a directory. False when nothing was opened.
    static bool open(
        const Context &context, FileSet &set, Settings &settings, const QString &directory, Errors *errors = nullptr);

    // Reads the set of a directory without questions; the caller has checked
    // the directory. False when the services file is unusable.
    static bool load(const Context &context, FileSet &set, const QString &directory, Errors *errors = nullptr);

    // Saves unsaved changes first when the user wants; false when the open must not go on.
    static bool mayReplace(const Context &context, FileSet &set, Settings &settings);
    // Opens the set in a directory once mayReplace() allowed it.
    static bool openDirectory(
        const Context &context, FileSet &set, Settings &settings, const QString &chosen, Errors *errors = nullptr);

private:
    static bool read(const Context &context, FileSet &set, SetDirectory files, int version, Errors *errors);
};

} // namespace kestrow
