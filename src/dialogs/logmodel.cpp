/*
 * Presents the program log as a three-column table, reading entries directly from the log. The row
 * count lives in m_rows and changes only through the log's entryAdded and entriesDropped signals,
 * so views get proper insert and remove notices. data() shows translated severity, time and text,
 * colours the row by severity, and gives the raw severity under SeverityRole.
 */
#include "dialogs/logmodel.h"

#include "core/messages.h"
#include "core/programlog.h"

#include <QColor>

#include <algorithm>

namespace kestrow {

LogModel::LogModel(const ProgramLog &log, const Messages &messages, QObject *parent)
    : QAbstractTableModel(parent)
    , m_log(log)
    , m_messages(messages)
    , m_rows(log.size())
{
    connect(&log, &ProgramLog::entryAdded, this, [this](int row) {
        // Rows already counted are not added again.
        if (row < m_rows)
            return;
        // A row index past the end adds every row up to it: with 5 rows and row 7, rows 5 to 7 are
        // inserted and m_rows becomes 8.
        beginInsertRows({}, m_rows, row);
        m_rows = row + 1;
        endInsertRows();
    });
    // Dropped entries are taken from the top; the count is capped at the known rows, and a drop of
    // zero emits nothing.
    connect(&log, &ProgramLog::entriesDropped, this, [this](int count) {
        const int gone = std::min(count, m_rows);
        if (gone == 0)
            return;
        beginRemoveRows({}, 0, gone - 1);
        m_rows -= gone;
        endRemoveRows();
    });
}

int LogModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int LogModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant LogModel::data(const QModelIndex &index, int role) const
{
    // The log's own size is checked too, so a row the model still counts but the log no longer
    // holds gives no data.
    if (!index.isValid() || index.row() >= m_rows || index.row() >= m_log.size())
        return {};
    const LogEntry &entry = m_log.entries()[static_cast<size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case 0: return m_messages.formatMessage(QStringLiteral("FormLog"), severityText(entry.severity));
        case 1: return entry.time;
        default: return entry.text;
        }
    // The model always gives the colours for a row that is not selected.
    case Qt::BackgroundRole: return background(entry.severity, false);
    case Qt::ForegroundRole: return textColour(false);
    // Gives the severity as its integer value.
    case SeverityRole: return static_cast<int>(entry.severity);
    default: return {};
    }
}

QVariant LogModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const char *const titles[] = {"Severity", "Time", "Text"};
    if (section < 0 || section > 2)
        return {};
    // Header titles go through the same FormLog lookup as the severity texts.
    return m_messages.formatMessage(QStringLiteral("FormLog"), QString::fromLatin1(titles[section]));
}

QColor LogModel::background(LogSeverity severity, bool selected)
{
    switch (severity) {
    case LogSeverity::Info: return selected ? QColor(0, 128, 0) : QColor(225, 255, 225);
    case LogSeverity::Warning: return selected ? QColor(255, 128, 64) : QColor(254, 216, 177);
    case LogSeverity::Error: return selected ? QColor(255, 0, 0) : QColor(255, 74, 74);
    }
    // Any severity outside the three listed gets magenta.
    return QColor(255, 0, 255);
}

QColor LogModel::textColour(bool selected)
{
    return selected ? QColor(Qt::white) : QColor(Qt::black);
}

} // namespace kestrow
