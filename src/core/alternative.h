#pragma once

#include <QByteArray>
#include <QString>

namespace kestrow {

// Link from a user-bouquet entry to the alternatives file it was read from.
struct Alternative
{
    QString altBQName;
    qint32 altServType = 0;
    qint32 altSID = 0;
    qint32 altTSID = 0;
    qint32 altNID = 0;
    qint32 altUniq = 0;
    QByteArray altFilename;
};

} // namespace kestrow
