#include "mainwindow/clipboardactions.h"

#include "core/settings.h"
#include "edit/clipboardcommands.h"
#include "edit/edithistory.h"
#include "edit/systemclipboard.h"
#include "mainwindow/detailsmodel.h"
#include "mainwindow/formmain.h"
#include "mainwindow/mainactions.h"
#include "mainwindow/serviceslistview.h"
#include "mainwindow/servicesmodel.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTreeView>

#include <algorithm>

namespace kestrow {

ClipboardActions::ClipboardActions(FormMain &window, Settings &settings)
    : QObject(&window)
    , m_window(window)
    , m_settings(settings)
{
    MainActions &a = window.mainActions();
    a.carryOut(QStringLiteral("ServCut"), this, [this] { ServCutClick(true); });
    a.carryOut(QStringLiteral("ServCopy"), this, [this] { ServCutClick(false); });
    a.carryOut(QStringLiteral("ServPaste"), this, [this] { ServPasteClick(); });
    a.carryOut(QStringLiteral("DetCut"), this, [this] { DetCutClick(true); });
    a.carryOut(QStringLiteral("DetCopy"), this, [this] { DetCutClick(false); });
    a.carryOut(QStringLiteral("DetPaste"), this, [this] { DetPasteClick(); });

    window.lvServ()->installEventFilter(this);
    window.lvDet()->installEventFilter(this);
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &ClipboardActions::updatePasteItems);
    connect(&window.fileSet(), &FileSet::fileSetStateChanged, this, &ClipboardActions::updatePasteItems);
    connect(window.lvServ()->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        &ClipboardActions::updatePasteItems);
    updatePasteItems();
}

bool ClipboardActions::servicesPasteEnabled() const
{
    return m_window.fileSet().fileSetState() != FileSet::State::Off && SystemClipboard::holdsItems()
        && m_window.lvServ()->selectionModel()->selectedRows().size() == 1;
}

bool ClipboardActions::detailsPasteEnabled() const
{
    return m_window.fileSet().fileSetState() != FileSet::State::Off && SystemClipboard::holdsItems();
}

void ClipboardActions::updatePasteItems()
{
    MainActions &a = m_window.mainActions();
    a.enableIf(QStringLiteral("ServPaste"), servicesPasteEnabled());
    a.enableIf(QStringLiteral("DetPaste"), detailsPasteEnabled());
}

void ClipboardActions::ServCutClick(bool cut)
{
    const QList<ServiceId> ids = m_window.selectedServices();
    if (ids.isEmpty())
        return;
    if (cut)
        (void)ClipboardCommands::cutServices(
            m_window.history(), ids, m_settings.boolValue(SettingKey::ConfirmBeforeDelete));
    else
        (void)ClipboardCommands::copyServices(m_window.fileSet(), ids);
}

void ClipboardActions::ServPasteClick()
{
    const std::optional<std::vector<ClipItem>> items = SystemClipboard::items();
    if (!items)
        return;
    m_window.lvServ()->selectionModel()->clearSelection();
    (void)ClipboardCommands::pasteServices(m_window.history(), *items);
}

void ClipboardActions::DetCutClick(bool cut)
{
    const std::vector<EntryId> ids = m_window.selectedEntries();
    if (ids.empty())
        return;
    if (cut)
        (void)ClipboardCommands::cutEntries(m_window.history(), ids);
    else
        (void)ClipboardCommands::copyEntries(m_window.fileSet(), ids);
}

void ClipboardActions::DetPasteClick()
{
    const std::optional<std::vector<ClipItem>> items = SystemClipboard::items();
    if (!items)
        return;
    QTreeView *lvDet = m_window.lvDet();
    // Before the selected row (the current one when it is selected), else at the end.
    int position = m_window.detailsModel()->rowCount();
    const QModelIndex current = lvDet->currentIndex();
    const QList<int> rows = FormMain::selectedRows(lvDet);
    if (current.isValid() && lvDet->selectionModel()->isSelected(current))
        position = current.row();
    else if (!rows.isEmpty())
        position = rows.first();
    lvDet->selectionModel()->clearSelection();
    selectEntries(ClipboardCommands::pasteEntries(m_window.history(), *items, position));
}

void ClipboardActions::selectEntries(const std::vector<EntryId> &entries)
{
    if (!m_window.fileSet().shownBouquet() || entries.empty())
        return;
    QTreeView *lvDet = m_window.lvDet();
    const DetailsModel *model = m_window.detailsModel();
    const int lastColumn = model->columnCount() - 1;
    const QList<int> rows = model->rowsOf(entries);
    if (rows.isEmpty())
        return;
    QItemSelection wanted;
    for (qsizetype i = 0; i < rows.size();) {
        // Neighbouring rows go in as one range.
        qsizetype end = i;
        while (end + 1 < rows.size() && rows.at(end + 1) == rows.at(end) + 1)
            ++end;
        wanted.select(model->index(rows.at(i), 0), model->index(rows.at(end), lastColumn));
        i = end + 1;
    }
    lvDet->selectionModel()->select(wanted, QItemSelectionModel::ClearAndSelect);
    const QModelIndex last = model->index(rows.last(), 0);
    lvDet->selectionModel()->setCurrentIndex(last, QItemSelectionModel::NoUpdate);
    lvDet->scrollTo(last);
}

bool ClipboardActions::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->modifiers() != Qt::ControlModifier
        || (key->key() != Qt::Key_X && key->key() != Qt::Key_C && key->key() != Qt::Key_V))
        return QObject::eventFilter(watched, event);
    if (watched == m_window.lvServ()) {
        if (key->key() == Qt::Key_V) {
            if (servicesPasteEnabled())
                ServPasteClick();
        } else {
            ServCutClick(key->key() == Qt::Key_X);
        }
        return true;
    }
    if (watched == m_window.lvDet()) {
        if (key->key() == Qt::Key_V) {
            if (detailsPasteEnabled())
                DetPasteClick();
        } else {
            DetCutClick(key->key() == Qt::Key_X);
        }
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace kestrow
