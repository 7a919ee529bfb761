#pragma once

#include "core/logseverity.h"

#include <QAbstractTableModel>

namespace kestrow {

class Messages;
class ProgramLog;

// The program log as a table of severity, time and text; grows as entries
// are written.
class LogModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    LogModel(const ProgramLog &log, const Messages &messages, QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    [[nodiscard]] QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Row colours by severity, for rows not selected and selected.
    [[nodiscard]] static QColor background(LogSeverity severity, bool selected);
    [[nodiscard]] static QColor textColour(bool selected);

    // The role that gives the severity text of a row.
    static constexpr int SeverityRole = Qt::UserRole + 1;

private:
    const ProgramLog &m_log;
    const Messages &m_messages;
    int m_rows = 0;
};

} // namespace kestrow
