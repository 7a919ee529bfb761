#pragma once

#include "core/service.h"

#include <QByteArray>
#include <QString>

namespace kestrow {

// One entry of a provider or user bouquet. Kinds: 'n' a service, 'r' a service
// with its own description, 's' a missing service kept for its description,
// 'm' a marker.
struct BouquetEntry
{
    qint32 SeqNr = 0;
    QString Name;
    qint32 SID = 0;
    qint32 Uniq = 0;
    qint32 TSID = 0;
    qint32 NID = 0;
    qint32 ServType = 0;
    qint32 SetNr = 0;
    // The description as the file holds it (UTF-8 bytes); empty when none.
    QByteArray Descr;
    qint32 AceNr = 0;
    char T = 'n';

    [[nodiscard]] ServiceKey serviceKey() const { return {SID, Uniq, TSID, NID, ServType}; }
};

} // namespace kestrow
