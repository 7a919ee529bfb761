#pragma once

#include <QByteArray>

namespace kestrow {

// One transponder of satellites.xml with the satellite it belongs to.
struct SatelliteTransponder
{
    qint32 Pos = 0;
    qint32 Freq = 0;
    qint32 Pol = 0;
    qint32 Symb = 0;
    qint32 FEC = 0;
    QByteArray Name;
    QByteArray Flags;
    qint32 SeqNr = 0;
};

} // namespace kestrow
