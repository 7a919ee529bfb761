/*
 * Shows a caller-owned vector of SatcoDX entries as a table that can be sorted and checked. fill()
 * picks which entries get a row and gives each row its starting mark, sortRows() orders the rows
 * with before() on the sort column, and data() reads each cell through text(). A row holds only an
 * index into the entries plus its own mark, so the entries vector must outlive the model and keep
 * its size between fill() calls. Marks live in two places: the rows, which the view shows, and
 * each entry's checked text, which toggle() and checkAll() write back so that a later fill()
 * restores them.
 */
#include "dialogs/satcodxlistmodel.h"

#include "core/numbers.h"

#include <QColor>
#include <QHash>

#include <algorithm>
#include <functional>
#include <tuple>

namespace kestrow {

namespace {

const QColor EvenRows(251, 250, 249);
const QColor UncheckedText(160, 160, 164);

// The position as shown: tenths with west negative.
qint32 shownPosition(const SatcoDXEntry &entry)
{
    // Codes above 1800 wrap round to negative: 3550 becomes -50, while 1800 itself stays 1800.
    return entry.positionCode > 1800 ? entry.positionCode - 3600 : entry.positionCode;
}

QString pid(const std::optional<qint32> &value)
{
    // An absent PID shows as an empty cell rather than as 0.
    return value ? QString::number(*value) : QString();
}

auto serviceOrder(const SatcoDXEntry &entry)
{
    // The SID column breaks ties on namespace, TSID, ONID and type letter, compared left to right
    // as a tuple.
    return std::make_tuple(entry.sid, entry.dvbNamespace, entry.tsid, entry.onid, entry.typeLetter);
}

int textOrder(const QString &a, const QString &b)
{
    // Returns negative, zero or positive; callers test for less than 0 to get a strict order.
    return a.compare(b, Qt::CaseInsensitive);
}

// Whether a comes before b in a column's order.
bool before(const SatcoDXEntry &a, const SatcoDXEntry &b, int column)
{
    const auto number = [](qint32 x, qint32 y) { return x < y; };
    switch (column) {
    case SatcoDXListModel::SatelliteName: return textOrder(a.satelliteName, b.satelliteName) < 0;
    case SatcoDXListModel::Position: return number(shownPosition(a), shownPosition(b));
    case SatcoDXListModel::ServiceName: return textOrder(a.name, b.name) < 0;
    case SatcoDXListModel::Type:
        // Type letters compare case-folded, so 'a' and 'A' tie and keep their earlier order under
        // the stable sort.
        return QChar::toCaseFolded(char16_t(a.typeLetter)) < QChar::toCaseFolded(char16_t(b.typeLetter));
    case SatcoDXListModel::Frequency: return number(a.frequency, b.frequency);
    case SatcoDXListModel::Polarisation: return number(a.polarisation, b.polarisation);
    case SatcoDXListModel::SymbolRate: return number(a.symbolRate, b.symbolRate);
    case SatcoDXListModel::Sid: return serviceOrder(a) < serviceOrder(b);
    case SatcoDXListModel::Tsid: return number(a.tsid, b.tsid);
    case SatcoDXListModel::Nid: return number(a.onid, b.onid);
    case SatcoDXListModel::Fec: return number(a.fec, b.fec);
    case SatcoDXListModel::NameInSet: return textOrder(a.nameInSet, b.nameInSet) < 0;
    // An empty cell counts as 0.
    case SatcoDXListModel::VideoPid: return number(a.videoPid.value_or(0), b.videoPid.value_or(0));
    case SatcoDXListModel::AudioPid: return number(a.audioPid.value_or(0), b.audioPid.value_or(0));
    case SatcoDXListModel::PcrPid: return number(a.pcrPid.value_or(0), b.pcrPid.value_or(0));
    case SatcoDXListModel::Language: return textOrder(a.language, b.language) < 0;
    case SatcoDXListModel::Namespace: return number(a.dvbNamespace, b.dvbNamespace);
    case SatcoDXListModel::Sequence: return number(a.sequence, b.sequence);
    // Package, and any column number outside the enum, sorts on the package name.
    default: return textOrder(a.package, b.package) < 0;
    }
}

} // namespace

// Untranslated captions in Column order; m_captions starts as this list until setCaptions()
// replaces it.
const QStringList SatcoDXListModel::Captions {QStringLiteral("Satellite name"), QStringLiteral("SatPos"),
    QStringLiteral("Service name"), QStringLiteral("Type"), QStringLiteral("Frequency"), QStringLiteral("Pol."),
    QStringLiteral("Symbolrate"), QStringLiteral("SID"), QStringLiteral("TSID"), QStringLiteral("NID"),
    QStringLiteral("FEC"), QStringLiteral("Serv.name in DB"), QStringLiteral("VPID"), QStringLiteral("APID"),
    QStringLiteral("PPID"), QStringLiteral("Lng"), QStringLiteral("Namespace"), QStringLiteral("Nr."),
    QStringLiteral("Package")};

SatcoDXListModel::SatcoDXListModel(std::vector<SatcoDXEntry> &entries, QObject *parent)
    : QAbstractTableModel(parent)
    , m_entries(entries)
{ }

void SatcoDXListModel::setCaptions(const QStringList &captions)
{
    m_captions = captions;
    // The new list replaces every caption at once, so all sections are reported; headerData()
    // guards against a shorter list.
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

void SatcoDXListModel::fill(Show show)
{
    beginResetModel();
    m_rows.clear();
    // Sized for every entry, shown or hidden, because toggle() looks up the first entry of any
    // shown row's service.
    m_firstOfService.assign(m_entries.size(), 0);
    // Maps each service key to the index of its first entry in vector order; hidden entries are
    // recorded too.
    QHash<ServiceKey, int> first;
    first.reserve(static_cast<qsizetype>(m_entries.size()));
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const SatcoDXEntry &entry = m_entries[i];
        auto earlier = first.constFind(entry.serviceKey());
        if (earlier == first.cend())
            earlier = first.insert(entry.serviceKey(), static_cast<int>(i));
        m_firstOfService[i] = *earlier;
        const bool known = !entry.nameInSet.isEmpty();
        // Show::New hides entries the set already names, Show::Known hides those it does not;
        // Show::All keeps every entry.
        if ((show == Show::New && known) || (show == Show::Known && !known))
            continue;
        // An empty checked text means the user never marked the entry: a new service starts
        // checked and a known one unchecked; otherwise only "1" counts as checked.
        const bool checked = entry.checked.isEmpty() ? !known : entry.checked == QLatin1String("1");
        m_rows.push_back({static_cast<int>(i), checked});
    }
    // Sorted inside the reset, so the view sees the rows already in order.
    sortRows();
    endResetModel();
}

void SatcoDXListModel::sortBy(int column)
{
    // An out-of-range column leaves the sort column and the layout unchanged.
    if (column < 0 || column >= ColumnCount)
        return;
    m_sortColumn = column;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    // Each shown entry's row before sorting; entries without a row stay -1 and are never read, as
    // only shown entries appear in m_rows.
    std::vector<int> oldRowOfEntry(m_entries.size(), -1);
    for (size_t row = 0; row < m_rows.size(); ++row)
        oldRowOfEntry[static_cast<size_t>(m_rows[row].entry)] = static_cast<int>(row);
    sortRows();
    // Maps an old row number to the new one: an entry shown at row 2 that sorts to row 0 gives
    // newRow[2] = 0.
    std::vector<int> newRow(m_rows.size());
    for (size_t row = 0; row < m_rows.size(); ++row)
        newRow[static_cast<size_t>(oldRowOfEntry[static_cast<size_t>(m_rows[row].entry)])] = static_cast<int>(row);
    QModelIndexList after;
    after.reserve(before.size());
    // Each persistent index keeps its column and moves to its entry's new row, so selection and
    // current cell follow the entry.
    for (const QModelIndex &index : before)
        after.append(this->index(newRow[static_cast<size_t>(index.row())], index.column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void SatcoDXListModel::sortRows()
{
    // The stable sort keeps the previous order among equal keys, so sorting on one column after
    // another leaves ties ordered by the earlier column.
    std::stable_sort(m_rows.begin(), m_rows.end(), [this](const Row &a, const Row &b) {
        return before(m_entries[static_cast<size_t>(a.entry)], m_entries[static_cast<size_t>(b.entry)], m_sortColumn);
    });
}

int SatcoDXListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int SatcoDXListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString SatcoDXListModel::text(const SatcoDXEntry &entry, int column) const
{
    switch (column) {
    case SatelliteName: return entry.satelliteName;
    case Position: return numbers::formatPosition(shownPosition(entry));
    case ServiceName: return entry.name;
    case Type: return QString(QLatin1Char(entry.typeLetter));
    case Frequency: return QString::number(entry.frequency);
    case Polarisation: return QString::number(entry.polarisation);
    case SymbolRate: return QString::number(entry.symbolRate);
    case Sid: return QString::number(entry.sid);
    case Tsid: return QString::number(entry.tsid);
    case Nid: return QString::number(entry.onid);
    case Fec: return QString::number(entry.fec);
    case NameInSet: return entry.nameInSet;
    case VideoPid: return pid(entry.videoPid);
    case AudioPid: return pid(entry.audioPid);
    case PcrPid: return pid(entry.pcrPid);
    case Language: return entry.language;
    case Namespace: return QString::number(entry.dvbNamespace);
    case Sequence: return QString::number(entry.sequence);
    default: return entry.package;
    }
}

QVariant SatcoDXListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Row &row = m_rows[static_cast<size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole: return text(m_entries[static_cast<size_t>(row.entry)], index.column());
    case Qt::CheckStateRole:
        // Only column 0 carries a check box.
        return index.column() == 0 ? QVariant(row.checked ? Qt::Checked : Qt::Unchecked) : QVariant();
    // Unchecked rows are greyed in every column.
    case Qt::ForegroundRole: return row.checked ? QColor(Qt::black) : UncheckedText;
    // Banding follows the shown row number, so it stays in place after sorting.
    case Qt::BackgroundRole: return index.row() % 2 == 0 ? EvenRows : QColor(Qt::white);
    default: return {};
    }
}

bool SatcoDXListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Only check-box changes in column 0 are taken, matching flags(); any other edit is refused.
    if (role != Qt::CheckStateRole || index.column() != 0 || index.row() >= rowCount())
        return false;
    setChecked(index.row(), value.value<Qt::CheckState>() == Qt::Checked);
    return true;
}

Qt::ItemFlags SatcoDXListModel::flags(const QModelIndex &index) const
{
    const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return index.column() == 0 ? flags | Qt::ItemIsUserCheckable : flags;
}

QVariant SatcoDXListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_captions.size())
        return {};
    return m_captions.at(section);
}

const SatcoDXEntry &SatcoDXListModel::entryAt(int row) const
{
    // The row is a shown row number; there is no bounds check, so callers pass 0 to rowCount() -
    // 1.
    return m_entries[static_cast<size_t>(m_rows[static_cast<size_t>(row)].entry)];
}

void SatcoDXListModel::setChecked(int row, bool checked)
{
    Row &r = m_rows[static_cast<size_t>(row)];
    // No signal when the mark does not change.
    if (r.checked == checked)
        return;
    r.checked = checked;
    // The whole row is reported because every cell's text colour depends on the mark.
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

void SatcoDXListModel::toggle(const QList<int> &rows)
{
    for (const int row : rows)
        setChecked(row, !isChecked(row));
    // Every shown row, toggled or not, then writes its mark into the first entry of its service;
    // when several shown rows share a service, the last in shown order wins.
    for (const Row &row : m_rows) {
        SatcoDXEntry &first = m_entries[static_cast<size_t>(m_firstOfService[static_cast<size_t>(row.entry)])];
        first.checked = row.checked ? QStringLiteral("1") : QStringLiteral("0");
    }
}

void SatcoDXListModel::checkAll(bool checked)
{
    const QString mark = checked ? QStringLiteral("1") : QStringLiteral("0");
    // Hidden entries are marked too, so they come back with this mark on the next fill().
    for (SatcoDXEntry &entry : m_entries)
        entry.checked = mark;
    for (Row &row : m_rows)
        row.checked = checked;
    // An empty table emits nothing, since index(-1, ...) would be invalid.
    if (!m_rows.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
}

void SatcoDXListModel::packagesChanged()
{
    if (!m_rows.empty())
        emit dataChanged(index(0, Package), index(rowCount() - 1, Package));
}

std::vector<SatcoDXEntry> SatcoDXListModel::checkedEntries() const
{
    // Copies of the entries, so changes to the result do not reach the model.
    std::vector<SatcoDXEntry> checked;
    for (const Row &row : m_rows) {
        if (row.checked)
            checked.push_back(m_entries[static_cast<size_t>(row.entry)]);
    }
    return checked;
}

} // namespace kestrow
