#pragma once

#include "core/xmlattribute.h"

#include <QByteArray>
#include <QList>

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
    // Every attribute of the transponder's line as read, in its order
    // (system, modulation, is_id, pls_code, pls_mode, t2mi_*, ... beside the
    // four above, whose values the fields give when written). Empty for a
    // transponder the program made from the fields alone.
    QList<XmlAttribute> attributes;
    // The attributes of its satellite's element as read, in their order;
    // name, flags and position are written from the fields.
    QList<XmlAttribute> satelliteAttributes;
};

} // namespace kestrow
