#pragma once

#include "core/service.h"

#include <QString>

#include <optional>

namespace kestrow {

// One accepted record of SatcoDX files, as the import offers it.
struct SatcoDXEntry
{
    QString satelliteName;
    // The position code after translation (tenths of a degree, west as 3600 minus).
    qint32 positionCode = 0;
    QString name;
    // 'T' for TV, 'R' for radio.
    char typeLetter = 'T';
    qint32 frequency = 0;
    qint32 polarisation = 0;
    qint32 symbolRate = 0;
    qint32 sid = 0;
    qint32 dvbNamespace = 0;
    qint32 tsid = 0;
    qint32 onid = 0;
    qint32 fec = 0;
    // Taken only when the record gives all three.
    std::optional<qint32> videoPid;
    std::optional<qint32> audioPid;
    std::optional<qint32> pcrPid;
    QString language;
    // The name of the same service in the loaded set ("* No name in DB *"
    // for an empty one); empty for a service the set does not have.
    QString nameInSet;
    // Running number of the record among those accepted in one read, from 1.
    int sequence = 0;
    QString package;
    // Empty until the user checks ("1") or unchecks ("0") the entry.
    QString checked;

    // The service type the entry stands for: 1 TV, 2 radio.
    [[nodiscard]] qint32 serviceType() const { return typeLetter == 'T' ? 1 : 2; }
    // The key of the service the entry stands for in a set.
    [[nodiscard]] ServiceKey serviceKey() const { return {sid, dvbNamespace, tsid, onid, serviceType()}; }
};

} // namespace kestrow
