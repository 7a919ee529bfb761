#pragma once

#include "core/servicetable.h"

#include <QObject>

namespace kestrow {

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
    FlagActions(MainActions &actions, MainLists &lists, const ServicesView &servicesView, EditHistory &history,
        Settings &settings, QObject *parent);

    void servLockClick();
    void DetLockClick();
    void tvToggleParentalLock1Click();
    void fmClearLocksClick();
    void SetKeepFlagClick(bool on);
    void ChangetypetoTV1Click();
    void SetPackagename1Click();
    void EditNetworkIDNID1Click();
    void EditTransponderIDTSID1Click();
    void ConverttoDishProDisplayedSatelliteonly1Click();
    void ConverttoLegacyDisplayedservicesonly1Click();
    void DetLocateInServices1Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The selected services in list order.
    // Every service the list shows, in list order.
    [[nodiscard]] QList<ServiceId> shownServices() const;
    [[nodiscard]] bool showResultMessages() const;
    void clearServiceSelection();

    MainLists &m_lists;
    const ServicesView &m_servicesView;
    EditHistory &m_history;
    Settings &m_settings;
};

} // namespace kestrow
