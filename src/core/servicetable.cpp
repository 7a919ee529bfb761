#include "core/servicetable.h"

#include <algorithm>
#include <numeric>
#include <type_traits>

namespace kestrow {

namespace {

template<typename T>
int compareValues(const T &a, const T &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

int ServiceTable::append(Service service)
{
    const int row = Table<Service>::append(std::move(service));
    if (m_indexing)
        index(row);
    return row;
}

void ServiceTable::clear()
{
    Table<Service>::clear();
    m_byKey.clear();
    m_byAceNr.clear();
}

void ServiceTable::copyFrom(const ServiceTable &other)
{
    Table<Service>::copyFrom(other);
    m_byKey = other.m_byKey;
    m_byAceNr = other.m_byAceNr;
}

void ServiceTable::replace(int row, Service service)
{
    const Service &old = at(row);
    const bool keyChanged = !(old.key() == service.key()) || old.servAceNr != service.servAceNr;
    Table<Service>::edit(row) = std::move(service);
    if (keyChanged)
        rebuildIndexes();
}

void ServiceTable::setIndexing(bool on)
{
    if (on == m_indexing)
        return;
    m_indexing = on;
    if (on)
        rebuildIndexes();
}

void ServiceTable::index(int row)
{
    const Service &service = at(row);
    m_byKey.insert(service.key(), row, keyAt());
    indexAceNr(row);
}

void ServiceTable::indexAceNr(int row)
{
    const Service &service = at(row);
    // Numbers beyond any set's size are left out of the index rather than
    // growing it without bound.
    constexpr qint32 MaxIndexedAceNr = 50'000'000;
    if (service.servAceNr >= 0 && service.servAceNr < MaxIndexedAceNr) {
        const auto at = static_cast<size_t>(service.servAceNr);
        if (at >= m_byAceNr.size())
            m_byAceNr.resize(std::max(at + 1, m_byAceNr.size() * 2), 0);
        m_byAceNr[at] = row + 1;
    }
}

void ServiceTable::rebuildIndexes()
{
    m_byAceNr.clear();
    if (!m_indexing) {
        m_byKey.clear();
        return;
    }
    m_byKey.build(size(), keyAt());
    for (int row = 0; row < size(); ++row)
        indexAceNr(row);
}

void ServiceTable::setOrderingFields(const QList<ServiceField> &fields)
{
    m_orderingFields = fields;
    if (fields.isEmpty()) {
        setOrdering({});
        return;
    }
    setOrdering([fields](const Service &a, const Service &b) {
        for (const ServiceField field : fields) {
            const int c = compareField(a, b, field);
            if (c != 0)
                return c < 0;
        }
        return false;
    });
    setSorter(
        [fields](const std::vector<Service> &records, std::vector<int> &rows) { sortByKeys(records, rows, fields); });
}

qint64 ServiceTable::numberOf(const Service &s, ServiceField field)
{
    switch (field) {
    case ServiceField::SID: return s.servSID;
    case ServiceField::Uniq: return s.servUniq;
    case ServiceField::TSID: return s.servTSID;
    case ServiceField::NID: return s.servNID;
    case ServiceField::Type: return s.servType;
    case ServiceField::Nr: return s.servNr.value_or(0);
    case ServiceField::Freq: return s.servFreq;
    case ServiceField::Symb: return s.servSymb;
    case ServiceField::Pol: return s.servPol;
    case ServiceField::FEC: return s.servFEC;
    case ServiceField::Pos: return s.servPos;
    case ServiceField::VPID: return s.servVPID;
    case ServiceField::APID: return s.servAPID;
    case ServiceField::TPID: return s.servTPID;
    case ServiceField::PPID: return s.servPPID;
    case ServiceField::AC3PID: return s.serv3PID;
    case ServiceField::Flags: return s.servFlags;
    case ServiceField::Lock: return s.servLock;
    case ServiceField::AceNr: return s.servAceNr;
    case ServiceField::STC: return s.servSTC;
    default: return 0;
    }
}

namespace {

// Ranks of a text field whose values many services share (package, type
// text): each distinct stored value is folded and compared once.
template<typename Text, typename Get>
std::vector<qint64> sharedTextRanks(const std::vector<Service> &records, const std::vector<int> &rows, Get get)
{
    QHash<Text, qint64> distinct;
    std::vector<QString> folded;
    std::vector<qint64> keys;
    keys.reserve(rows.size());
    for (const int row : rows) {
        const Text &value = get(records[static_cast<size_t>(row)]);
        auto it = distinct.constFind(value);
        if (it == distinct.constEnd()) {
            it = distinct.insert(value, static_cast<qint64>(folded.size()));
            if constexpr (std::is_same_v<Text, QByteArray>)
                folded.push_back(QString::fromUtf8(value).toCaseFolded());
            else
                folded.push_back(value.toCaseFolded());
        }
        keys.push_back(it.value());
    }
    std::vector<qint64> byText(folded.size());
    std::iota(byText.begin(), byText.end(), 0);
    std::sort(byText.begin(), byText.end(), [&folded](qint64 a, qint64 b) {
        return QString::compare(folded[static_cast<size_t>(a)], folded[static_cast<size_t>(b)], Qt::CaseSensitive) < 0;
    });
    // Texts equal after folding share a rank.
    std::vector<qint64> rank(folded.size());
    qint64 current = 0;
    for (size_t i = 0; i < byText.size(); ++i) {
        if (i > 0 && folded[static_cast<size_t>(byText[i])] != folded[static_cast<size_t>(byText[i - 1])])
            ++current;
        rank[static_cast<size_t>(byText[i])] = current;
    }
    for (qint64 &key : keys)
        key = rank[static_cast<size_t>(key)];
    return keys;
}

} // namespace

void ServiceTable::sortByKeys(
    const std::vector<Service> &records, std::vector<int> &rows, const QList<ServiceField> &fields)
{
    // Each field's key is made once per row, so a comparison never converts
    // or folds text: names are folded once, shared texts become ranks.
    struct Keys
    {
        bool text = false;
        std::vector<qint64> numbers;
        std::vector<QString> texts;
    };
    const size_t count = rows.size();
    std::vector<Keys> keys(static_cast<size_t>(fields.size()));
    for (qsizetype f = 0; f < fields.size(); ++f) {
        Keys &k = keys[static_cast<size_t>(f)];
        const ServiceField field = fields.at(f);
        switch (field) {
        case ServiceField::CleanName:
            k.text = true;
            k.texts.reserve(count);
            for (const int row : rows)
                k.texts.push_back(records[static_cast<size_t>(row)].servCleanName.toCaseFolded());
            break;
        case ServiceField::Package:
            k.numbers = sharedTextRanks<QByteArray>(
                records, rows, [](const Service &s) -> const QByteArray & { return s.servPackage; });
            break;
        case ServiceField::TypeTxt:
            k.numbers = sharedTextRanks<QString>(
                records, rows, [](const Service &s) -> const QString & { return s.servTypeTxt; });
            break;
        default:
            k.numbers.reserve(count);
            for (const int row : rows)
                k.numbers.push_back(numberOf(records[static_cast<size_t>(row)], field));
            break;
        }
    }
    std::vector<int> order(count);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&keys](int a, int b) {
        for (const Keys &k : keys) {
            if (!k.text) {
                const qint64 x = k.numbers[static_cast<size_t>(a)];
                const qint64 y = k.numbers[static_cast<size_t>(b)];
                if (x != y)
                    return x < y;
            } else {
                const int c = QString::compare(
                    k.texts[static_cast<size_t>(a)], k.texts[static_cast<size_t>(b)], Qt::CaseSensitive);
                if (c != 0)
                    return c < 0;
            }
        }
        return false;
    });
    std::vector<int> sorted(count);
    for (size_t i = 0; i < count; ++i)
        sorted[i] = rows[static_cast<size_t>(order[i])];
    rows.swap(sorted);
}

int ServiceTable::compareField(const Service &a, const Service &b, ServiceField field)
{
    switch (field) {
    case ServiceField::SID: return compareValues(a.servSID, b.servSID);
    case ServiceField::Uniq: return compareValues(a.servUniq, b.servUniq);
    case ServiceField::TSID: return compareValues(a.servTSID, b.servTSID);
    case ServiceField::NID: return compareValues(a.servNID, b.servNID);
    case ServiceField::Type: return compareValues(a.servType, b.servType);
    case ServiceField::Package:
        // Most services share their package text; no decoding per comparison.
        if (a.servPackage.constData() == b.servPackage.constData())
            return 0;
        return a.servPackage.compare(b.servPackage, Qt::CaseInsensitive);
    case ServiceField::Nr: return compareValues(a.servNr.value_or(0), b.servNr.value_or(0));
    case ServiceField::Freq: return compareValues(a.servFreq, b.servFreq);
    case ServiceField::Symb: return compareValues(a.servSymb, b.servSymb);
    case ServiceField::Pol: return compareValues(a.servPol, b.servPol);
    case ServiceField::FEC: return compareValues(a.servFEC, b.servFEC);
    case ServiceField::Pos: return compareValues(a.servPos, b.servPos);
    case ServiceField::VPID: return compareValues(a.servVPID, b.servVPID);
    case ServiceField::APID: return compareValues(a.servAPID, b.servAPID);
    case ServiceField::TPID: return compareValues(a.servTPID, b.servTPID);
    case ServiceField::PPID: return compareValues(a.servPPID, b.servPPID);
    case ServiceField::AC3PID: return compareValues(a.serv3PID, b.serv3PID);
    case ServiceField::Flags: return compareValues(a.servFlags, b.servFlags);
    case ServiceField::Lock: return compareValues(a.servLock, b.servLock);
    case ServiceField::AceNr: return compareValues(a.servAceNr, b.servAceNr);
    case ServiceField::TypeTxt: return QString::compare(a.servTypeTxt, b.servTypeTxt, Qt::CaseInsensitive);
    case ServiceField::STC: return compareValues(a.servSTC, b.servSTC);
    case ServiceField::CleanName: return QString::compare(a.servCleanName, b.servCleanName, Qt::CaseInsensitive);
    }
    return 0;
}

} // namespace kestrow
