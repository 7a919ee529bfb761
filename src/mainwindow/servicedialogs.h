#pragma once

#include "edit/servicedetails.h"

#include <QObject>

namespace kestrow {

class FormDetail;
class FormMain;
class FormTransponder;
class Settings;

// The services list's commands that open the service details dialog (popup
// items, Enter, a double click unless it zaps) and the transponder dialog.
// The dialogs are made once, when first needed, and reused.
class ServiceDialogs : public QObject
{
    Q_OBJECT

public:
    ServiceDialogs(FormMain &window, Settings &settings);

    // Show/Edit Details, Copy & Edit this service, Add a new service.
    void showDetails(ServiceDetails::Mode mode);
    void EditTransponderClick();

    [[nodiscard]] FormDetail &formDetail();
    [[nodiscard]] FormTransponder &formTransponder();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    FormMain &m_window;
    Settings &m_settings;
    FormDetail *m_formDetail = nullptr;
    FormTransponder *m_formTransponder = nullptr;
};

} // namespace kestrow
