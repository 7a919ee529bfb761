/*
 * Wires the cut, copy and paste items of the services list and of the details list to the
 * clipboard commands, and decides when each item is enabled. The constructor registers each item
 * with its handler and enable check through MainActions and binds Ctrl+X, Ctrl+C and Ctrl+V to
 * each list. It also tracks whether the system clipboard holds items and updates the action states
 * whenever the clipboard changes. Copy and cut take the lists' selected ids. Paste reads the items
 * from the clipboard and clears the list's selection; for entries it then selects what the paste
 * returned.
 */
#include "mainwindow/clipboardactions.h"

#include "core/settings.h"
#include "edit/clipboardcommands.h"
#include "edit/edithistory.h"
#include "edit/systemclipboard.h"
#include "mainwindow/detailsmodel.h"
#include "mainwindow/mainactions.h"
#include "mainwindow/mainlists.h"
#include "mainwindow/serviceslistview.h"
#include "mainwindow/servicesmodel.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeySequence>
#include <QTreeView>

#include <algorithm>
#include <tuple>

namespace kestrow {

// m_holdsItems is read here and afterwards refreshed only on clipboard changes, so the paste
// checks do not query the clipboard each time states are updated.
ClipboardActions::ClipboardActions(MainActions &actions, MainLists &lists, const Context &context, EditHistory &history,
    Settings &settings, QObject *parent)
    : QObject(parent)
    , m_actions(actions)
    , m_lists(lists)
    , m_context(context)
    , m_history(history)
    , m_settings(settings)
    , m_holdsItems(SystemClipboard::holdsItems())
{
    const WindowActions &items = m_actions.items();
    const auto services = [this] { return MainLists::selectedCount(m_lists.servicesList()) > 0; };
    const auto entries = [this] { return MainLists::selectedCount(m_lists.detailsList()) > 0; };
    // Nothing is cut from a sub-bouquet on show, which is read-only.
    const auto editableEntries = [this, entries] { return !m_history.set().shownSubBouquet() && entries(); };
    m_actions.carryOut(
        items.services.cut, this, [this] { copyServices(true); }, services);
    m_actions.carryOut(
        items.services.copy, this, [this] { copyServices(false); }, services);
    m_actions.carryOut(
        items.services.paste, this, &ClipboardActions::pasteServices, [this] { return servicesPasteEnabled(); });
    m_actions.carryOut(
        items.details.cut, this, [this] { copyEntries(true); }, editableEntries);
    m_actions.carryOut(
        items.details.copy, this, [this] { copyEntries(false); }, entries);
    m_actions.carryOut(
        items.details.paste, this, &ClipboardActions::pasteEntries, [this] { return detailsPasteEnabled(); });

    // The same three keys are bound once for each pair of a list and its items.
    for (const auto &[view, cut, copy, paste] : {std::tuple {static_cast<QWidget *>(m_lists.servicesList()),
                                                     items.services.cut, items.services.copy, items.services.paste},
             std::tuple {static_cast<QWidget *>(m_lists.detailsList()), items.details.cut, items.details.copy,
                 items.details.paste}}) {
        MainActions::bindKeys(cut, view, {QKeySequence(Qt::CTRL | Qt::Key_X)});
        MainActions::bindKeys(copy, view, {QKeySequence(Qt::CTRL | Qt::Key_C)});
        MainActions::bindKeys(paste, view, {QKeySequence(Qt::CTRL | Qt::Key_V)});
    }
    // The paste items follow the clipboard as it changes.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] {
        m_holdsItems = SystemClipboard::holdsItems();
        m_actions.updateStates();
    });
}

// Pasting services needs a loaded set, items on the clipboard and exactly one selected service.
bool ClipboardActions::servicesPasteEnabled() const
{
    return m_history.set().fileSetState() != FileSet::State::Off && m_holdsItems
        && MainLists::selectedCount(m_lists.servicesList()) == 1;
}

bool ClipboardActions::detailsPasteEnabled() const
{
    // Not into provider bouquets the save would not keep, nor into a (read-only) sub-bouquet.
    const FileSet &set = m_history.set();
    const std::optional<BouquetId> shown = set.shownBouquet();
    return set.fileSetState() != FileSet::State::Off && m_holdsItems && (!shown || set.takesEntries(shown->section))
        && !set.shownSubBouquet();
}

// Cutting passes the confirm-before-delete setting on to the command, and the commands' results
// are not used here.
void ClipboardActions::copyServices(bool cut)
{
    const QList<ServiceId> ids = m_lists.selectedServices();
    if (ids.isEmpty())
        return;
    if (cut)
        (void)ClipboardCommands::cutServices(
            m_context, m_history, ids, m_settings.boolValue(SettingKey::ConfirmBeforeDelete));
    else
        (void)ClipboardCommands::copyServices(m_context, m_history.set(), ids);
}

void ClipboardActions::pasteServices()
{
    // Clipboard content that does not read as items ends the paste before the selection is
    // touched.
    const std::optional<std::vector<ClipItem>> items = SystemClipboard::items();
    if (!items)
        return;
    m_lists.servicesList()->selectionModel()->clearSelection();
    (void)ClipboardCommands::pasteServices(m_context, m_history, *items);
}

void ClipboardActions::copyEntries(bool cut)
{
    const std::vector<EntryId> ids = m_lists.selectedEntries();
    // Nothing is cut from a sub-bouquet on show, which is read-only.
    if (ids.empty() || (cut && !m_history.set().shownBouquet()))
        return;
    if (cut)
        (void)ClipboardCommands::cutEntries(m_context, m_history, ids);
    else
        (void)ClipboardCommands::copyEntries(m_context, m_history.set(), ids);
}

void ClipboardActions::pasteEntries()
{
    const std::optional<std::vector<ClipItem>> items = SystemClipboard::items();
    if (!items)
        return;
    QTreeView *lvDet = m_lists.detailsList();
    // Before the selected row (the current one when it is selected), else at the end.
    int position = m_lists.detailsModel()->rowCount();
    const QModelIndex current = lvDet->currentIndex();
    const QList<int> rows = MainLists::selectedRows(lvDet);
    if (current.isValid() && lvDet->selectionModel()->isSelected(current))
        position = current.row();
    else if (!rows.isEmpty())
        position = rows.first();
    lvDet->selectionModel()->clearSelection();
    // The ids the paste command returns are selected, so the new entries are what the list shows
    // as chosen.
    selectEntries(ClipboardCommands::pasteEntries(m_context, m_history, *items, position));
}

// Does nothing unless a bouquet is on show and the ids map to rows of the details model.
void ClipboardActions::selectEntries(const std::vector<EntryId> &entries)
{
    if (!m_history.set().shownBouquet() || entries.empty())
        return;
    QTreeView *lvDet = m_lists.detailsList();
    const DetailsModel *model = m_lists.detailsModel();
    const int lastColumn = model->columnCount() - 1;
    const QList<int> rows = model->rowsOf(entries);
    if (rows.isEmpty())
        return;
    QItemSelection wanted;
    // Runs of consecutive rows become one range across all columns: rows 3, 4, 5, 9 give the
    // ranges 3–5 and 9–9.
    for (qsizetype i = 0; i < rows.size();) {
        // Neighbouring rows go in as one range.
        qsizetype end = i;
        while (end + 1 < rows.size() && rows.at(end + 1) == rows.at(end) + 1)
            ++end;
        wanted.select(model->index(rows.at(i), 0), model->index(rows.at(end), lastColumn));
        i = end + 1;
    }
    lvDet->selectionModel()->select(wanted, QItemSelectionModel::ClearAndSelect);
    // The last row becomes current without changing the selection, and it is scrolled into view.
    const QModelIndex last = model->index(rows.last(), 0);
    lvDet->selectionModel()->setCurrentIndex(last, QItemSelectionModel::NoUpdate);
    lvDet->scrollTo(last);
}

} // namespace kestrow
