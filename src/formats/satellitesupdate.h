#pragma once

#include "core/satellitetransponder.h"
#include "core/table.h"

#include <QByteArray>
#include <QList>

#include <optional>

namespace kestrow {

class Context;
class FileSet;
class FileWriter;

// Brings the set directory's satellites.xml in step with the loaded
// services: every transponder a satellite service uses and the file lacks
// is added under its satellite; the clean-up first drops every satellite
// whose position no such service uses. The file is written at once, also
// when nothing was added. The set itself is not changed.
class SatellitesUpdate
{
public:
    struct Counts
    {
        int existing = 0; // transponders of the file kept (after the clean-up)
        int added = 0;
        int skipped = 0; // invalid transponder lines of the file

        friend bool operator==(const Counts &, const Counts &) = default;
    };

    // `newAtBottom` ("NewSatXMLBottom"): within a satellite the file's order
    // stays and new transponders follow; otherwise each satellite's
    // transponders are sorted by frequency, polarisation, symbol rate and FEC.
    // Nothing when the file is missing or could not be written (the error
    // is shown). `showResult`: the counts are shown in a box as well.
    [[nodiscard]] static std::optional<Counts> run(const Context &context, const FileSet &set, bool cleanUp,
        bool newAtBottom, bool showResult, FileWriter *writer = nullptr);

    // The name a new transponder's satellite gets: the position's name in
    // the set, else that of a transponder of the file (`transponders`) at the position, else
    // "Satellite at " and the position in degrees ("19,2").
    [[nodiscard]] static QByteArray satelliteName(
        const FileSet &set, const Table<SatelliteTransponder> &transponders, qint32 position);
};

} // namespace kestrow
