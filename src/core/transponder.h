#pragma once

#include <QByteArray>
#include <QHash>

namespace kestrow {

struct TransponderKey
{
    qint32 uniq = 0;
    qint32 tsid = 0;
    qint32 nid = 0;

    friend bool operator==(const TransponderKey &, const TransponderKey &) = default;
    friend auto operator<=>(const TransponderKey &, const TransponderKey &) = default;
};

inline size_t qHash(const TransponderKey &key, size_t seed = 0) noexcept
{
    return qHashMulti(seed, key.uniq, key.tsid, key.nid);
}

// One transponder line of the services database.
struct Transponder
{
    qint32 tsidUniq = 0;
    qint32 tsidTsid = 0;
    qint32 tsidNid = 0;
    qint32 tsidFreq = 0;
    qint32 tsidSymb = 0;
    qint32 tsidPol = 0;
    qint32 tsidFEC = 0;
    qint32 tsidPos = 0;
    char tsidSTC = 's';
    // Every field the line holds beyond those above, each with its leading ":",
    // kept whole so that modern lines survive a save unchanged.
    QByteArray tsidExtra;

    [[nodiscard]] TransponderKey key() const { return {tsidUniq, tsidTsid, tsidNid}; }
};

} // namespace kestrow
