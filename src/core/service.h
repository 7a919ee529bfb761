#pragma once

#include <QByteArray>
#include <QHash>
#include <QSharedData>
#include <QSharedDataPointer>
#include <QString>

#include "core/bytewriter.h"
#include "core/namemarks.h"
#include "core/serviceid.h"
#include "core/sharedfield.h"
#include "core/text.h"

#include <optional>

namespace kestrow {

// The five values that name a service in every file of a set.
struct ServiceKey
{
    qint32 sid = 0;
    qint32 dvbNamespace = 0;
    qint32 tsid = 0;
    qint32 onid = 0;
    qint32 type = 0;

    friend bool operator==(const ServiceKey &, const ServiceKey &) = default;
};

// Services are looked up by key for every bouquet entry and lock line of a
// load, so the hash mixes the five values in a few multiplications.
inline size_t qHash(const ServiceKey &key, size_t seed = 0) noexcept
{
    quint64 h = ((quint64(quint32(key.sid)) << 32) | quint32(key.dvbNamespace)) * 0x9E3779B97F4A7C15ULL;
    h ^= (quint64(quint32(key.tsid)) << 32) | quint32(key.onid);
    h *= 0xC2B2AE3D27D4EB4FULL;
    h ^= quint32(key.type);
    h ^= h >> 32;
    h *= 0xFF51AFD7ED558CCDULL;
    h ^= h >> 29;
    return size_t(h) ^ seed;
}

// What a service holds that many others hold alike: the package, the
// transponder's values beyond the editor's fields, the kept key and cache
// entries, polarisation, FEC and the two delays, which are rarely set. The
// services of one load share one copy per distinct combination; a change
// copies it for the one service (copy on write).
struct ServiceShared : QSharedData
{
    QByteArray package;
    QByteArray extra;
    QByteArray otherCache;
    QByteArray keyExtra;
    qint32 pol = 0;
    qint32 fec = 0;
    qint32 c07BSDelay = 0;
    qint32 c08PCMDelay = 0;
    // The bytes of a name its display name and marks do not give back.
    QByteArray keptName;
};

// One service of a loaded set. Text fields hold the bytes of the file; the
// display name is derived once when the name is set. A set holds many
// thousands of these, so the record is kept small: what services share
// lives in one ServiceShared, reached through accessors, and the name is
// kept once, as shown, with where its emphasis marks stand.
struct Service
{
    qint32 sid = 0;
    qint32 dvbNamespace = 0;
    qint32 tsid = 0;
    qint32 onid = 0;
    qint32 type = 0;
    qint32 frequency = 0;
    qint32 symbolRate = 0;
    qint32 position = 0;
    qint32 videoPid = 0;
    qint32 audioPid = 0;
    qint32 teletextPid = 0;
    qint32 pcrPid = 0;
    qint32 ac3Pid = 0;
    // Flags exactly as the file holds them (every bit kept); the "New" mark
    // is a separate member so it can never reach a file.
    qint32 flags = 0;
    ServiceId id;
    std::optional<qint32> number;
    // 1 when parental control locks the service, else 0.
    qint8 lock = 0;
    bool isNew = false;
    char delivery = 's';

    [[nodiscard]] ServiceKey key() const { return {sid, dvbNamespace, tsid, onid, type}; }

    // The name as the files hold it (UTF-8, emphasis marks included).
    [[nodiscard]] QByteArray rawName() const
    {
        return m_nameKept ? m_shared->keptName : m_nameMarks.bytes(m_cleanName);
    }
    // How many bytes rawName() has, without building it.
    [[nodiscard]] qsizetype rawNameSize() const
    {
        return m_nameKept ? m_shared->keptName.size() : m_nameMarks.byteSize(m_cleanName);
    }
    void appendRawName(ByteWriter &out) const
    {
        if (m_nameKept)
            out += m_shared->keptName;
        else
            m_nameMarks.appendBytes(out, m_cleanName);
    }
    // The name as shown: without emphasis marks, decoded.
    [[nodiscard]] const QString &name() const { return m_cleanName; }
    // Sets the name from the bytes of a file; the display name follows.
    void setRawName(QByteArrayView bytes)
    {
        m_cleanName = CleanServiceName(bytes);
        keepName(bytes, NameMarks::ofCleaned(bytes, m_cleanName));
    }
    // Sets both forms as given (a display name carried beside the bytes).
    void setNames(QByteArrayView bytes, const QString &cleanName)
    {
        m_cleanName = cleanName;
        keepName(bytes, NameMarks::of(bytes, m_cleanName));
    }

    [[nodiscard]] const QByteArray &package() const { return m_shared->package; }
    // The rest of the transponder line as read (after the position for satellites).
    [[nodiscard]] const QByteArray &transponderExtra() const { return m_shared->extra; }
    // Provider-line entries the editor has no field for (other cache numbers,
    // CAIDs), kept in file order so a save gives them back to the receiver.
    [[nodiscard]] const QByteArray &otherCache() const { return m_shared->otherCache; }
    // Key-line fields after the service number (version-4 files), kept as read.
    [[nodiscard]] const QByteArray &keyExtra() const { return m_shared->keyExtra; }
    [[nodiscard]] qint32 polarisation() const { return m_shared->pol; }
    [[nodiscard]] qint32 fec() const { return m_shared->fec; }
    [[nodiscard]] qint32 ac3Delay() const { return m_shared->c07BSDelay; }
    [[nodiscard]] qint32 pcmDelay() const { return m_shared->c08PCMDelay; }

    // The setters leave the shared copy alone when the value stays.
    void setPackage(const QByteArray &value) { set(&ServiceShared::package, value); }
    void setTransponderExtra(const QByteArray &value) { set(&ServiceShared::extra, value); }
    void setOtherCache(const QByteArray &value) { set(&ServiceShared::otherCache, value); }
    void setKeyExtra(const QByteArray &value) { set(&ServiceShared::keyExtra, value); }
    void setPolarisation(qint32 value) { set(&ServiceShared::pol, value); }
    void setFec(qint32 value) { set(&ServiceShared::fec, value); }
    void setAc3Delay(qint32 value) { set(&ServiceShared::c07BSDelay, value); }
    void setPcmDelay(qint32 value) { set(&ServiceShared::c08PCMDelay, value); }

    [[nodiscard]] const ServiceShared &shared() const { return *m_shared; }
    // Takes a copy another service holds with the same values; kept name
    // bytes stay the service's own.
    void share(const QSharedDataPointer<ServiceShared> &shared)
    {
        if (!m_nameKept) {
            m_shared = shared;
            return;
        }
        const QByteArray kept = m_shared->keptName;
        m_shared = shared;
        set(&ServiceShared::keptName, kept);
    }

private:
    // Most names follow from the display name and their marks; the bytes of
    // the others are kept beside the shared values (the service then has a
    // block of its own).
    void keepName(QByteArrayView bytes, const std::optional<NameMarks> &marks)
    {
        const bool wasKept = m_nameKept;
        m_nameKept = !marks;
        m_nameMarks = marks.value_or(NameMarks());
        if (m_nameKept)
            set(&ServiceShared::keptName, bytes.toByteArray());
        else if (wasKept)
            set(&ServiceShared::keptName, QByteArray());
    }

    template<typename T>
    void set(T ServiceShared::*field, const T &value)
    {
        setSharedField(m_shared, field, value);
    }

    bool m_nameKept = false;
    QString m_cleanName;
    NameMarks m_nameMarks;
    QSharedDataPointer<ServiceShared> m_shared {emptyShared()};

    static const QSharedDataPointer<ServiceShared> &emptyShared()
    {
        static const QSharedDataPointer<ServiceShared> empty(new ServiceShared);
        return empty;
    }
};

static_assert(sizeof(Service) <= 112, "a set holds a hundred thousand services");

} // namespace kestrow
