#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>

namespace kestrow {

class FileSet;
class ServiceTable;

// The services database of a set (`services` or `lamedb`): its transponders
// and services.
class ServicesFile
{
public:
    // Reads the file into the services (or cdsServComp for a comparison), transponders()
    // and positions(). Returns the number of faulty blocks, or -1 when the file
    // cannot be used (after an error box).
    [[nodiscard]] static int read(FileSet &set, const QString &path, bool comparison);
    [[nodiscard]] static int readData(FileSet &set, QByteArrayView data, const QString &path, bool comparison);

    // The file content: the services and the transponders they use. The
    // caller writes it and logs the save. droppedTransponders receives how
    // many transponders of the set no service uses (they are left out).
    [[nodiscard]] static QByteArray write(
        const FileSet &set, const QDateTime &when, int *droppedTransponders = nullptr);
};

} // namespace kestrow
