/*
 * Ties the details list's marker and naming commands to the window's actions, each enabled by a
 * rule read from the details list selection. The handlers pass the selected entry ids and the edit
 * history on to MarkerCommands or EntryRenaming and drop the returned value. The handlers that
 * take entry ids read the selection again when triggered and do nothing when it no longer fits.
 */
#include "mainwindow/markeractions.h"

#include "core/fileset.h"
#include "core/settings.h"
#include "edit/edithistory.h"
#include "edit/entryrenaming.h"
#include "edit/markercommands.h"
#include "mainwindow/detailsmodel.h"
#include "mainwindow/mainactions.h"
#include "mainwindow/mainlists.h"

#include <QAction>
#include <QKeySequence>
#include <QTreeView>

#include <optional>

namespace kestrow {

MarkerActions::MarkerActions(MainActions &actions, MainLists &lists, const Context &context, EditHistory &history,
    Settings &settings, QObject *parent)
    : QObject(parent)
    , m_lists(lists)
    , m_context(context)
    , m_history(history)
    , m_settings(settings)
{
    const WindowActions &items = actions.items();
    // A sub-bouquet on show is read-only.
    const auto entries
        = [this] { return m_history.set().shownSubBouquet() ? 0 : MainLists::selectedCount(m_lists.detailsList()); };
    // Every rule below goes through entries, so a sub-bouquet on show turns off all the commands
    // registered here, autoInsertMarkers too. some accepts the 2 that selectedCount gives for two
    // or more rows.
    const auto one = [entries] { return entries() == 1; };
    const auto some = [entries] { return entries() > 0; };
    actions.carryOut(items.details.insertMarker, this, &MarkerActions::insertMarker, one);
    actions.carryOut(items.details.editMarker, this, &MarkerActions::editMarker, [this, one] {
        // Enabled only when the single selected row holds a marker. A null from entryAt, or no
        // rows, also disables it.
        if (!one())
            return false;
        const QList<int> rows = MainLists::selectedRows(m_lists.detailsList());
        const BouquetEntry *entry = rows.isEmpty() ? nullptr : m_lists.detailsModel()->entryAt(rows.first());
        return entry && entry->kind == EntryKind::Marker;
    });
    // These two are enabled on one selected entry, but their handlers pass no entry ids to
    // MarkerCommands.
    actions.carryOut(items.details.markSatelliteChanges, this, &MarkerActions::insertMarkersAtSatelliteChanges, one);
    actions.carryOut(items.details.markPackageChanges, this, &MarkerActions::insertMarkersAtPackageChanges, one);
    actions.carryOut(items.details.renameEntries, this, &MarkerActions::renameEntries, some);
    actions.carryOut(items.details.formatNames, this, &MarkerActions::formatEntryNames, some);
    // autoInsertMarkers gets no handler here, only its availability and the one-entry rule.
    actions.setAvailable(items.details.autoInsertMarkers);
    actions.enableWhen(items.details.autoInsertMarkers, one);

    // Ctrl+F stays the window's Find: a key that rewrites names must not be
    // the one people press to search.
    MainActions::bindKeys(items.details.renameEntries, m_lists.detailsList(), {QKeySequence(Qt::CTRL | Qt::Key_R)});
    MainActions::bindKeys(
        items.details.formatNames, m_lists.detailsList(), {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F)});
    // Double clicks on any row arrive here; editMarkerAt ignores those that are not markers.
    connect(m_lists.detailsList(), &QAbstractItemView::doubleClicked, this, &MarkerActions::editMarkerAt);
}

void MarkerActions::insertMarker()
{
    const std::vector<EntryId> selected = m_lists.selectedEntries();
    // The selection is read again when triggered, and anything but exactly one entry does nothing.
    if (selected.size() == 1)
        (void)MarkerCommands::insertMarker(m_context, m_history, selected.front());
}

void MarkerActions::editMarker()
{
    const std::vector<EntryId> selected = m_lists.selectedEntries();
    if (selected.size() == 1)
        (void)MarkerCommands::editMarker(m_context, m_history, selected.front());
}

void MarkerActions::insertMarkersAtSatelliteChanges()
{
    (void)MarkerCommands::insertAtSatelliteChanges(m_context, m_history);
}

void MarkerActions::insertMarkersAtPackageChanges()
{
    (void)MarkerCommands::insertAtPackageChanges(m_context, m_history);
}

void MarkerActions::renameEntries()
{
    const std::vector<EntryId> selected = m_lists.selectedEntries();
    // An empty selection runs no rename.
    if (!selected.empty())
        (void)EntryRenaming::renameEntries(m_context, m_history, selected);
}

void MarkerActions::formatEntryNames()
{
    const std::vector<EntryId> selected = m_lists.selectedEntries();
    if (!selected.empty())
        (void)EntryRenaming::formatNames(m_context, m_history, selected, m_settings.wordList());
}

void MarkerActions::editMarkerAt(const QModelIndex &index)
{
    // An invalid index and a null from entryAt both end without editing.
    const BouquetEntry *entry = index.isValid() ? m_lists.detailsModel()->entryAt(index.row()) : nullptr;
    if (entry && entry->kind == EntryKind::Marker)
        (void)MarkerCommands::editMarker(m_context, m_history, entry->id);
}

} // namespace kestrow
