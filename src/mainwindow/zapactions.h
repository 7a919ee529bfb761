#pragma once

#include "core/service.h"
#include "receiver/commandoutcome.h"
#include "receiver/receivercommands.h"

#include <QList>
#include <QObject>
#include <QString>

class QKeySequence;
class QWidget;

namespace kestrow {

class Context;
class FormMain;
class MainActions;
class MainLists;
class ServicesView;
class Settings;

// Zap: makes the receiver tune to the service selected in the services list
// or the details list, through the first item of their popups, the zap key
// or, when that is "Double Click", a double click. The request runs on the
// event loop; the toolbar waits for it.
class ZapActions : public QObject
{
    Q_OBJECT

public:
    ZapActions(MainActions &actions, MainLists &lists, const ServicesView &servicesView, const Context &context,
        Settings &settings, FormMain &window);

    void zapToService();
    void zapToEntry();

    [[nodiscard]] ReceiverCommands &commands() { return m_commands; }
    [[nodiscard]] bool isRunning() const { return m_running; }

    // The zap key of the options on the two lists, and the popup items' texts naming it.
    void applyOptions();

private:
    // Whether zap is on; tells so when it is not.
    [[nodiscard]] bool enabled() const;
    [[nodiscard]] QList<QKeySequence> zapKeys() const;
    // Gives Undo its keys for where the focus is.
    void placeUndoKey(const QWidget *focus);
    void zap(const ServiceKey &key, const QString &name, const QString &noAddress, const QString &failed);
    void finished(ReceiverCommands::Command command, CommandOutcome outcome);

    MainActions &m_actions;
    MainLists &m_lists;
    // Only compared with: the lists may be gone when the focus last changes.
    const QWidget *m_servicesList;
    const QWidget *m_detailsList;
    const ServicesView &m_servicesView;
    const Context &m_context;
    Settings &m_settings;
    FormMain &m_window;
    ReceiverCommands m_commands;
    QString m_failedText;
    bool m_running = false;
};

} // namespace kestrow
