#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QString>

namespace kestrow {

class FileSet;

// `satellites.xml`, read and written line by line: the receiver writes one
// element per line, and the program keeps the header (XML declaration and
// comments) as it was apart from its own comment line.
class SatellitesFile
{
public:
    // Gives the positions of cdsPos the satellite names of the file, adding
    // positions the services do not use. The file's last line (normally
    // "</satellites>") is not looked at.
    static void takePositions(FileSet &set, const QString &path);
    static void takePositionsData(FileSet &set, QByteArrayView data);

    // Empties and fills cdsSatXML and the kept header. Returns the number of
    // transponder lines skipped as invalid; duplicates are logged, not counted.
    [[nodiscard]] static int readTransponders(FileSet &set, const QString &path, QList<QByteArray> &header);
    [[nodiscard]] static int readTransponderData(FileSet &set, QByteArrayView data, QList<QByteArray> &header);

    // The file content for cdsSatXML in its active ordering, LF line ends.
    // Puts the program's dated comment line into the header first, so a
    // later save replaces it instead of adding another.
    [[nodiscard]] static QByteArray write(const FileSet &set, QList<QByteArray> &header, const QDateTime &when);

    // Moves the current satellites.xml of the directory to satellites.xml_org
    // the first time and to satellites.xml_bak afterwards, with log lines.
    // Returns whether it was moved; a failed move is not logged.
    static bool rotateBackups(const FileSet &set, const QString &directory);
};

} // namespace kestrow
