#pragma once

#include "core/servicetable.h"

#include <QList>
#include <Qt>
#include <QString>
#include <QStringList>

#include <vector>

namespace kestrow {

class FileSet;

// The services list as the window shows it: the filter of the three
// filter controls, the column the list is sorted by, the texts of every
// column and the search. It works on the set's cdsSERV, whose filter and
// ordering it sets, so every command sees the same rows the list shows.
class ServicesView
{
public:
    // Columns 0..20 are the list's columns; AceNrColumn is the hidden one
    // that names the service of a row.
    static constexpr int ColumnCount = 21;
    static constexpr int AceNrColumn = 21;
    static constexpr int BasicColumnCount = 7;

    enum TypeFilter { AllTypes = 0, TvOnly = 1, RadioOnly = 2, TvAndRadio = 3, DataOnly = 4 };

    explicit ServicesView(FileSet &set);

    // The three filter controls; an empty satellite text or package means no
    // part for it. Switches the table's filter on or off.
    void setFilter(int typeIndex, const QString &satellite, const QString &package);
    [[nodiscard]] int typeIndex() const { return m_typeIndex; }
    [[nodiscard]] const QString &satellite() const { return m_satellite; }
    [[nodiscard]] const QString &package() const { return m_package; }
    // Applies the current filter again (after the table was refilled).
    void reapplyFilter();

    // Orders the table by a column, always ascending; the name is the second
    // key when useServiceName is set.
    void sortByColumn(int column, bool useServiceName);
    [[nodiscard]] static QList<ServiceField> orderingForColumn(int column, bool useServiceName);

    // The table rows in list order.
    [[nodiscard]] const std::vector<int> &rows() const;
    [[nodiscard]] int rowCount() const;
    // The service of a list row, or nullptr when the row is out of range.
    [[nodiscard]] const Service *serviceAt(int row) const;
    // The list row that shows the service with this number, or -1.
    [[nodiscard]] int rowOfAceNr(qint32 aceNr) const;

    // The texts of the satellite drop-down: every satellite of the set,
    // sorted and without duplicates, whatever the filter.
    [[nodiscard]] QStringList satelliteNames() const;

    // First row at or after `from` that contains the text without regard to
    // case; with allColumns every column counts, otherwise the first seven.
    [[nodiscard]] int find(const QString &text, int from, bool allColumns) const;
    // First row whose name begins with the text (typing in the list).
    [[nodiscard]] int findByNameStart(const QString &text) const;

    // The search command. Asks for the argument when it is new or empty;
    // returns the row to select, -1 when nothing matched (after telling so),
    // or -2 when the user cancelled the question.
    static constexpr int SearchCancelled = -2;
    [[nodiscard]] int SearchServices(bool repeat, int selectedRow, bool allColumns);
    [[nodiscard]] const QString &searchText() const { return m_searchText; }

    // The text of a column for a service (AceNrColumn gives servAceNr).
    [[nodiscard]] static QString columnText(const FileSet &set, const Service &service, int column);
    [[nodiscard]] static QString satelliteText(const FileSet &set, const Service &service);
    [[nodiscard]] static QString fecText(qint32 fec);
    [[nodiscard]] static QString flagsText(const Service &service);
    [[nodiscard]] static QString columnCaption(int column);
    [[nodiscard]] static int columnWidth(int column);
    [[nodiscard]] static Qt::Alignment columnAlignment(int column);
    // The tip of a row: lock and "New" facts, or empty.
    [[nodiscard]] static QString toolTip(const FileSet &set, const Service &service);

private:
    [[nodiscard]] bool rowContains(const Service &service, const QString &text, bool allColumns) const;

    FileSet &m_set;
    int m_typeIndex = AllTypes;
    QString m_satellite;
    QString m_package;
    QString m_searchText;
};

} // namespace kestrow
