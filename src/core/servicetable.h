#pragma once

#include "core/rowindex.h"
#include "core/service.h"
#include "core/table.h"

#include <QHash>
#include <QList>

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
    AceNr,
    TypeTxt,
    STC,
    CleanName,
};

// The services of a set with hash indexes on the service key and on
// servAceNr, so every per-service lookup is constant time.
class ServiceTable : public Table<Service>
{
public:
    int append(Service service);
    // While indexing is off, appended rows are not indexed; switching it on
    // again indexes every row at once, which is faster for a whole file.
    void setIndexing(bool on);
    template<typename Pred>
    int removeIf(Pred pred)
    {
        const int removed = Table<Service>::removeIf(pred);
        if (removed > 0)
            rebuildIndexes();
        return removed;
    }
    void clear();
    void reserve(int count)
    {
        Table<Service>::reserve(count);
        m_byKey.reserve(static_cast<size_t>(count), keyAt());
    }
    void copyFrom(const ServiceTable &other);
    // Replaces a whole record; the indexes follow a changed key.
    void replace(int row, Service service);
    // Changes a service in place through change(Service &); the indexes
    // follow a changed key or servAceNr.
    template<typename Change>
    void update(int row, Change change)
    {
        const ServiceKey key = at(row).key();
        const qint32 aceNr = at(row).servAceNr;
        Service &service = edit(row);
        change(service);
        if (m_indexing && (!(service.key() == key) || service.servAceNr != aceNr))
            rebuildIndexes();
    }

    // Row of the first service with this key, or -1.
    [[nodiscard]] int findKey(const ServiceKey &key) const { return m_byKey.find(key, keyAt()); }
    // Row of the service with this identity number, or -1.
    [[nodiscard]] int findAceNr(qint32 aceNr) const
    {
        return aceNr >= 0 && aceNr < static_cast<qint32>(m_byAceNr.size()) ? m_byAceNr[static_cast<size_t>(aceNr)] - 1
                                                                           : -1;
    }

    // Orders by the given fields, text fields without regard to case.
    void setOrderingFields(const QList<ServiceField> &fields);
    [[nodiscard]] const QList<ServiceField> &orderingFields() const { return m_orderingFields; }

    static int compareField(const Service &a, const Service &b, ServiceField field);
    // Sorts record rows by the fields as the ordering compares them.
    static void sortByKeys(
        const std::vector<Service> &records, std::vector<int> &rows, const QList<ServiceField> &fields);

private:
    [[nodiscard]] static qint64 numberOf(const Service &s, ServiceField field);
    void index(int row);
    void indexAceNr(int row);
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
    std::vector<int> m_byAceNr;
    QList<ServiceField> m_orderingFields;
};

} // namespace kestrow
