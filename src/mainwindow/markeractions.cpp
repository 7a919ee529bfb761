#include "mainwindow/markeractions.h"

#include "core/fileset.h"
#include "core/settings.h"
#include "edit/entryrenaming.h"
#include "edit/markercommands.h"
#include "mainwindow/detailsmodel.h"
#include "mainwindow/formmain.h"
#include "mainwindow/mainactions.h"

#include <QAction>
#include <QKeyEvent>
#include <QTreeView>

#include <optional>

namespace kestrow {

namespace {

// Ctrl+R and Ctrl+F in the details list, whatever the keyboard layout adds.
std::optional<int> listKey(const QKeyEvent *key)
{
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::ControlModifier)
        return std::nullopt;
    if (key->key() == Qt::Key_R || key->key() == Qt::Key_F)
        return key->key();
    return std::nullopt;
}

} // namespace

MarkerActions::MarkerActions(FormMain &window, Settings &settings)
    : QObject(&window)
    , m_window(window)
    , m_settings(settings)
{
    MainActions &a = window.mainActions();
    a.carryOut(QStringLiteral("InsertMarker1"), this, [this] { DetMarkerInsert(); });
    a.carryOut(QStringLiteral("EditMarker1"), this, [this] { DetMarkerEdit(); });
    a.carryOut(QStringLiteral("InsertMarkeratchangeofsatellite1"), this, [this] { DetInsertMarkerPosClick(); });
    a.carryOut(QStringLiteral("InsertMarkeratchangeofpackage1"), this, [this] { DetInsertMarkerPackageClick(); });
    a.carryOut(QStringLiteral("Renameserviceinbouquet1"), this, [this] { DetRenameService(); });
    a.carryOut(QStringLiteral("Renameserviceto1"), this, [this] { DetFormatService(); });
    a.setAvailable(QStringLiteral("AutoInsertMarker"));

    window.lvDet()->installEventFilter(this);
    connect(window.lvDet(), &QAbstractItemView::doubleClicked, this, &MarkerActions::lvDetDblClick);
}

void MarkerActions::DetMarkerInsert()
{
    const std::vector<EntryId> selected = m_window.selectedEntries();
    if (selected.size() == 1)
        (void)MarkerCommands::insertMarker(m_window.history(), selected.front());
}

void MarkerActions::DetMarkerEdit()
{
    const std::vector<EntryId> selected = m_window.selectedEntries();
    if (selected.size() == 1)
        (void)MarkerCommands::editMarker(m_window.history(), selected.front());
}

void MarkerActions::DetInsertMarkerPosClick()
{
    (void)MarkerCommands::insertAtSatelliteChanges(m_window.history());
}

void MarkerActions::DetInsertMarkerPackageClick()
{
    (void)MarkerCommands::insertAtPackageChanges(m_window.history());
}

void MarkerActions::DetRenameService()
{
    const std::vector<EntryId> selected = m_window.selectedEntries();
    if (!selected.empty())
        (void)EntryRenaming::renameEntries(m_window.history(), selected);
}

void MarkerActions::DetFormatService()
{
    const std::vector<EntryId> selected = m_window.selectedEntries();
    if (!selected.empty())
        (void)EntryRenaming::formatNames(m_window.history(), selected, m_settings.wordList());
}

void MarkerActions::lvDetDblClick(const QModelIndex &index)
{
    const BouquetEntry *entry = index.isValid() ? m_window.detailsModel()->entryAt(index.row()) : nullptr;
    if (entry && entry->kind == EntryKind::Marker)
        (void)MarkerCommands::editMarker(m_window.history(), entry->id);
}

bool MarkerActions::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window.lvDet() || (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride))
        return QObject::eventFilter(watched, event);
    const std::optional<int> key = listKey(static_cast<QKeyEvent *>(event));
    if (!key)
        return QObject::eventFilter(watched, event);
    // The list's own keys go before the window's shortcuts (Ctrl+F searches elsewhere).
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    if (*key == Qt::Key_R)
        DetRenameService();
    else
        DetFormatService();
    return true;
}

} // namespace kestrow
