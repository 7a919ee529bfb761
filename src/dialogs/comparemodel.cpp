/*
 * Presents a list of set differences as a checkable table: each row is one difference, and each
 * cell is read from the service it points at, in the loaded set for a deletion and in the other
 * set otherwise. Text cells come from text, and numeric cells from number, which text falls back
 * on; sort orders rows with the same two functions. Check marks are stored on the differences
 * themselves, so differences() hands back the user's choices in the order shown.
 */
#include "dialogs/comparemodel.h"

#include "core/context.h"
#include "core/fileset.h"
#include "core/text.h"

#include <QBrush>
#include <QColor>

#include <algorithm>

namespace kestrow {

namespace {

const QString FormName = QStringLiteral("FormCompareSet");

// Satpos shows text but is not listed here, so it sorts by its position number; services whose
// delivery is not 's' count as 0.
bool sortsAsText(int column)
{
    switch (column) {
    case CompareModel::ServiceName:
    case CompareModel::Package:
    case CompareModel::Type:
    case CompareModel::Namespace:
    case CompareModel::Action:
    case CompareModel::OldNameAndPackage: return true;
    default: return false;
    }
}

} // namespace

CompareModel::CompareModel(const Context &context, const FileSet &loaded, const FileSet &other, QObject *parent)
    : QAbstractTableModel(parent)
    , m_context(context)
    , m_loaded(loaded)
    , m_other(other)
{ }

// The reset surrounds the swap so views drop the old rows before the vector changes; the sort that
// follows makes every new list start in name order.
void CompareModel::setDifferences(std::vector<SetComparison::Difference> differences)
{
    beginResetModel();
    m_differences = std::move(differences);
    endResetModel();
    sort(ServiceName);
}

// A single dataChanged covers the whole table; it is skipped when there are no rows, where
// index(rowCount() - 1, …) would have no row to name.
void CompareModel::setAllChecked(bool checked)
{
    for (SetComparison::Difference &difference : m_differences)
        difference.checked = checked;
    if (!m_differences.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
}

// Each given index flips its own row, and every index must be a row of this model. Two indexes in
// the same row flip it twice and leave it unchanged, so a caller must pass one index per row.
void CompareModel::toggle(const QModelIndexList &rows)
{
    for (const QModelIndex &row : rows) {
        SetComparison::Difference &difference = m_differences[static_cast<size_t>(row.row())];
        difference.checked = !difference.checked;
        emit dataChanged(index(row.row(), 0), index(row.row(), ColumnCount - 1));
    }
}

int CompareModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_differences.size());
}

int CompareModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

// A deleted service exists only in the loaded set; added and updated ones come from the other set.
// difference.row indexes that set's services.
const Service &CompareModel::serviceOf(const SetComparison::Difference &difference) const
{
    const FileSet &owner = difference.action == SetComparison::Action::Delete ? m_loaded : m_other;
    return owner.services().at(difference.row);
}

// A service without a channel number shows an empty Number cell rather than 0. Columns without a
// case of their own show number's value as decimal text.
QString CompareModel::text(const SetComparison::Difference &difference, int column) const
{
    const Service &service = serviceOf(difference);
    switch (column) {
    case ServiceName: return service.name();
    case Package: return CleanServiceName(service.package());
    case Type: return m_loaded.serviceTypeText(service.type);
    case Number: return service.number ? QString::number(*service.number) : QString();
    case Satpos: return SetComparison::positionText(service);
    case Namespace: return QString::number(service.dvbNamespace);
    case Action: return m_context.msg(SetComparison::actionText(difference.action), {}, FormName);
    case OldNameAndPackage: return difference.oldNameAndPackage;
    default: return QString::number(number(difference, column));
    }
}

// Gives the sort key of the numeric columns. A missing channel number counts as 0, as does the
// position of a service whose delivery is not 's'. Text columns fall to the default and give 0.
qint64 CompareModel::number(const SetComparison::Difference &difference, int column) const
{
    const Service &service = serviceOf(difference);
    switch (column) {
    case Number: return service.number.value_or(0);
    case Satpos: return service.delivery == 's' ? service.position : 0;
    case Frequency: return service.frequency;
    case Pol: return service.polarisation();
    case SymbolRate: return service.symbolRate;
    case Fec: return service.fec();
    case Sid: return service.sid;
    case Tsid: return service.tsid;
    case Nid: return service.onid;
    case Video: return service.videoPid;
    case Audio: return service.audioPid;
    case Pcr: return service.pcrPid;
    case Ac3: return service.ac3Pid;
    default: return 0;
    }
}

QVariant CompareModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const SetComparison::Difference &difference = m_differences[static_cast<size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole: return text(difference, index.column());
    // Only the name column carries a check box.
    case Qt::CheckStateRole:
        return index.column() == ServiceName ? QVariant(difference.checked ? Qt::Checked : Qt::Unchecked) : QVariant();
    // The stripe follows the row number rather than the data, so it stays in place when the rows
    // are re-sorted.
    case Qt::BackgroundRole: return QBrush(index.row() % 2 == 0 ? QColor(251, 250, 249) : QColor(Qt::white));
    case Qt::ForegroundRole:
        // An unchecked row is grey whatever its action. A checked row is green for Add, blue for
        // Update and red for Delete.
        if (!difference.checked)
            return QBrush(QColor(160, 160, 164));
        switch (difference.action) {
        case SetComparison::Action::Add: return QBrush(QColor(0, 128, 0));
        case SetComparison::Action::Update: return QBrush(QColor(0, 0, 255));
        case SetComparison::Action::Delete: return QBrush(QColor(255, 0, 0));
        }
        return {};
    default: return {};
    }
}

QVariant CompareModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // The captions are in Column order, one for each column. Each is looked up through the
    // context's messages for this form.
    static const char *const captions[ColumnCount]
        = {"Servicename", "Package", "Type", "Ch.Nr.", "Satpos", "Frequency", "Pol", "Symbolrate", "FEC", "SID", "TSID",
            "NID", "Namespace", "Video", "Audio", "PCR", "AC3", "Action", "Old Servicename / Package"};
    return section >= 0 && section < ColumnCount ? m_context.msg(QString::fromLatin1(captions[section]), {}, FormName)
                                                 : QVariant();
}

Qt::ItemFlags CompareModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.column() == ServiceName)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

bool CompareModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Only the check state of the name column can be set. Any value other than Qt::Checked,
    // including PartiallyChecked, unchecks the row.
    if (!index.isValid() || role != Qt::CheckStateRole || index.column() != ServiceName)
        return false;
    m_differences[static_cast<size_t>(index.row())].checked = value.toInt() == Qt::Checked;
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), ColumnCount - 1));
    return true;
}

void CompareModel::sort(int column, Qt::SortOrder order)
{
    // The order argument is ignored, so rows always come out ascending.
    Q_UNUSED(order)
    if (column < 0 || column >= ColumnCount)
        return;
    emit layoutAboutToBeChanged();
    if (sortsAsText(column)) {
        // Text is computed once per row into a key list, and rows are then moved into a new vector
        // in key order, instead of calling text inside the comparator. The sort is stable, so rows
        // of equal text, such as two services with the same name, keep their earlier order.
        std::vector<std::pair<QString, size_t>> keys;
        keys.reserve(m_differences.size());
        for (size_t i = 0; i < m_differences.size(); ++i)
            keys.emplace_back(text(m_differences[i], column), i);
        std::stable_sort(keys.begin(), keys.end(),
            [](const auto &a, const auto &b) { return QString::compare(a.first, b.first, Qt::CaseInsensitive) < 0; });
        std::vector<SetComparison::Difference> sorted;
        sorted.reserve(m_differences.size());
        for (const auto &key : keys)
            sorted.push_back(std::move(m_differences[key.second]));
        m_differences = std::move(sorted);
    } else {
        // Numeric columns compare number directly. Ties keep their previous order, which after
        // setDifferences is name order.
        std::stable_sort(m_differences.begin(), m_differences.end(),
            [this, column](const auto &a, const auto &b) { return number(a, column) < number(b, column); });
    }
    emit layoutChanged();
}

} // namespace kestrow
