/*
 * Sends a zap command for the selected service, or for the selected bouquet entry, to the receiver
 * of the active connection profile, one command at a time. The constructor ties the zap items of
 * both popups to zapToService and zapToEntry, and it connects double clicks and the receiver's
 * messages and results. zap() marks the window busy and disables the toolbar until finished()
 * runs, and m_running blocks further requests in between. applyOptions() sets the items' text and
 * keys from the settings, and placeUndoKey() moves Ctrl+Z between Undo and zap as the focus enters
 * or leaves the two lists.
 */
#include "mainwindow/zapactions.h"

#include "core/context.h"
#include "core/fileset.h"
#include "core/settings.h"
#include "core/ui.h"
#include "mainwindow/detailsmodel.h"
#include "mainwindow/formmain.h"
#include "mainwindow/mainactions.h"
#include "mainwindow/mainlists.h"
#include "mainwindow/serviceslistview.h"
#include "views/servicesview.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QToolBar>
#include <QTreeView>

#include <utility>

namespace kestrow {

namespace {

// ZapKey setting values that select Ctrl+Z and the space bar; any other value is labelled as
// double click.
constexpr int CtrlZ = 26;
constexpr int Space = 32;

} // namespace

ZapActions::ZapActions(MainActions &actions, MainLists &lists, const ServicesView &servicesView, const Context &context,
    Settings &settings, FormMain &window)
    : QObject(&window)
    , m_actions(actions)
    , m_lists(lists)
    , m_servicesList(lists.servicesList())
    , m_detailsList(lists.detailsList())
    , m_servicesView(servicesView)
    , m_context(context)
    , m_settings(settings)
    , m_window(window)
    , m_commands(context.messages())
{
    const WindowActions &items = actions.items();
    const auto zapOn = [this] { return m_settings.boolValue(SettingKey::EnableZapFunction); };
    // The services zap item runs zapToService under a condition: zap is on and exactly one service
    // is selected. The details item below has the same condition for the details list.
    actions.carryOut(items.services.zap, this, &ZapActions::zapToService,
        [this, zapOn] { return zapOn() && MainLists::selectedCount(m_lists.servicesList()) == 1; });
    actions.carryOut(items.details.zap, this, &ZapActions::zapToEntry,
        [this, zapOn] { return zapOn() && MainLists::selectedCount(m_lists.detailsList()) == 1; });
    // Receiver messages go straight into the log with their severity.
    connect(&m_commands, &ReceiverCommands::message, this,
        [this](LogSeverity severity, const QString &text) { m_context.writeLog(severity, text); });
    connect(&m_commands, &ReceiverCommands::finished, this, &ZapActions::finished);
    // Undo belongs to the actions; the window's lists are gone before them.
    connect(qApp, &QApplication::focusChanged, &actions, [this](QWidget *, QWidget *now) { placeUndoKey(now); });
    applyOptions();

    connect(m_lists.servicesList(), &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        // A double click zaps only while the ZapKey setting is 0.
        if (index.isValid() && m_settings.intValue(SettingKey::ZapKey) == 0)
            zapToService();
    });
    connect(m_lists.detailsList(), &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        // A marker is edited and a sub-bouquet opened by a double click, whatever the zap key.
        const BouquetEntry *entry = index.isValid() ? m_lists.detailsModel()->entryAt(index.row()) : nullptr;
        if (entry && entry->kind != EntryKind::Marker && entry->kind != EntryKind::SubBouquet
            && m_settings.intValue(SettingKey::ZapKey) == 0)
            zapToEntry();
    });
}

bool ZapActions::enabled() const
{
    // When zap is off, the user is told how to turn it on, and the caller does nothing.
    if (m_settings.boolValue(SettingKey::EnableZapFunction))
        return true;
    m_context.ui().information(
        m_context.msg(QStringLiteral("The ZAP function is currently disabled.~To use this function, go to the options "
                                     "panel, enter the IP address of your Dreambox and enable the ZAP function.")));
    return false;
}

void ZapActions::zapToService()
{
    if (!enabled())
        return;
    const int row = m_lists.selectedServiceRow();
    // A negative row means no service is selected.
    const Service *service = row < 0 ? nullptr : m_servicesView.serviceAt(row);
    if (!service)
        return;
    zap(service->key(), service->name(),
        QStringLiteral("You have not configured an IP address for your Dreambox!~Before you can use the ZAP function "
                       "you must enter the IP address on the options panel."),
        QStringLiteral("ZAP command failed. See log for more information."));
}

void ZapActions::zapToEntry()
{
    if (!enabled())
        return;
    const QList<int> rows = MainLists::selectedRows(m_lists.detailsList());
    const int current = m_lists.detailsList()->currentIndex().row();
    // The current row is preferred when it is selected; otherwise the first selected row is used.
    // Example: with rows {4, 7} selected, a current row of 7 gives 7, and a current row of 2 gives
    // 4.
    const int row = rows.contains(current) ? current : (rows.isEmpty() ? -1 : rows.first());
    const BouquetEntry *entry = row < 0 ? nullptr : m_lists.detailsModel()->entryAt(row);
    if (!entry)
        return;
    if (entry->kind == EntryKind::Marker) {
        m_context.ui().information(m_context.msg(QStringLiteral("You can not ZAP to a marker.")));
        return;
    }
    zap(entry->serviceKey(), entry->caption(),
        QStringLiteral("You have not configured an IP address for your Dreambox!~~Before you can use the ZAP function "
                       "you must enter the IP address on the options panel."),
        QStringLiteral("ZAP command failed. See log for more information.~Check IP address, HTTP Port, username and "
                       "password."));
}

void ZapActions::zap(const ServiceKey &key, const QString &name, const QString &noAddress, const QString &failed)
{
    const ConnectionProfile profile = m_settings.activeProfile();
    // The address is checked before the running test, so a blank address always gets its error.
    if (profile.address.trimmed().isEmpty()) {
        m_context.ui().error(m_context.msg(noAddress));
        return;
    }
    // One zap at a time; the toolbar and the lists' keys wait for it.
    if (m_running)
        return;
    m_running = true;
    // Kept for finished(), which gets only the outcome.
    m_failedText = failed;
    m_context.ui().setBusy(true);
    m_window.toolBar()->setEnabled(false);
    m_context.logMsg(LogSeverity::Info, QStringLiteral("Processing ZAP command for service: %"), {name});
    m_commands.setProfile(profile);
    // The command is built for the loaded set's version.
    m_commands.zap(m_window.fileSet().info().version, key);
}

void ZapActions::finished(ReceiverCommands::Command, CommandOutcome outcome)
{
    // Every result ends the running state and restores the toolbar and the cursor, whatever the
    // outcome.
    m_running = false;
    m_window.toolBar()->setEnabled(true);
    m_context.ui().setBusy(false);
    // A result other than Done shows the stored failure text unless error checking is turned off
    // in the settings.
    if (outcome != CommandOutcome::Done && !m_settings.boolValue(SettingKey::DisableZapErrorChecking))
        m_context.ui().error(m_context.msg(m_failedText));
}

QList<QKeySequence> ZapActions::zapKeys() const
{
    // Zap keys count only while zap is on: otherwise Ctrl+Z is Undo everywhere.
    if (!m_settings.boolValue(SettingKey::EnableZapFunction))
        return {};
    const int zapKey = m_settings.intValue(SettingKey::ZapKey);
    // Only the two known key values give a shortcut; double click needs none.
    if (zapKey == CtrlZ)
        return {QKeySequence(Qt::CTRL | Qt::Key_Z)};
    if (zapKey == Space)
        return {QKeySequence(Qt::Key_Space)};
    return {};
}

void ZapActions::applyOptions()
{
    const WindowActions &items = m_actions.items();
    QString text = m_context.msg(QStringLiteral("ZAP to service (disabled in options)"));
    if (m_settings.boolValue(SettingKey::EnableZapFunction)) {
        const int key = m_settings.intValue(SettingKey::ZapKey);
        const QString label = key == CtrlZ ? QStringLiteral("Ctrl+Z")
            : key == Space                 ? QStringLiteral("Spacebar")
                                           : QStringLiteral("Dbl-Click");
        // simplified() collapses the run of spaces in the text to a single one.
        text = m_context.msg(QStringLiteral("Zap to service                 %"), {label}).simplified();
    }
    const QList<QKeySequence> keys = zapKeys();
    // Each zap item gets the same text and keys, bound to its own list widget.
    for (const auto &[action, list] : {std::pair {items.services.zap, static_cast<QWidget *>(m_lists.servicesList())},
             std::pair {items.details.zap, static_cast<QWidget *>(m_lists.detailsList())}}) {
        action->setText(MainActions::menuText(text));
        // The text names the key already.
        action->setShortcutVisibleInContextMenu(false);
        MainActions::bindKeys(action, list, keys);
    }
    m_actions.updateStates();
    // Run again because the options may have added or removed Ctrl+Z as a zap key.
    placeUndoKey(QApplication::focusWidget());
}

void ZapActions::placeUndoKey(const QWidget *focus)
{
    // Ctrl+Z zaps inside the two lists and undoes elsewhere: two shortcuts
    // of the same key would block each other, so Undo lends it to the lists
    // while the focus is in one of them.
    QAction *undo = m_actions.items().menu.undo;
    if (!undo)
        return;
    bool inList = false;
    // Walks up the parents, so focus on any child of a list also counts as being in it.
    for (const QWidget *widget = focus; widget && !inList; widget = widget->parentWidget())
        inList = widget == m_servicesList || widget == m_detailsList;
    const QKeySequence ctrlZ(Qt::CTRL | Qt::Key_Z);
    QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::Undo);
    // Only Ctrl+Z is taken away; Undo keeps its other platform bindings.
    if (inList && zapKeys().contains(ctrlZ))
        keys.removeAll(ctrlZ);
    // Shortcuts are set only when they differ, since this runs at every focus change.
    if (undo->shortcuts() != keys)
        undo->setShortcuts(keys);
}

} // namespace kestrow
