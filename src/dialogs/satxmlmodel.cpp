/*
 * Holds the transponders of a satellites file as rows of text cells for an editable grid, with an
 * undo history of every committed change. load() turns transponders into rows and store() turns
 * rows back into them. In between, setData() edits a private copy of one row (m_editing) that
 * row() shows in place of the stored one, and post() checks that copy and commits it through
 * change(), which pushes a ReplaceRows command whose redo and undo call replaceRows(). A row added
 * by insertEmpty() stands in m_rows only while it is edited and is removed again on post or
 * cancel, so only the history adds it for good. Posting a row also gives its name and flags to the
 * other rows at the same position, inside the same undo macro.
 */
#include "dialogs/satxmlmodel.h"

#include "core/ui.h"

#include <QUndoCommand>

namespace kestrow {

namespace {

// Every change of the table: rows taken out at a place and others put in.
class ReplaceRows : public QUndoCommand
{
public:
    // Keeps copies of the rows before and after, so the command replays regardless of later edits;
    // the model must outlive the history.
    ReplaceRows(
        SatXmlModel &model, int row, std::vector<SatXmlRow> before, std::vector<SatXmlRow> after, const QString &text)
        : QUndoCommand(text)
        , m_model(model)
        , m_row(row)
        , m_before(std::move(before))
        , m_after(std::move(after))
    { }

    // Redo takes out as many rows as were there before and puts in the new ones; undo does the
    // reverse with the counts swapped.
    void redo() override { m_model.replaceRows(m_row, static_cast<int>(m_before.size()), m_after); }
    void undo() override { m_model.replaceRows(m_row, static_cast<int>(m_after.size()), m_before); }

private:
    SatXmlModel &m_model;
    int m_row;
    std::vector<SatXmlRow> m_before;
    std::vector<SatXmlRow> m_after;
};

// A cell as a number: a blank or unreadable cell counts as 0.
qint32 number(const QString &cell)
{
    // toInt() gives 0 for text it cannot read, so "12a" and "" both become 0.
    return cell.trimmed().toInt();
}

QString nameText(const QByteArray &name)
{
    // Names that are not valid UTF-8 are read as Latin-1, so every byte still shows as a
    // character.
    return name.isValidUtf8() ? QString::fromUtf8(name) : QString::fromLatin1(name);
}

} // namespace

SatXmlModel::SatXmlModel(Ui &ui, Translate msg, QObject *parent)
    : QAbstractTableModel(parent)
    , m_ui(ui)
    , m_msg(std::move(msg))
{ }

void SatXmlModel::load(const Table<SatelliteTransponder> &transponders)
{
    beginResetModel();
    // A reload drops any unposted edit, and after the reset the undo history, whose commands refer
    // to rows that no longer exist.
    m_editing.reset();
    m_rows.clear();
    m_rows.reserve(static_cast<size_t>(transponders.size()));
    for (const SatelliteTransponder &t : transponders) {
        SatXmlRow row;
        row.cells = {QString::number(t.position), nameText(t.name), QString::number(t.frequency),
            QString::number(t.polarisation), QString::number(t.symbolRate), QString::number(t.fec), nameText(t.flags)};
        // Columns from FirstAttributeField to the end are read from the transponder's attributes
        // by name.
        for (int field = SatXmlRow::FirstAttributeField; field < SatXmlRow::FieldCount; ++field) {
            row.cells[static_cast<size_t>(field)] = nameText(
                attributeValue(t.attributes, SatXmlRow::attributeName(static_cast<SatXmlRow::Field>(field))));
        }
        row.seqNr = t.sequence;
        // The raw attributes are kept so that store() can write back those without a column.
        row.attributes = t.attributes;
        row.satelliteAttributes = t.satelliteAttributes;
        m_rows.push_back(std::move(row));
    }
    endResetModel();
    m_history.clear();
}

void SatXmlModel::store(Table<SatelliteTransponder> &transponders) const
{
    transponders.clear();
    // Sequences are renumbered from 0 in row order, so the order shown becomes the order saved; a
    // row's seqNr is not read here.
    qint32 sequence = 0;
    for (const SatXmlRow &row : m_rows) {
        SatelliteTransponder t;
        t.position = number(row.cells[SatXmlRow::Pos]);
        t.name = row.cells[SatXmlRow::Name].toUtf8();
        t.frequency = number(row.cells[SatXmlRow::Freq]);
        t.polarisation = number(row.cells[SatXmlRow::Pol]);
        t.symbolRate = number(row.cells[SatXmlRow::Symb]);
        t.fec = number(row.cells[SatXmlRow::Fec]);
        t.flags = row.cells[SatXmlRow::Flags].toUtf8();
        t.sequence = sequence++;
        // Starts from the row's own attributes and overwrites those that have a column, keeping
        // any others as loaded.
        t.attributes = row.attributes;
        for (int field = SatXmlRow::FirstAttributeField; field < SatXmlRow::FieldCount; ++field) {
            setAttributeValue(t.attributes, SatXmlRow::attributeName(static_cast<SatXmlRow::Field>(field)),
                row.cells[static_cast<size_t>(field)].toUtf8());
        }
        t.satelliteAttributes = row.satelliteAttributes;
        transponders.append(std::move(t));
    }
    // Positions ascending, and within a position the order the user gave.
    transponders.setOrdering([](const SatelliteTransponder &a, const SatelliteTransponder &b) {
        return std::tie(a.position, a.sequence) < std::tie(b.position, b.sequence);
    });
}

int SatXmlModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int SatXmlModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : SatXmlRow::FieldCount;
}

const SatXmlRow &SatXmlModel::row(int row) const
{
    // The row in editing is read from its edited copy, so the grid shows typed values before they
    // are posted.
    if (m_editing && m_editing->row == row)
        return m_editing->values;
    return m_rows[static_cast<size_t>(row)];
}

QVariant SatXmlModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return row(index.row()).cells[static_cast<size_t>(index.column())];
    if (role == Qt::TextAlignmentRole) {
        switch (index.column()) {
        case SatXmlRow::Freq:
        case SatXmlRow::Symb:
        case SatXmlRow::Flags:
        case SatXmlRow::PlsCode: return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        case SatXmlRow::Pol:
        case SatXmlRow::Fec:
        case SatXmlRow::System:
        case SatXmlRow::Modulation:
        case SatXmlRow::IsId:
        case SatXmlRow::PlsMode: return QVariant::fromValue(Qt::AlignHCenter | Qt::AlignVCenter);
        default: return {};
        }
    }
    return {};
}

QVariant SatXmlModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // Each column title goes through the translation function.
    return m_msg(title(section), {});
}

QString SatXmlModel::title(int column)
{
    static const char *const titles[] = {
        "Pos", "Name", "Freq", "Pol", "Symb", "FEC", "Flags", "System", "Modulation", "IS ID", "PLS code", "PLS mode"};
    // There is no bounds check: the column must index one of the twelve titles, which are in Field
    // order.
    return QString::fromLatin1(titles[column]);
}

Qt::ItemFlags SatXmlModel::flags(const QModelIndex &index) const
{
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

bool SatXmlModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    const QString text = value.toString().trimmed();
    // Editing another row first posts the one in editing; if that post is refused, the new value
    // is rejected and the old row stays in editing.
    if (m_editing && m_editing->row != index.row() && !post())
        return false;
    if (!m_editing)
        m_editing = Editing {index.row(), m_rows[static_cast<size_t>(index.row())], false};
    // Only the copy changes; m_rows and the history stay untouched until post().
    m_editing->values.cells[static_cast<size_t>(index.column())] = text;
    emit dataChanged(index, index);
    return true;
}

std::optional<int> SatXmlModel::editingRow() const
{
    return m_editing ? std::optional<int>(m_editing->row) : std::nullopt;
}

std::optional<SatXmlModel::Failure> SatXmlModel::check(const SatXmlRow &row)
{
    const auto cell = [&row](SatXmlRow::Field field) { return row.cells[static_cast<size_t>(field)]; };
    const auto outside = [&](SatXmlRow::Field field, int highest) {
        const qint32 value = number(cell(field));
        // A blank or unreadable cell counts as 0 and so passes here; the loops below catch it.
        return value < 0 || value > highest;
    };
    if (outside(SatXmlRow::Pol, 3))
        return Failure {QStringLiteral("Polarization must be a value in the range 0 - 3")};
    // Receivers write the DVB-S2 rates 6 to 9 too (8/9, 3/5, 4/5, 9/10).
    if (outside(SatXmlRow::Fec, 9))
        return Failure {QStringLiteral("FEC must be a value in the range 0 - 9")};
    if (outside(SatXmlRow::Flags, 15))
        return Failure {QStringLiteral("Flags must be a value in the range 0 - 15")};
    // The attributes of today's receivers: a blank cell leaves the attribute out.
    const auto outsideOrBlank = [&](SatXmlRow::Field field, int lowest, int highest) {
        const QString text = cell(field).trimmed();
        bool ok = false;
        const int value = text.toInt(&ok);
        // A blank cell passes, while text that does not parse fails as out of range: "x" in System
        // fails.
        return !text.isEmpty() && (!ok || value < lowest || value > highest);
    };
    if (outsideOrBlank(SatXmlRow::System, 0, 1))
        return Failure {QStringLiteral("System must be 0 (DVB-S) or 1 (DVB-S2)")};
    if (outsideOrBlank(SatXmlRow::Modulation, 0, 5))
        return Failure {QStringLiteral("Modulation must be a value in the range 0 - 5")};
    if (outsideOrBlank(SatXmlRow::IsId, -1, 255))
        return Failure {QStringLiteral("IS ID must be a value in the range -1 - 255")};
    if (outsideOrBlank(SatXmlRow::PlsCode, 0, 262143))
        return Failure {QStringLiteral("PLS code must be a value in the range 0 - 262143")};
    if (outsideOrBlank(SatXmlRow::PlsMode, 0, 3))
        return Failure {QStringLiteral("PLS mode must be a value in the range 0 - 3")};
    // A cell with letters or signs is named as such rather than taken as 0.
    for (const SatXmlRow::Field field :
        {SatXmlRow::Pos, SatXmlRow::Freq, SatXmlRow::Pol, SatXmlRow::Symb, SatXmlRow::Fec, SatXmlRow::Flags}) {
        bool ok = false;
        // Parsed only for ok; "1.5" or "abc" fails with the field named, and the failure is not
        // abortable.
        static_cast<void>(cell(field).trimmed().toInt(&ok));
        if (!cell(field).trimmed().isEmpty() && !ok)
            return Failure {QStringLiteral("% must be a whole number"), false, field};
    }
    for (const SatXmlRow::Field field : {SatXmlRow::Pos, SatXmlRow::Name, SatXmlRow::Freq, SatXmlRow::Pol,
             SatXmlRow::Symb, SatXmlRow::Fec, SatXmlRow::Flags}) {
        // Position, frequency and symbol rate of 0 count as missing, so Freq "0" fails, while 0 in
        // Pol, FEC or Flags is allowed; these failures are abortable.
        const bool zeroIsMissing = field == SatXmlRow::Pos || field == SatXmlRow::Freq || field == SatXmlRow::Symb;
        if (cell(field).isEmpty() || (zeroIsMissing && number(cell(field)) == 0))
            return Failure {QStringLiteral("All fields must be entered!"), true, field};
    }
    return std::nullopt;
}

bool SatXmlModel::post()
{
    if (!m_editing)
        return true;
    // If the user does not abort, the failing row stays in editing; aborting drops the edit as
    // cancel() does and reports success, so the caller may move on.
    if (const auto failure = check(m_editing->values)) {
        if (!abortedAfter(*failure))
            return false;
        cancel();
        return true;
    }
    // The edit leaves m_editing before it is committed, so row() reads m_rows again; an unchanged
    // existing row adds nothing to the history.
    Editing editing = *m_editing;
    m_editing.reset();
    if (!editing.inserted && editing.values == m_rows[static_cast<size_t>(editing.row)])
        return true;
    const QString text = editing.inserted ? QStringLiteral("Insert transponder") : QStringLiteral("Edit transponder");
    // The edit and the renaming of the satellite's other rows form one undo step.
    m_history.beginMacro(text);
    if (editing.inserted) {
        // The row in editing stood in the table only to be shown; the history puts it in.
        beginRemoveRows({}, editing.row, editing.row);
        m_rows.erase(m_rows.begin() + editing.row);
        endRemoveRows();
        // A new row of a known satellite belongs to its element.
        for (const SatXmlRow &other : m_rows) {
            if (other.cells[SatXmlRow::Pos] == editing.values.cells[SatXmlRow::Pos]) {
                editing.values.satelliteAttributes = other.satelliteAttributes;
                break;
            }
        }
        // The history puts the row back at the same place: none removed, one added.
        change(editing.row, 0, {editing.values}, text);
    } else {
        change(editing.row, 1, {editing.values}, text);
    }
    // Called after change(), so the committed row at editing.row is read from m_rows.
    nameSatellite(editing.row);
    m_history.endMacro();
    return true;
}

void SatXmlModel::nameSatellite(int row)
{
    // A satellite is one element of the file: its name and flags are those
    // of every transponder at its position.
    const SatXmlRow &named = m_rows[static_cast<size_t>(row)];
    const QString position = named.cells[SatXmlRow::Pos];
    const QString name = named.cells[SatXmlRow::Name];
    const QString flags = named.cells[SatXmlRow::Flags];
    for (int other = 0; other < rowCount(); ++other) {
        // A copy of the row with only name and flags changed; rows already matching push no
        // command, and each that differs pushes its own.
        SatXmlRow renamed = m_rows[static_cast<size_t>(other)];
        if (other == row || renamed.cells[SatXmlRow::Pos] != position
            || (renamed.cells[SatXmlRow::Name] == name && renamed.cells[SatXmlRow::Flags] == flags))
            continue;
        renamed.cells[SatXmlRow::Name] = name;
        renamed.cells[SatXmlRow::Flags] = flags;
        change(other, 1, {renamed}, QStringLiteral("Edit transponder"));
    }
}

void SatXmlModel::cancel()
{
    if (!m_editing)
        return;
    const Editing editing = *m_editing;
    m_editing.reset();
    if (editing.inserted) {
        beginRemoveRows({}, editing.row, editing.row);
        m_rows.erase(m_rows.begin() + editing.row);
        endRemoveRows();
    } else {
        // An existing row only needs a repaint, since its stored values were never changed.
        emit dataChanged(index(editing.row, 0), index(editing.row, SatXmlRow::FieldCount - 1));
    }
}

void SatXmlModel::insertEmpty(int row)
{
    // A row outside 0 to rowCount() is pulled to the nearer end, so -3 inserts at the top.
    row = std::clamp(row, 0, rowCount());
    beginInsertRows({}, row, row);
    m_rows.insert(m_rows.begin() + row, SatXmlRow {});
    endInsertRows();
    // The blank row goes straight into editing as inserted, so post() or cancel() takes it out of
    // m_rows again.
    m_editing = Editing {row, {}, true};
}

bool SatXmlModel::insertCopy(int row)
{
    if (row < 0 || row >= rowCount())
        return false;
    SatXmlRow copy = m_rows[static_cast<size_t>(row)];
    // The copy drops the sequence number of its source.
    copy.seqNr.reset();
    // The empty row goes in at the source's place, so the source moves down one and the copy
    // stands above it.
    insertEmpty(row);
    m_editing->values = copy;
    emit dataChanged(index(row, 0), index(row, SatXmlRow::FieldCount - 1));
    // Posted at once, so the copy is checked and committed like a typed row and may be refused.
    return post();
}

void SatXmlModel::remove(int row)
{
    // Removing a row that was only being inserted just drops it; any other edit in progress is
    // discarded without posting.
    if (m_editing && m_editing->row == row && m_editing->inserted) {
        cancel();
        return;
    }
    m_editing.reset();
    if (row >= 0 && row < rowCount())
        change(row, 1, {}, QStringLiteral("Delete transponder"));
}

bool SatXmlModel::moveUp(int row)
{
    if (row <= 0 || row >= rowCount())
        return false;
    // A swap is one replacement of two rows at row - 1 in reversed order, so a single undo
    // restores both.
    change(row - 1, 2, {m_rows[static_cast<size_t>(row)], m_rows[static_cast<size_t>(row - 1)]},
        QStringLiteral("Move transponder"));
    return true;
}

bool SatXmlModel::moveDown(int row)
{
    // Moving row r down swaps it with r + 1, as moving r + 1 up would; the last row gives false.
    return row >= 0 && moveUp(row + 1);
}

std::optional<int> SatXmlModel::checkAll()
{
    // Checks stored rows only, not an edit in progress; a row whose failure the user aborts is
    // skipped, and the first row not aborted is returned.
    for (int row = 0; row < rowCount(); ++row) {
        const auto failure = check(m_rows[static_cast<size_t>(row)]);
        if (failure && !abortedAfter(*failure))
            return row;
    }
    return std::nullopt;
}

bool SatXmlModel::abortedAfter(const Failure &failure)
{
    QString text;
    // Without a field the message stands alone; a '%' in the message is filled with the field's
    // title, and otherwise the missing field's title is added below.
    if (!failure.field)
        text = m_msg(failure.message, {});
    else if (failure.message.contains(QLatin1Char('%')))
        text = m_msg(failure.message, {m_msg(title(*failure.field), {})});
    else
        text = m_msg(failure.message, {}) + QStringLiteral("\n\n")
            + m_msg(QStringLiteral("Missing: %"), {m_msg(title(*failure.field), {})});
    if (!failure.abortable) {
        // A failure that cannot be aborted shows the error and counts as not aborted.
        m_ui.error(text);
        return false;
    }
    // True only when the user answers Cancel in the dialog that offers to abort.
    return m_ui.errorWithAbort(text) == Ui::Answer::Cancel;
}

void SatXmlModel::change(int row, int removed, std::vector<SatXmlRow> inserted, const QString &text)
{
    // Copies the rows being replaced so that undo can put them back; row + removed must not pass
    // the end.
    std::vector<SatXmlRow> before(m_rows.begin() + row, m_rows.begin() + row + removed);
    m_history.push(new ReplaceRows(*this, row, std::move(before), std::move(inserted), text));
}

void SatXmlModel::replaceRows(int row, int removed, const std::vector<SatXmlRow> &inserted)
{
    const int added = static_cast<int>(inserted.size());
    // Equal counts, as in an edit or a swap, overwrite in place and only report changed data,
    // which keeps the view's rows; otherwise rows are removed and the new ones are inserted at the
    // same place.
    if (removed == added) {
        std::copy(inserted.begin(), inserted.end(), m_rows.begin() + row);
        emit dataChanged(index(row, 0), index(row + added - 1, SatXmlRow::FieldCount - 1));
        return;
    }
    if (removed > 0) {
        beginRemoveRows({}, row, row + removed - 1);
        m_rows.erase(m_rows.begin() + row, m_rows.begin() + row + removed);
        endRemoveRows();
    }
    if (added > 0) {
        beginInsertRows({}, row, row + added - 1);
        m_rows.insert(m_rows.begin() + row, inserted.begin(), inserted.end());
        endInsertRows();
    }
}

} // namespace kestrow
