#pragma once

#include <QByteArray>

namespace kestrow {

// One transponder of satellites.xml with the satellite it belongs to.
struct SatelliteTransponder
{
    qint32 position = 0;
    qint32 frequency = 0;
    qint32 polarisation = 0;
    qint32 symbolRate = 0;
    qint32 fec = 0;
    QByteArray name;
    QByteArray flags;
    qint32 sequence = 0;
};

} // namespace kestrow
