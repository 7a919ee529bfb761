#pragma once

#include "edit/servicedetails.h"

#include <QObject>

class QWidget;

namespace kestrow {

class Context;
class EditHistory;
class FormDetail;
class FormTransponder;
class MainActions;
class MainLists;
class ServicesView;
class Settings;

// The services list's commands that open the service details dialog (popup
// items, Enter, a double click unless it zaps) and the transponder dialog.
// The dialogs are made once, when first needed, and reused.
class ServiceDialogs : public QObject
{
    Q_OBJECT

public:
    // The dialogs belong to the window.
    ServiceDialogs(MainActions &actions, MainLists &lists, const ServicesView &servicesView, const Context &context,
        EditHistory &history, Settings &settings, QWidget *window);

    // Show/Edit Details, Copy & Edit this service, Add a new service.
    void showDetails(ServiceDetails::Mode mode);
    void editTransponder();

    [[nodiscard]] FormDetail &formDetail();
    [[nodiscard]] FormTransponder &formTransponder();

private:
    MainLists &m_lists;
    const ServicesView &m_servicesView;
    const Context &m_context;
    EditHistory &m_history;
    Settings &m_settings;
    QWidget *m_window;
    FormDetail *m_formDetail = nullptr;
    FormTransponder *m_formTransponder = nullptr;
};

} // namespace kestrow
