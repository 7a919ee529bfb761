#pragma once

#include "core/satellitetransponder.h"
#include "core/table.h"
#include "dialogs/satxmlrow.h"

#include <QAbstractTableModel>
#include <QUndoStack>

#include <functional>
#include <optional>
#include <vector>

namespace kestrow {

class Ui;

// The satellites file editor's table: one row per transponder, in the order
// the user gives them, with an undo history of its own. An edited row is
// "in editing" until it is stored (post): only then do the record checks
// run, in their order, each with its box; a failing row stays in editing
// (OK) or loses its changes (Abort, where the box offers it).
class SatXmlModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    using Translate = std::function<QString(const QString &text, const QStringList &values)>;

    SatXmlModel(Ui &ui, Translate msg, QObject *parent = nullptr);

    // Takes the set's satellite transponders in file order; the history starts afresh.
    void load(const Table<SatelliteTransponder> &transponders);
    // Gives the set the rows as they are, numbered 0, 1, 2, ... in their order.
    void store(Table<SatelliteTransponder> &transponders) const;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

    // The column's title before translation.
    [[nodiscard]] static QString title(int column);

    [[nodiscard]] const SatXmlRow &row(int row) const;
    // The row in editing, if any.
    [[nodiscard]] std::optional<int> editingRow() const;

    // The first failing check's message and whether its box offers Abort;
    // nothing when the row may be stored.
    struct Failure
    {
        QString message;
        bool abortable = false;
        // The field at fault, named in the box.
        std::optional<SatXmlRow::Field> field = std::nullopt;
    };
    [[nodiscard]] static std::optional<Failure> check(const SatXmlRow &row);

    // Stores the row in editing. False when a check failed and the row stays in editing.
    bool post();
    // Drops the changes of the row in editing (an inserted row goes).
    void cancel();

    // An empty row before `row`, in editing.
    void insertEmpty(int row);
    // A copy of `row` inserted before it and stored at once.
    bool insertCopy(int row);
    void remove(int row);
    // Swaps a row with its neighbour; false when there is none.
    bool moveUp(int row);
    bool moveDown(int row);

    [[nodiscard]] QUndoStack &history() { return m_history; }
    // Checks every row in order, as Save stores each; the first row that
    // fails and is not aborted, or nothing.
    [[nodiscard]] std::optional<int> checkAll();

    void replaceRows(int row, int removed, const std::vector<SatXmlRow> &inserted);

private:
    // Shows a failed check; true when the user chose Abort, which only a
    // failure that offers it allows.
    bool abortedAfter(const Failure &failure);

    struct Editing
    {
        int row = 0;
        SatXmlRow values;
        bool inserted = false;
    };

    void change(int row, int removed, std::vector<SatXmlRow> inserted, const QString &text);
    // Gives every row at the row's position its satellite name and flags.
    void nameSatellite(int row);

    Ui &m_ui;
    Translate m_msg;
    std::vector<SatXmlRow> m_rows;
    std::optional<Editing> m_editing;
    QUndoStack m_history;
};

} // namespace kestrow
