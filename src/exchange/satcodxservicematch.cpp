#include "exchange/satcodxservicematch.h"

#include "core/servicetable.h"

namespace kestrow {

int SatcoDXServiceMatch::find(const ServiceKey &key, quint64 keyHash)
{
    const int row = m_services.findKey(key, keyHash);
    if (row >= 0)
        return row;
    if (!m_byLoose) {
        m_byLoose.emplace();
        m_byLoose->reserve(m_services.size());
        // From the last row up, so that the first of a loose key stays.
        for (int i = m_services.size() - 1; i >= 0; --i) {
            const Service &service = m_services.at(i);
            if (service.delivery != 's')
                continue;
            const Loose byNamespace = looseKey(service.key());
            m_byLoose->insert(byNamespace, i);
            // Some editors leave a namespace without the position (EEEE0000
            // on a satellite transponder); the record has the transponder's.
            const Loose byPosition {service.sid, service.tsid, service.onid, (service.position % 3600 + 3600) % 3600};
            if (!(byPosition == byNamespace))
                m_byLoose->insert(byPosition, i);
        }
    }
    return m_byLoose->value(looseKey(key), -1);
}

int SatcoDXServiceMatch::find(const ServiceKey &key)
{
    return find(key, ServiceTable::keyHash(key));
}

qint32 SatcoDXServiceMatch::positionOfNamespace(qint32 dvbNamespace)
{
    const qint32 upper = static_cast<qint16>(static_cast<quint32>(dvbNamespace) >> 16);
    return (upper % 3600 + 3600) % 3600;
}

SatcoDXServiceMatch::Loose SatcoDXServiceMatch::looseKey(const ServiceKey &key)
{
    return {key.sid, key.tsid, key.onid, positionOfNamespace(key.dvbNamespace)};
}

} // namespace kestrow
