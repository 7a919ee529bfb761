/*
 * Shows the services of a FileSet as a filtered, sorted table for the interface. The filter
 * predicate and sort fields are handed to m_set.cdsSERV, which keeps the list of visible record
 * indexes that rows(), serviceAt and the searches read, so a row here is a position in that list,
 * not a record number. Column captions, widths and alignments come from a static table indexed by
 * column number, and columnText serves both display and search. setFilter stores the criteria and
 * reapplyFilter turns them into a predicate; SearchServices keeps its last argument so a repeated
 * search goes on after the selected row.
 */
#include "core/servicesview.h"

#include "core/fileset.h"
#include "core/numbers.h"
#include "core/text.h"
#include "core/ui.h"

#include <QSet>

#include <algorithm>

namespace kestrow {

namespace {

// Caption, starting width and alignment of one column.
struct ColumnInfo
{
    const char *caption;
    int width;
    Qt::Alignment alignment;
};

constexpr Qt::Alignment Left = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment Right = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment Centre = Qt::AlignHCenter | Qt::AlignVCenter;

// One entry per column, in the numbering columnText uses; adding a column needs an entry here, in
// orderingForColumn's fields and in columnText.
const ColumnInfo Columns[ServicesView::ColumnCount] = {
    {"Service", 100, Left},
    {"Package", 100, Left},
    {"Type", 40, Left},
    {"Ch.Nr.", 45, Right},
    {"Satellite", 90, Left},
    {"Frequency", 70, Right},
    {"Pol", 30, Centre},
    {"SymbolRate", 70, Right},
    {"FEC", 32, Centre},
    {"SatPos", 50, Right},
    {"SID", 45, Right},
    {"TSID", 45, Right},
    {"NID", 45, Right},
    {"Type", 45, Right},
    {"VPID", 40, Right},
    {"APID", 40, Right},
    {"TPID", 40, Right},
    {"PPID", 40, Right},
    {"3PID", 40, Right},
    {"Namespace", 75, Right},
    {"Flags", 40, Left},
};

// Only satellite services fill the polarisation, symbol rate and FEC columns.
bool isSatellite(const Service &service)
{
    return service.servSTC == 's';
}

} // namespace

ServicesView::ServicesView(FileSet &set)
    : m_set(set)
{ }

void ServicesView::setFilter(int typeIndex, const QString &satellite, const QString &package)
{
    // An out-of-range index is pulled to the nearest end: -3 becomes 0, 99 becomes DataOnly.
    m_typeIndex = std::clamp(typeIndex, 0, static_cast<int>(DataOnly));
    m_satellite = satellite;
    // A package text of blanks only is no filter; any other text is taken as typed.
    m_package = package.trimmed().isEmpty() ? QString() : package;
    reapplyFilter();
}

void ServicesView::reapplyFilter()
{
    // The lambda captures by value, so these locals fix the criteria; the filter does not follow
    // later member changes until reapplyFilter runs again.
    const int type = m_typeIndex;
    bool satelliteFilter = false;
    qint32 position = 0;
    bool positionKnown = false;
    if (!m_satellite.isEmpty()) {
        satelliteFilter = true;
        // The first position in number order with this name; a satellite
        // without a name is listed by its number.
        const std::vector<int> positions = [this] {
            // Indexes into the positions table, stably sorted by number, so with two positions
            // named alike the lower number wins: "Astra" at 130 and at 192 gives 130.
            std::vector<int> rows(static_cast<size_t>(m_set.positions().size()));
            for (int i = 0; i < m_set.positions().size(); ++i)
                rows[static_cast<size_t>(i)] = i;
            std::stable_sort(rows.begin(), rows.end(),
                [this](int a, int b) { return m_set.positions().at(a).PosInt < m_set.positions().at(b).PosInt; });
            return rows;
        }();
        for (const int row : positions) {
            if (m_set.positions().at(row).PosName == m_satellite) {
                position = m_set.positions().at(row).PosInt;
                positionKnown = true;
                break;
            }
        }
        if (!positionKnown) {
            // A text no position is named by is read as a number, so "192" still filters on
            // position 192.
            if (const auto number = numbers::parseDecimal(QStringView(m_satellite))) {
                position = *number;
                positionKnown = true;
            }
        }
    }
    const QString package = m_package;
    // With no criteria the filter is switched off and cleared rather than left as a predicate that
    // accepts all.
    if (type == AllTypes && !satelliteFilter && package.isEmpty()) {
        m_set.cdsSERV.setFilterActive(false);
        m_set.cdsSERV.setFilter({});
        return;
    }
    m_set.cdsSERV.setFilter([=](const Service &service) {
        // Type is judged by the type text: DataOnly takes every service whose text is neither "TV"
        // nor "Radio".
        switch (type) {
        case TvOnly:
            if (service.servTypeTxt != QLatin1String("TV"))
                return false;
            break;
        case RadioOnly:
            if (service.servTypeTxt != QLatin1String("Radio"))
                return false;
            break;
        case TvAndRadio:
            if (service.servTypeTxt != QLatin1String("TV") && service.servTypeTxt != QLatin1String("Radio"))
                return false;
            break;
        case DataOnly:
            if (service.servTypeTxt == QLatin1String("TV") || service.servTypeTxt == QLatin1String("Radio"))
                return false;
            break;
        default: break;
        }
        // A satellite name that names no position and is no number matches nothing.
        if (satelliteFilter && (!positionKnown || service.servPos != position))
            return false;
        // A case-insensitive prefix of the decoded package; the untrimmed text is used, so leading
        // blanks must match too.
        if (!package.isEmpty() && !QString::fromUtf8(service.servPackage).startsWith(package, Qt::CaseInsensitive))
            return false;
        return true;
    });
    m_set.cdsSERV.setFilterActive(true);
}

QList<ServiceField> ServicesView::orderingForColumn(int column, bool useServiceName)
{
    // Sort field of each column, in column order; the Satellite and SatPos columns both sort by
    // position number, not by name.
    static const ServiceField fields[ColumnCount] = {
        ServiceField::CleanName,
        ServiceField::Package,
        ServiceField::TypeTxt,
        ServiceField::Nr,
        ServiceField::Pos,
        ServiceField::Freq,
        ServiceField::Pol,
        ServiceField::Symb,
        ServiceField::FEC,
        ServiceField::Pos,
        ServiceField::SID,
        ServiceField::TSID,
        ServiceField::NID,
        ServiceField::Type,
        ServiceField::VPID,
        ServiceField::APID,
        ServiceField::TPID,
        ServiceField::PPID,
        ServiceField::AC3PID,
        ServiceField::Uniq,
        ServiceField::Flags,
    };
    // An out-of-range column is clamped: -1 sorts by name, too large a number by flags.
    const ServiceField field = fields[std::clamp(column, 0, ColumnCount - 1)];
    QList<ServiceField> ordering {field};
    // The name breaks ties unless it is already the sort key.
    if (useServiceName && field != ServiceField::CleanName)
        ordering.append(ServiceField::CleanName);
    return ordering;
}

void ServicesView::sortByColumn(int column, bool useServiceName)
{
    m_set.cdsSERV.setOrderingFields(orderingForColumn(column, useServiceName));
}

const std::vector<int> &ServicesView::rows() const
{
    return m_set.cdsSERV.rows();
}

int ServicesView::rowCount() const
{
    return static_cast<int>(rows().size());
}

const Service *ServicesView::serviceAt(int row) const
{
    const std::vector<int> &list = rows();
    if (row < 0 || row >= static_cast<int>(list.size()))
        return nullptr;
    return &m_set.cdsSERV.at(list[static_cast<size_t>(row)]);
}

int ServicesView::rowOfAceNr(qint32 aceNr) const
{
    // Record index first, then a linear search of the visible rows: -1 both when no record has the
    // number and when the filter hides it.
    const int record = m_set.cdsSERV.findAceNr(aceNr);
    if (record < 0)
        return -1;
    const std::vector<int> &list = rows();
    const auto it = std::find(list.begin(), list.end(), record);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

QStringList ServicesView::satelliteNames() const
{
    // One name per distinct position: its table name, or the number when the table has none.
    QSet<qint32> seen;
    QStringList names;
    for (const Service &service : m_set.cdsSERV) {
        if (seen.contains(service.servPos))
            continue;
        seen.insert(service.servPos);
        const int row = m_set.positions().find(service.servPos);
        const QString name = row >= 0 ? m_set.positions().at(row).PosName : QString::number(service.servPos);
        // Blank names are not offered.
        if (!name.trimmed().isEmpty())
            names.append(name);
    }
    // Duplicates are dropped after sorting and only when exactly equal, so "astra" and "Astra"
    // both stay.
    names.sort(Qt::CaseInsensitive);
    names.removeDuplicates();
    return names;
}

bool ServicesView::rowContains(const Service &service, const QString &text, bool allColumns) const
{
    // Each column is searched on its own: the joined text of the columns
    // can only match across two of them with a line break in the argument.
    const int last = allColumns ? AceNrColumn : BasicColumnCount - 1;
    for (int column = 0; column <= last; ++column) {
        if (columnText(m_set, service, column).contains(text, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

int ServicesView::find(const QString &text, int from, bool allColumns) const
{
    if (text.isEmpty())
        return -1;
    const std::vector<int> &list = rows();
    // A negative start is read as the first row; SearchServices passes selectedRow + 1, which is 0
    // for no selection.
    for (int row = std::max(from, 0); row < static_cast<int>(list.size()); ++row) {
        if (rowContains(m_set.cdsSERV.at(list[static_cast<size_t>(row)]), text, allColumns))
            return row;
    }
    return -1;
}

int ServicesView::findByNameStart(const QString &text) const
{
    if (text.isEmpty())
        return -1;
    const std::vector<int> &list = rows();
    for (int row = 0; row < static_cast<int>(list.size()); ++row) {
        // Only the display name is compared, case-insensitively, from the top of the visible rows.
        if (m_set.cdsSERV.at(list[static_cast<size_t>(row)]).servCleanName.startsWith(text, Qt::CaseInsensitive))
            return row;
    }
    return -1;
}

int ServicesView::SearchServices(bool repeat, int selectedRow, bool allColumns)
{
    // The user is asked when there is no earlier text or the search is not a repeat; a new
    // argument restarts at the top through selectedRow = -1.
    if (m_searchText.isEmpty() || !repeat) {
        QString text = m_searchText;
        if (!m_set.ui().inputText(
                m_set.msg(QStringLiteral("Search")), m_set.msg(QStringLiteral("Enter the search argument")), text))
            return SearchCancelled;
        m_searchText = text;
        selectedRow = -1;
    }
    m_set.ui().setBusy(true);
    // Returns the row found, SearchCancelled, or -1 after telling the user nothing more was found.
    const int found = find(m_searchText, selectedRow + 1, allColumns);
    m_set.ui().setBusy(false);
    if (found < 0)
        m_set.ui().information(
            m_set.msg(QStringLiteral("No (more) occurrences of \"%\" found in services."), {m_searchText}));
    return found;
}

QString ServicesView::satelliteText(const FileSet &set, const Service &service)
{
    // An empty position name falls back to the number; any delivery other than 's' or 't' is shown
    // as Cable.
    if (service.servSTC == 's') {
        const int row = set.positions().find(service.servPos);
        if (row >= 0 && !set.positions().at(row).PosName.isEmpty())
            return set.positions().at(row).PosName;
        return QString::number(service.servPos);
    }
    if (service.servSTC == 't')
        return QStringLiteral("Terrestrial");
    return QStringLiteral("Cable");
}

QString ServicesView::fecText(qint32 fec)
{
    // Codes 0 to 5 have texts; negative or higher codes show as "invalid".
    switch (fec) {
    case 0: return QStringLiteral("auto");
    case 1: return QStringLiteral("1/2");
    case 2: return QStringLiteral("2/3");
    case 3: return QStringLiteral("3/4");
    case 4: return QStringLiteral("5/6");
    case 5: return QStringLiteral("7/8");
    default: return QStringLiteral("invalid");
    }
}

QString ServicesView::flagsText(const Service &service)
{
    QString text;
    // Letters follow a fixed order L, K, H, P; the lock counts only at exactly 1.
    if (service.servLock == 1)
        text += QLatin1Char('L');
    if (service.servFlags & 1)
        text += QLatin1Char('K');
    if (service.servFlags & 2)
        text += QLatin1Char('H');
    if (service.servFlags & 4)
        text += QLatin1Char('P');
    // The program's own mark, never a bit of the file.
    if (service.servNew)
        text += QLatin1String(" New");
    // Trimming drops the blank before "New" when no letter precedes it: lock plus new gives "L
    // New", new alone gives "New".
    return text.trimmed();
}

QString ServicesView::columnText(const FileSet &set, const Service &service, int column)
{
    switch (column) {
    case 0: return service.servCleanName;
    case 1: return CleanServiceName(service.servPackage);
    case 2: return service.servTypeTxt;
    // Empty for a service without a number.
    case 3: return service.servNr ? QString::number(*service.servNr) : QString();
    case 4: return satelliteText(set, service);
    case 5: return QString::number(service.servFreq);
    case 6:
        // Any nonzero polarisation shows as V, zero as H.
        return isSatellite(service) ? (service.servPol != 0 ? QStringLiteral("V") : QStringLiteral("H")) : QString();
    case 7: return isSatellite(service) ? QString::number(service.servSymb) : QString();
    case 8: return isSatellite(service) ? fecText(service.servFEC) : QString();
    case 9:
        // Satellites show their formatted position here, terrestrial services T and all others C.
        if (service.servSTC == 's')
            return numbers::formatPosition(service.servPos);
        return service.servSTC == 't' ? QStringLiteral("T") : QStringLiteral("C");
    case 10: return QString::number(service.servSID);
    case 11: return QString::number(service.servTSID);
    case 12: return QString::number(service.servNID);
    case 13: return QString::number(service.servType);
    case 14: return QString::number(service.servVPID);
    case 15: return QString::number(service.servAPID);
    case 16: return QString::number(service.servTPID);
    case 17: return QString::number(service.servPPID);
    case 18: return QString::number(service.serv3PID);
    case 19: return QString::number(service.servUniq);
    case 20: return flagsText(service);
    case AceNrColumn: return QString::number(service.servAceNr);
    default: return {};
    }
}

QString ServicesView::columnCaption(int column)
{
    // Columns outside the table get an empty caption, width 50 and left alignment.
    return column >= 0 && column < ColumnCount ? QString::fromLatin1(Columns[column].caption) : QString();
}

int ServicesView::columnWidth(int column)
{
    return column >= 0 && column < ColumnCount ? Columns[column].width : 50;
}

Qt::Alignment ServicesView::columnAlignment(int column)
{
    return column >= 0 && column < ColumnCount ? Columns[column].alignment : Left;
}

QString ServicesView::toolTip(const FileSet &set, const Service &service)
{
    const bool locked = service.servLock == 1;
    QStringList lines;
    if (locked)
        lines.append(set.msg(QStringLiteral("Parental Lock is On")));
    if (service.servNew)
        lines.append(set.msg(QStringLiteral("Service is added by the compare function.")));
    // One line per condition that holds, joined by carriage returns; empty when the service is
    // neither locked nor new.
    return lines.join(QLatin1Char('\r'));
}

} // namespace kestrow
