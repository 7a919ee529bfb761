#pragma once

#include <QString>
#include <QStringList>

namespace kestrow {

class Context;
class FileSet;
class FileWriter;
class Settings;

// Saving a set: every file of the set is written, old files kept as
// backups, and nothing changes on disk when any file cannot be written.
class FileSetSaver
{
public:
    // Saves into SetDirectory (Save as when there is none). False when
    // nothing was saved; the set then keeps its unsaved state.
    static bool Save(const Context &context, FileSet &set, Settings &settings, FileWriter *writer = nullptr);
    // Asks for a directory and saves there.
    static bool SaveAs(const Context &context, FileSet &set, Settings &settings, FileWriter *writer = nullptr);
    // The next save writes the other version.
    static void SwitchVersion(const Context &context, FileSet &set);

private:
    // Saves into SetDirectory; Save as takes the files of the directory the
    // set came from that it does not edit along (`takenAlong`, their
    // paths), inside the same transaction, and with `linkedFiles` the
    // sub-bouquet and alternatives files the set keeps whole.
    static bool saveSet(
        const Context &context, FileSet &set, FileWriter *writer, const QStringList &takenAlong, bool linkedFiles);
};

} // namespace kestrow
