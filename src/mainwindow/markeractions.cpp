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
#include <QKeyEvent>
#include <QTreeView>

#include <optional>

namespace kestrow {

namespace {

// Ctrl+R and Ctrl+Shift+F in the details list, whatever the keyboard layout
// adds. Ctrl+F stays the window's Find: a key that rewrites names must not
// be the one people press to search.
std::optional<int> listKey(const QKeyEvent *key)
{
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::ControlModifier && key->key() == Qt::Key_R)
        return key->key();
    if (modifiers == (Qt::ControlModifier | Qt::ShiftModifier) && key->key() == Qt::Key_F)
        return key->key();
    return std::nullopt;
}

} // namespace

MarkerActions::MarkerActions(MainActions &actions, MainLists &lists, const Context &context, EditHistory &history,
    Settings &settings, QObject *parent)
    : QObject(parent)
    , m_lists(lists)
    , m_context(context)
    , m_history(history)
    , m_settings(settings)
{
    const WindowActions &items = actions.items();
    actions.carryOut(items.details.insertMarker, this, &MarkerActions::insertMarker);
    actions.carryOut(items.details.editMarker, this, &MarkerActions::editMarker);
    actions.carryOut(items.details.markSatelliteChanges, this, &MarkerActions::insertMarkersAtSatelliteChanges);
    actions.carryOut(items.details.markPackageChanges, this, &MarkerActions::insertMarkersAtPackageChanges);
    actions.carryOut(items.details.renameEntries, this, &MarkerActions::renameEntries);
    actions.carryOut(items.details.formatNames, this, &MarkerActions::formatEntryNames);
    actions.setAvailable(items.details.autoInsertMarkers);

    m_lists.detailsList()->installEventFilter(this);
    connect(m_lists.detailsList(), &QAbstractItemView::doubleClicked, this, &MarkerActions::editMarkerAt);
}

void MarkerActions::insertMarker()
{
    const std::vector<EntryId> selected = m_lists.selectedEntries();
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
    const BouquetEntry *entry = index.isValid() ? m_lists.detailsModel()->entryAt(index.row()) : nullptr;
    if (entry && entry->kind == EntryKind::Marker)
        (void)MarkerCommands::editMarker(m_context, m_history, entry->id);
}

bool MarkerActions::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_lists.detailsList()
        || (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride))
        return QObject::eventFilter(watched, event);
    const std::optional<int> key = listKey(static_cast<QKeyEvent *>(event));
    if (!key)
        return QObject::eventFilter(watched, event);
    // The list's own keys go before any shortcut of the window.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    if (*key == Qt::Key_R)
        renameEntries();
    else
        formatEntryNames();
    return true;
}

} // namespace kestrow
