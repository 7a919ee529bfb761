#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

namespace kestrow {

// The five values that name a service in every file of a set.
struct ServiceKey
{
    qint32 sid = 0;
    qint32 uniq = 0;
    qint32 tsid = 0;
    qint32 nid = 0;
    qint32 type = 0;

    friend bool operator==(const ServiceKey &, const ServiceKey &) = default;
};

// Services are looked up by key for every bouquet entry and lock line of a
// load, so the hash mixes the five values in a few multiplications.
inline size_t qHash(const ServiceKey &key, size_t seed = 0) noexcept
{
    quint64 h = ((quint64(quint32(key.sid)) << 32) | quint32(key.uniq)) * 0x9E3779B97F4A7C15ULL;
    h ^= (quint64(quint32(key.tsid)) << 32) | quint32(key.nid);
    h *= 0xC2B2AE3D27D4EB4FULL;
    h ^= quint32(key.type);
    h ^= h >> 32;
    h *= 0xFF51AFD7ED558CCDULL;
    h ^= h >> 29;
    return size_t(h) ^ seed;
}

// One service of a loaded set. Text fields hold the bytes of the file; the
// display name is derived once when the service is stored.
struct Service
{
    qint32 servSID = 0;
    qint32 servUniq = 0;
    qint32 servTSID = 0;
    qint32 servNID = 0;
    qint32 servType = 0;
    QByteArray servName;
    QByteArray servPackage;
    std::optional<qint32> servNr;
    qint32 servFreq = 0;
    qint32 servSymb = 0;
    qint32 servPol = 0;
    qint32 servFEC = 0;
    qint32 servPos = 0;
    qint32 servVPID = 0;
    qint32 servAPID = 0;
    qint32 servTPID = 0;
    qint32 servPPID = 0;
    qint32 serv3PID = 0;
    qint32 servC07BSDelay = 0;
    qint32 servc08PCMDelay = 0;
    // Flags exactly as the file holds them (every bit kept); the "New" mark
    // is a separate member so it can never reach a file.
    qint32 servFlags = 0;
    bool servNew = false;
    qint32 servLock = 0;
    qint32 servAceNr = 0;
    QString servTypeTxt;
    char servSTC = 's';
    QByteArray servExtra;
    QString servCleanName;
    // Provider-line entries the editor has no field for (other cache numbers,
    // CAIDs), kept in file order so a save gives them back to the receiver.
    QByteArray servOtherCache;
    // Key-line fields after the service number (version-4 files), kept as read.
    QByteArray servKeyExtra;

    [[nodiscard]] ServiceKey key() const { return {servSID, servUniq, servTSID, servNID, servType}; }
};

} // namespace kestrow
