#pragma once

#include "core/rowindex.h"
#include "core/service.h"
#include "core/table.h"

#include <vector>

namespace kestrow {

enum class ServiceField {
    SID,
    Uniq,
    TSID,
    NID,
    Type,
    Package,
    Nr,
    Freq,
    Symb,
    Pol,
    FEC,
    Pos,
    VPID,
    APID,
    TPID,
    PPID,
    AC3PID,
    Flags,
    Lock,
    Id,
    TypeTxt,
    STC,
    CleanName,
};

// The services of a set with hash indexes on the service key and on
// id, so every per-service lookup is constant time.
class ServiceTable : public Table<Service>
{
public:
    // Loading a set appends every service: moved in, a record is moved once.
    int append(const Service &service);
    int append(Service &&service);
    // While indexing is off, appended rows are not indexed; switching it on
    // again indexes every row at once, which is faster for a whole file.
    void setIndexing(bool on);
    void clear();
    // Room for this many records; for as many keys too while indexing is
    // on (switched on, the index is made afresh in its own size).
    void reserve(int count)
    {
        Table<Service>::reserve(count);
        if (m_indexing)
            m_byKey.reserve(static_cast<size_t>(count), keyAt());
    }
    // Changes a service in place through change(Service &); the indexes
    // follow a changed key or id.
    template<typename Change>
    void update(int row, Change change)
    {
        const ServiceKey key = at(row).key();
        const ServiceId serviceId = at(row).id;
        Service &service = edit(row);
        change(service);
        if (m_indexing && (!(service.key() == key) || service.id != serviceId))
            rebuildIndexes();
    }
    // Changes several services alike; the indexes are made again once at
    // the end when a key changed, not once per service.
    template<typename Change>
    void updateRows(const std::vector<int> &rows, Change change)
    {
        bool rekeyed = false;
        for (const int row : rows) {
            const ServiceKey key = at(row).key();
            const ServiceId serviceId = at(row).id;
            Service &service = edit(row);
            change(service);
            rekeyed = rekeyed || !(service.key() == key) || service.id != serviceId;
        }
        if (m_indexing && rekeyed)
            rebuildIndexes();
    }
    // Takes out the records at the rows (ascending, no repeats) and returns
    // them in that order.
    [[nodiscard]] std::vector<Service> take(const std::vector<int> &rows);
    // Puts records in so that record i ends at rows[i] (ascending): the
    // inverse of take.
    void insertAt(const std::vector<int> &rows, std::vector<Service> records);

    // Row of the first service with this key, or -1.
    [[nodiscard]] int findKey(const ServiceKey &key) const { return m_byKey.find(key, keyAt()); }
    // The same for a key whose keyHash is at hand.
    [[nodiscard]] int findKey(const ServiceKey &key, quint64 hash) const { return m_byKey.find(key, hash, keyAt()); }
    // For fetching ahead what a findKey a little later reads, by the key's
    // hash: the index slot, then (once that is at hand) the record it most
    // likely finds.
    [[nodiscard]] static quint64 keyHash(const ServiceKey &key) { return RowIndex<ServiceKey>::hashOf(key); }
    void prefetchKey(quint64 hash) const { m_byKey.prefetch(hash); }
    [[nodiscard]] const Service *likelyRecord(quint64 hash) const
    {
        const int row = m_byKey.firstRow(hash);
        return row < 0 ? nullptr : &at(row);
    }
    // Row of the service with this identity number, or -1.
    [[nodiscard]] int findId(ServiceId serviceId) const
    {
        const qint32 value = serviceId.value();
        return value >= 0 && value < static_cast<qint32>(m_byId.size()) ? m_byId[static_cast<size_t>(value)] - 1 : -1;
    }

private:
    // The table's own ways of taking out or replacing records would leave
    // the indexes behind: take and clear keep them.
    using Table<Service>::removeIf;
    using Table<Service>::copyFrom;

    void index(int row);
    void indexId(int row);
    void rebuildIndexes();

    struct KeyAt
    {
        const ServiceTable *table;
        ServiceKey operator()(int row) const { return table->at(row).key(); }
    };
    [[nodiscard]] KeyAt keyAt() const { return {this}; }

    RowIndex<ServiceKey> m_byKey;
    bool m_indexing = true;
    // Identity numbers are given out from 1 upwards: a vector indexed by them,
    // holding row + 1 (0 for none).
    std::vector<int> m_byId;
};

} // namespace kestrow
