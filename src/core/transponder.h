#pragma once

#include <QByteArray>
#include <QHash>

namespace kestrow {

struct TransponderKey
{
    qint32 dvbNamespace = 0;
    qint32 tsid = 0;
    qint32 onid = 0;

    friend bool operator==(const TransponderKey &, const TransponderKey &) = default;
    friend auto operator<=>(const TransponderKey &, const TransponderKey &) = default;
};

inline size_t qHash(const TransponderKey &key, size_t seed = 0) noexcept
{
    return qHashMulti(seed, key.dvbNamespace, key.tsid, key.onid);
}

// One transponder line of the services database.
struct Transponder
{
    qint32 dvbNamespace = 0;
    qint32 tsid = 0;
    qint32 onid = 0;
    qint32 frequency = 0;
    qint32 symbolRate = 0;
    qint32 polarisation = 0;
    qint32 fec = 0;
    qint32 position = 0;
    char delivery = 's';
    // Every field the line holds beyond those above, each with its leading ":",
    // kept whole so that modern lines survive a save unchanged.
    QByteArray extra;

    [[nodiscard]] TransponderKey key() const { return {dvbNamespace, tsid, onid}; }
};

} // namespace kestrow
