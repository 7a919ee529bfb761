/*
 * Edits a satellites file's transponder list in a modal grid. The constructor builds a panel that
 * explains the code values, a table view over a SatXmlModel loaded from the transponders passed
 * in, move buttons, a context menu and the bottom buttons. The model keeps at most one row in
 * editing. post() commits any open cell editor and asks the model to store that row; insert, copy,
 * move, Ctrl+Delete and save call it first, so a row that fails its checks keeps the cursor. Save
 * stores the model back into the transponder table and writes it with the header through
 * SatellitesFile::save, and done() cancels any pending edit.
 */
#include "dialogs/formeditsatxml.h"

#include "core/context.h"
#include "core/fileset.h"
#include "core/settings.h"
#include "core/ui.h"
#include "dialogs/formposition.h"
#include "dialogs/satxmldelegate.h"
#include "dialogs/satxmlmodel.h"
#include "formats/satellitesfile.h"
#include "lang/formtexts.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace kestrow {

namespace {

// Object name, and the context under which msg looks up translated texts and FormPosition stores
// the window place.
const QString FormName = QStringLiteral("FormEditSatXML");

} // namespace

FormEditSatXML::FormEditSatXML(const Context &context, Settings &settings, const FileSet &set,
    Table<SatelliteTransponder> transponders, QList<QByteArray> header, const QString &path, QWidget *parent)
    : QDialog(parent)
    , m_context(context)
    , m_settings(settings)
    , m_set(set)
    , m_transponders(std::move(transponders))
    , m_header(std::move(header))
    , m_path(path)
{
    setObjectName(FormName);
    setModal(true);
    resize(1000, 600);
    setWindowTitle(msg(QStringLiteral("Edit: %"), {QDir::toNativeSeparators(path)}));

    auto *layout = new QVBoxLayout(this);
    auto *explanation = new QGroupBox(msg(QStringLiteral("Explanation")), this);
    auto *columns = new QHBoxLayout(explanation);
    // Each column is a stack of labels, one per text, run through msg so they are translated; the
    // stretch keeps a short column at the top.
    const auto addColumn = [&](std::initializer_list<const char *> texts) {
        auto *column = new QVBoxLayout;
        for (const char *text : texts)
            column->addWidget(new QLabel(msg(QString::fromLatin1(text)), explanation));
        column->addStretch(1);
        columns->addLayout(column);
    };
    addColumn({"Polarization:", "0: Horizontal", "1: Vertical", "2: Left", "3: Right"});
    addColumn(
        {"FEC:", "0: Auto", "1: 1/2", "2: 2/3", "3: 3/4", "4: 5/6", "5: 7/8", "6: 8/9", "7: 3/5", "8: 4/5", "9: 9/10"});
    addColumn({"Flags", "1: Network Scan", "2: Use BAT", "4: Use ONIT", "8: Skip NITs of known networks"});
    addColumn({"System:", "0: DVB-S", "1: DVB-S2", "Modulation:", "0: Auto", "1: QPSK", "2: 8PSK", "3: QAM16",
        "4: 16APSK", "5: 32APSK"});
    layout->addWidget(explanation);

    auto *file = new QHBoxLayout;
    file->addWidget(new QLabel(msg(QStringLiteral("Filename:")), this));
    auto *fileName = new QLabel(QDir::toNativeSeparators(path), this);
    fileName->setObjectName(QStringLiteral("lFileName"));
    file->addWidget(fileName, 1);
    layout->addLayout(file);

    auto *table = new QGroupBox(QStringLiteral("satellites.xml"), this);
    auto *tableLayout = new QHBoxLayout(table);
    // The model translates its own texts through this dialog's msg, so they share this form's
    // context.
    m_model = new SatXmlModel(
        context.ui(), [this](const QString &text, const QStringList &values) { return msg(text, values); }, this);
    m_model->load(m_transponders);
    m_grid = new QTableView(table);
    m_grid->setObjectName(QStringLiteral("dgSatXML"));
    m_grid->setModel(m_model);
    m_grid->setItemDelegate(new SatXmlDelegate(m_grid));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
        | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    m_grid->setTabKeyNavigation(true);
    // Row height is the font height plus 6 pixels.
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_grid->verticalHeader()->hide();
    // Each column is at least as wide as eight zero digits in the grid's font, with 100 pixels
    // more for column 1. For example, if that text measures 56 pixels, column 0 gets max(50, 56) =
    // 56 and column 1 gets max(152, 156) = 156.
    const int widths[] = {50, 152, 60, 70, 70, 35, 40, 50, 85, 45, 70, 75};
    for (int column = 0; column < SatXmlRow::FieldCount; ++column)
        m_grid->setColumnWidth(column,
            std::max(widths[column],
                m_grid->fontMetrics().horizontalAdvance(QStringLiteral("00000000")) + (column == 1 ? 100 : 0)));
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    tableLayout->addWidget(m_grid, 1);
    auto *moves = new QVBoxLayout;
    m_moveUp = new QToolButton(table);
    m_moveUp->setObjectName(QStringLiteral("bMoveUp"));
    m_moveUp->setArrowType(Qt::UpArrow);
    m_moveUp->setToolTip(msg(QStringLiteral("Move the highlighted record one position up")));
    m_moveDown = new QToolButton(table);
    m_moveDown->setObjectName(QStringLiteral("bMoveDown"));
    m_moveDown->setArrowType(Qt::DownArrow);
    m_moveDown->setToolTip(msg(QStringLiteral("Move the highlighted record one position down")));
    moves->addStretch(1);
    moves->addWidget(m_moveUp);
    moves->addWidget(m_moveDown);
    moves->addStretch(1);
    tableLayout->addLayout(moves);
    layout->addWidget(table, 1);

    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("puSatXML"));
    m_popup->addAction(msg(QStringLiteral("Insert transponder")), this, &FormEditSatXML::insertTransponder);
    m_popup->addAction(msg(QStringLiteral("Insert copy of transponder")), this, &FormEditSatXML::insertCopy);
    m_popup->addAction(msg(QStringLiteral("Delete transponder")), this, &FormEditSatXML::deleteTransponder);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(msg(QStringLiteral("Number of transponders in table:")), this));
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("_lTT"));
    bottom->addWidget(m_count);
    bottom->addStretch(1);
    m_reload = new QPushButton(msg(QStringLiteral("Reload table")), this);
    m_reload->setObjectName(QStringLiteral("bReload"));
    m_reload->setToolTip(msg(QStringLiteral("Discard changes and reload the satellite.xml table from disk")));
    m_reload->setAutoDefault(false);
    m_cancel = new QPushButton(msg(QStringLiteral("Cancel")), this);
    m_cancel->setObjectName(QStringLiteral("bCancel"));
    m_cancel->setToolTip(msg(QStringLiteral("Return to the main screen without saving")));
    m_cancel->setAutoDefault(false);
    m_save = new QPushButton(msg(QStringLiteral("Save")), this);
    m_save->setObjectName(QStringLiteral("bSave"));
    m_save->setToolTip(msg(QStringLiteral("Save the satellites.xml table to disk and return to the main screen")));
    m_save->setDefault(true);
    bottom->addWidget(m_reload);
    bottom->addWidget(m_cancel);
    bottom->addWidget(m_save);
    layout->addLayout(bottom);

    // The menu opens at the clicked point, mapped from viewport coordinates to the screen.
    connect(m_grid, &QWidget::customContextMenuRequested, this,
        [this](const QPoint &at) { m_popup->popup(m_grid->viewport()->mapToGlobal(at)); });
    connect(m_moveUp, &QToolButton::clicked, this, &FormEditSatXML::moveUp);
    connect(m_moveDown, &QToolButton::clicked, this, &FormEditSatXML::moveDown);
    connect(m_reload, &QPushButton::clicked, this, &FormEditSatXML::reload);
    connect(m_cancel, &QPushButton::clicked, this, &FormEditSatXML::reject);
    connect(m_save, &QPushButton::clicked, this, &FormEditSatXML::save);
    // The count is refreshed on inserts, removals and resets, so undo, redo and reload keep it
    // right as well.
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &FormEditSatXML::showCount);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &FormEditSatXML::showCount);
    connect(m_model, &QAbstractItemModel::modelReset, this, &FormEditSatXML::showCount);
    // Leaving an edited row is detected here, and that is where the row gets posted.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex &current) { currentRowChanged(current.row()); });
    auto *undo = new QShortcut(QKeySequence::Undo, this);
    connect(undo, &QShortcut::activated, this, &FormEditSatXML::undo);
    auto *redo = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y), this);
    connect(redo, &QShortcut::activated, this, &FormEditSatXML::redo);
    // Bound to the grid only. Unlike the menu's delete, it always asks. It stores the edited row
    // first and deletes nothing when that row fails its checks.
    auto *remove = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete), m_grid);
    connect(remove, &QShortcut::activated, this, [this] {
        if (m_context.ui().confirm(msg(QStringLiteral("Delete record?"))) == Ui::Answer::Yes && post())
            m_model->remove(currentRow());
    });
    // Sets the first count and puts the cursor on row 0; makeCurrent does nothing when the table
    // is empty.
    showCount();
    makeCurrent(0);
    // Runs after every widget has been created, so all of them are in place for it.
    FormTexts::translate(*this, m_context.messages());
}

QString FormEditSatXML::msg(const QString &text, const QStringList &values) const
{
    return m_context.msg(text, values, FormName);
}

QString FormEditSatXML::countText() const
{
    return m_count->text();
}

void FormEditSatXML::showCount()
{
    m_count->setText(QString::number(m_model->rowCount()));
}

int FormEditSatXML::currentRow() const
{
    // With no current cell, the commands act on row 0.
    return m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() : 0;
}

void FormEditSatXML::makeCurrent(int row)
{
    // An empty table has no cell to select.
    if (m_model->rowCount() == 0)
        return;
    // Keeps the row in range and the column unchanged. For example, after the last of five rows is
    // deleted, row 5 becomes row 4.
    row = std::clamp(row, 0, m_model->rowCount() - 1);
    const int column = m_grid->currentIndex().isValid() ? m_grid->currentIndex().column() : 0;
    m_grid->setCurrentIndex(m_model->index(row, column));
}

bool FormEditSatXML::post()
{
    // An open cell editor hands its text to the row first.
    QWidget *editor = QApplication::focusWidget();
    // Only a widget whose parent is the grid's viewport counts as a cell editor. commitData and
    // closeEditor are protected slots of the view, so they are reached through the meta-object
    // system.
    if (editor && editor->parentWidget() == m_grid->viewport()) {
        QMetaObject::invokeMethod(m_grid, "commitData", Q_ARG(QWidget *, editor));
        QMetaObject::invokeMethod(m_grid, "closeEditor", Q_ARG(QWidget *, editor),
            Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
    }
    if (m_model->post())
        return true;
    // The model refused the row, so the cursor goes back to the row it still holds in editing.
    makeCurrent(*m_model->editingRow());
    return false;
}

void FormEditSatXML::currentRowChanged(int row)
{
    const auto editing = m_model->editingRow();
    // m_returning is set while makeCurrent moves back, because that move emits this signal again.
    // A change within the edited row, or with no row in editing, needs nothing.
    if (m_returning || !editing || *editing == row)
        return;
    // Leaving a row stores it; a row that fails its checks keeps the cursor.
    if (!m_model->post()) {
        m_returning = true;
        makeCurrent(*m_model->editingRow());
        m_returning = false;
    }
}

void FormEditSatXML::insertTransponder()
{
    if (!post())
        return;
    // The new empty row goes in at the cursor and pushes the current row down; in an empty table
    // it goes in at row 0.
    const int row = m_model->rowCount() == 0 ? 0 : currentRow();
    m_model->insertEmpty(row);
    makeCurrent(row);
    m_grid->setFocus();
}

bool FormEditSatXML::insertCopy()
{
    if (!post() || m_model->rowCount() == 0)
        return false;
    const int row = currentRow();
    // Returns the model's result; the method also returns false when the edited row could not be
    // stored or the table is empty.
    const bool stored = m_model->insertCopy(row);
    makeCurrent(row);
    return stored;
}

void FormEditSatXML::deleteTransponder()
{
    if (m_model->rowCount() == 0)
        return;
    // Asks only when the ConfirmBeforeDelete setting is on. Afterwards the cursor keeps the same
    // index, clamped, so deleting the last row moves it up one.
    if (m_settings.boolValue(SettingKey::ConfirmBeforeDelete)
        && m_context.ui().confirm(msg(QStringLiteral("Are you sure you want to delete this transponder?")))
            != Ui::Answer::Yes)
        return;
    const int row = currentRow();
    m_model->remove(row);
    makeCurrent(row);
}

void FormEditSatXML::moveUp()
{
    if (!post())
        return;
    const int row = currentRow();
    // The cursor follows the moved row; for example, row 3 moved up lands on row 2. If the model
    // reports no move, the cursor stays.
    if (m_model->moveUp(row))
        makeCurrent(row - 1);
}

void FormEditSatXML::moveDown()
{
    if (!post())
        return;
    const int row = currentRow();
    if (m_model->moveDown(row))
        makeCurrent(row + 1);
}

void FormEditSatXML::undo()
{
    // Ctrl+Z on a row in editing discards that row's unstored changes and leaves the history
    // untouched.
    if (m_model->editingRow()) {
        m_model->cancel();
        return;
    }
    m_model->history().undo();
}

void FormEditSatXML::redo()
{
    // Redo waits until no row is in editing.
    if (!m_model->editingRow())
        m_model->history().redo();
}

void FormEditSatXML::reload()
{
    // Drops the pending edit first, then reads both the transponders and the header back into the
    // members the model is loaded from.
    m_model->cancel();
    (void)SatellitesFile::readTransponders(m_context, m_transponders, m_path, m_header);
    m_model->load(m_transponders);
    makeCurrent(0);
}

bool FormEditSatXML::save()
{
    if (!post())
        return false;
    // checkAll gives the first row that fails; the cursor is moved there and nothing is written.
    if (const auto failing = m_model->checkAll()) {
        makeCurrent(*failing);
        return false;
    }
    // The dialog is accepted only after the file is written. On failure it stays open with the
    // rows intact.
    m_model->store(m_transponders);
    const bool saved = SatellitesFile::save(m_context, m_set, m_transponders, m_header);
    if (saved)
        accept();
    return saved;
}

void FormEditSatXML::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The window place is restored on every show, after the base class has shown the dialog.
    FormPosition::restore(*this, m_settings, FormName);
}

void FormEditSatXML::done(int result)
{
    // Every way of closing passes through here, so an unstored row edit is always dropped and the
    // window place is always stored.
    m_model->cancel();
    FormPosition::store(*this, m_settings, FormName);
    QDialog::done(result);
}

} // namespace kestrow
