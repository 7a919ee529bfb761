#pragma once

#include "exchange/satcodxcounts.h"
#include "exchange/satcodxentry.h"
#include "exchange/satcodxservicematch.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace kestrow {

class Context;
class FileSet;
class SatcoDXTranslationTable;

// Turns the records of SatcoDX files into import entries, telling each
// whether the loaded set has its service already.
class SatcoDXReader
{
public:
    SatcoDXReader(const Context &context, const SatcoDXTranslationTable &table, const FileSet &set,
        std::vector<SatcoDXEntry> &entries);

    // Reads files of the chosen directory by their bare names.
    void readFiles(const QString &directory, const QStringList &fileNames);
    // Reads the records of one file's content.
    void readData(QByteArrayView data);
    [[nodiscard]] const SatcoDXCounts &counts() const { return m_counts; }

    // A record moved so that its channel type stands in column 29, when a
    // satellite name longer than its field pushed the fields behind it right.
    [[nodiscard]] static QByteArray realigned(QByteArrayView record);
    // Puts the position the satellite name gives ("HOTBIRD 13.0°E") into
    // columns 52-55 when they read "0000".
    static void takePositionFromName(QByteArray &record);
    // Why a record cannot be imported, or nothing.
    [[nodiscard]] static std::optional<QString> rejectReason(QByteArrayView record);

private:
    // The numbers an accepted record must have, kept from checking it so
    // that reading it does not parse them again.
    struct CheckedNumbers
    {
        qint32 position = 0;
        qint32 frequency = 0;
        qint32 fec = 0;
        qint32 sid = 0;
        qint32 onid = 0;
        qint32 tsid = 0;
    };
    // Why a record cannot be imported (the message text), or null.
    [[nodiscard]] static const char *rejection(QByteArrayView record, CheckedNumbers &numbers);
    void readRecord(QByteArrayView record);
    // Starts fetching the set's service for the newest entry and looks up
    // the one that has waited long enough.
    void fetchAhead();
    // Gives the oldest entry not looked up its name in the set.
    void lookUp();
    // The language field as shown; a file repeats a few of them.
    [[nodiscard]] QString language(QByteArrayView field);
    // The position code the translation table gives for a code, or the code.
    [[nodiscard]] qint32 translated(qint32 code, QByteArrayView text);

    const Context &m_context;
    const SatcoDXTranslationTable &m_table;
    const FileSet &m_set;
    SatcoDXServiceMatch m_match;
    std::vector<SatcoDXEntry> &m_entries;
    SatcoDXCounts m_counts;
    struct UniqueKey
    {
        qint32 sid, dvbNamespace, tsid, onid;
        char typeLetter;
        friend bool operator==(const UniqueKey &, const UniqueKey &) = default;
        friend size_t qHash(const UniqueKey &key, size_t seed = 0) noexcept
        {
            // Pairs of 32-bit parts hash in fewer steps than five values.
            return qHashMulti(seed, quint64(quint32(key.sid)) << 32 | quint32(key.dvbNamespace),
                quint64(quint32(key.tsid)) << 32 | quint32(key.onid), key.typeLetter);
        }
    };
    QSet<UniqueKey> m_seen;
    // What the records of a file mostly repeat, worked out once.
    QByteArray m_satelliteBytes;
    QString m_satelliteName;
    QHash<qint32, qint32> m_translated;
    // By the field's bytes, its length in the top byte.
    QHash<quint32, QString> m_languages;
    struct TransponderKey
    {
        qint32 tsid, frequency, positionCode, onid;
        friend bool operator==(const TransponderKey &, const TransponderKey &) = default;
        friend size_t qHash(const TransponderKey &key, size_t seed = 0) noexcept
        {
            return qHashMulti(seed, quint64(quint32(key.tsid)) << 32 | quint32(key.frequency),
                quint64(quint32(key.positionCode)) << 32 | quint32(key.onid));
        }
    };
    QHash<TransponderKey, qint32> m_namespaces;
    // The set's services lie anywhere in memory: an entry's service is
    // looked up some records after the entry is made, while its index slot,
    // record and name are fetched into the cache one after the other.
    struct InFlight
    {
        quint64 hash = 0;
        const Service *likely = nullptr;
    };
    static constexpr size_t RecordsBehind = 4;
    static constexpr size_t NamesBehind = 8;
    static constexpr size_t LookUpBehind = 12;
    // Holds every entry waiting for its look-up, the newest included.
    std::array<InFlight, 16> m_inFlight;
    static_assert(LookUpBehind < std::tuple_size_v<decltype(m_inFlight)>);
    // The first entry not looked up yet.
    size_t m_lookedUp = 0;
};

} // namespace kestrow
