#pragma once

#include "core/servicetable.h"

#include <QObject>

namespace kestrow {

class Context;
class EditHistory;
class MainActions;
class MainLists;
class ServicesView;
class Settings;

// The window's commands on service flags and fields: parental locks of
// services, entries and bouquets, the keep flag, the "Service edit" submenu,
// the band plan conversions of the Tools menu, and locating an entry's
// service in the services list. Ctrl+L in either list toggles locks; Enter
// (and a double click when zapping has its own key) in the details list
// locates.
class FlagActions : public QObject
{
    Q_OBJECT

public:
    FlagActions(MainActions &actions, MainLists &lists, const ServicesView &servicesView, const Context &context,
        EditHistory &history, Settings &settings, QObject *parent);

    void toggleServiceLocks();
    void toggleEntryLocks();
    void toggleBouquetLock();
    void clearAllLocks();
    void setKeepFlag(bool on);
    void changeTypeToTv();
    void editPackage();
    void editNetworkId();
    void editTransponderId();
    void convertToDishPro();
    void convertToLegacy();
    void locateInServices();

private:
    // Every service the list shows, in list order.
    [[nodiscard]] QList<ServiceId> shownServices() const;
    [[nodiscard]] bool showResultMessages() const;
    void clearServiceSelection();

    MainLists &m_lists;
    const ServicesView &m_servicesView;
    const Context &m_context;
    EditHistory &m_history;
    Settings &m_settings;
};

} // namespace kestrow
