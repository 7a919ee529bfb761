// `satellites.xml`: the satellite names for the positions, and the
// transponder list as read and written back.

#include "fuzzdocument.h"
#include "fuzzfiles.h"

#include "formats/satellitesfile.h"

using namespace kestrow;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView input(data, static_cast<qsizetype>(size));
    FuzzDocument doc;
    SatellitesFile::takePositionsData(doc.set, input);
    QList<QByteArray> header;
    (void)SatellitesFile::readTransponderData(doc.context, doc.transponders, input, header);
    (void)SatellitesFile::write(doc.transponders, header, fuzz::writtenAt());
    return 0;
}
