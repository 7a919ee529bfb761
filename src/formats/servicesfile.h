#pragma once

#include "formats/readresult.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>

namespace kestrow {

class Context;
class FileSet;
class ServiceTable;

// The services database of a set (`services` or `lamedb`): its transponders
// and services.
class ServicesFile
{
public:
    // Reads the file into the services, transponders() and positions() of
    // the set; a comparison or an import reads into a document of its own. Gives the number of faulty blocks, or the
    // error box text when the file cannot be used (the caller shows it).
    [[nodiscard]] static ReadResult read(const Context &context, FileSet &set, const QString &path);
    [[nodiscard]] static ReadResult readData(
        const Context &context, FileSet &set, QByteArrayView data, const QString &path);

    // The file content: the services and the transponders they use. The
    // caller writes it and logs the save. droppedTransponders receives how
    // many transponders of the set no service uses (they are left out);
    // lamedb5 receives the content of that file for the same records,
    // written in the same pass.
    [[nodiscard]] static QByteArray write(
        const FileSet &set, const QDateTime &when, int *droppedTransponders = nullptr, QByteArray *lamedb5 = nullptr);
};

} // namespace kestrow
