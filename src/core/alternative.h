#pragma once

#include <QByteArray>
#include <QString>

namespace kestrow {

// Link from a user-bouquet entry to the alternatives file it was read from.
struct Alternative
{
    QString bouquetName;
    qint32 serviceType = 0;
    qint32 sid = 0;
    qint32 tsid = 0;
    qint32 onid = 0;
    qint32 dvbNamespace = 0;
    QByteArray fileName;
};

} // namespace kestrow
