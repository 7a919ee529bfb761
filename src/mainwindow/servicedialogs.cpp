/*
 * Hooks the services list's details and transponder commands to the window's actions and opens the
 * matching dialog for the selected service. Both dialogs are created lazily with the window as
 * parent and kept in the two pointers. After a copied or new service is saved, its row is looked
 * up in the services view and selected.
 */
#include "mainwindow/servicedialogs.h"

#include "core/settings.h"
#include "dialogs/formdetail.h"
#include "dialogs/formtransponder.h"
#include "mainwindow/mainactions.h"
#include "mainwindow/mainlists.h"
#include "mainwindow/serviceslistview.h"
#include "mainwindow/servicesmodel.h"
#include "views/servicesview.h"

#include <QAction>
#include <QKeySequence>

namespace kestrow {

ServiceDialogs::ServiceDialogs(MainActions &actions, MainLists &lists, const ServicesView &servicesView,
    const Context &context, EditHistory &history, Settings &settings, QWidget *window)
    : QObject(window)
    , m_lists(lists)
    , m_servicesView(servicesView)
    , m_context(context)
    , m_history(history)
    , m_settings(settings)
    , m_window(window)
{
    const WindowActions &items = actions.items();
    // True only for exactly one selected row; two or more give 2.
    const auto one = [this] { return MainLists::selectedCount(m_lists.servicesList()) == 1; };
    actions.carryOut(
        items.services.showDetails, this, [this] { showDetails(ServiceDetails::Mode::Edit); }, one);
    actions.carryOut(
        items.services.copyService, this, [this] { showDetails(ServiceDetails::Mode::Copy); }, one);
    actions.carryOut(
        items.services.addService, this, [this] { showDetails(ServiceDetails::Mode::New); },
        [this] { return m_lists.servicesModel()->rowCount() > 0; });
    actions.carryOut(items.services.editTransponder, this, &ServiceDialogs::editTransponder, one);
    // Both Return and the keypad Enter open the details.
    MainActions::bindKeys(items.services.showDetails, m_lists.servicesList(),
        {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    // A double click zaps when the zap key is "Double Click" (0); otherwise it shows the details.
    connect(m_lists.servicesList(), &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        // With zap key 0 this handler does nothing. Otherwise showDetails acts on the selected
        // service, not on the index clicked.
        if (index.isValid() && m_settings.intValue(SettingKey::ZapKey) != 0)
            showDetails(ServiceDetails::Mode::Edit);
    });
}

FormDetail &ServiceDialogs::formDetail()
{
    if (!m_formDetail)
        m_formDetail = new FormDetail(m_context, m_history, m_settings, m_window);
    return *m_formDetail;
}

FormTransponder &ServiceDialogs::formTransponder()
{
    if (!m_formTransponder)
        m_formTransponder = new FormTransponder(m_context, m_history, m_settings, m_window);
    return *m_formTransponder;
}

void ServiceDialogs::showDetails(ServiceDetails::Mode mode)
{
    const ServiceId shown = m_lists.selectedServiceId();
    // New goes on without a selection and passes a none id.
    if (mode != ServiceDetails::Mode::New && shown.isNone())
        return;
    const std::optional<ServiceId> saved = formDetail().showDetails(mode, shown);
    // A cancelled dialog gives no id, and an edit keeps its row, so there is nothing to select.
    if (!saved || mode == ServiceDetails::Mode::Edit)
        return;
    // The added service is the one selected afterwards.
    const int row = m_servicesView.rowOfService(*saved);
    // A service the view does not list gives -1 and leaves the selection as it was.
    if (row >= 0)
        m_lists.selectServiceRow(row);
}

void ServiceDialogs::editTransponder()
{
    const ServiceId shown = m_lists.selectedServiceId();
    if (!shown.isNone())
        (void)formTransponder().EditTransponder(shown);
}

} // namespace kestrow
