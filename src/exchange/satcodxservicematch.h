#pragma once

#include "core/service.h"

#include <QHash>

#include <optional>

namespace kestrow {

class ServiceTable;

// Finds the set's service a SatcoDX record stands for. A record names no
// namespace: the one worked out for it holds the orbital position in its
// upper 16 bits, but its low bits need not be those the receiver chose, and
// a record knows only TV and radio of the service types. So a record
// matches the satellite service with its SID, TSID, ONID and orbital
// position (the namespace's upper 16 bits, or the service's transponder
// position where the namespace holds none), whatever the namespace's low
// bits; the service with the record's very key is taken first.
class SatcoDXServiceMatch
{
public:
    explicit SatcoDXServiceMatch(const ServiceTable &services)
        : m_services(services)
    { }

    // The row of the service, or -1; `keyHash` is the key's hash in the
    // services table, where the caller has it at hand.
    [[nodiscard]] int find(const ServiceKey &key, quint64 keyHash);
    [[nodiscard]] int find(const ServiceKey &key);

    // The orbital position a namespace gives, in tenths of a degree east
    // from 0 to 3599: west positions come as 3600 minus them or negative.
    [[nodiscard]] static qint32 positionOfNamespace(qint32 dvbNamespace);

private:
    struct Loose
    {
        qint32 sid, tsid, onid, position;
        friend bool operator==(const Loose &, const Loose &) = default;
        friend size_t qHash(const Loose &key, size_t seed = 0) noexcept
        {
            return qHashMulti(seed, quint64(quint32(key.sid)) << 32 | quint32(key.tsid),
                quint64(quint32(key.onid)) << 32 | quint32(key.position));
        }
    };
    [[nodiscard]] static Loose looseKey(const ServiceKey &key);

    const ServiceTable &m_services;
    // The first row of each loose key, made when a key is first not found
    // as it is: most records of a set's own services find their key.
    std::optional<QHash<Loose, int>> m_byLoose;
};

} // namespace kestrow
