#include "mainwindow/servicedialogs.h"

#include "core/settings.h"
#include "dialogs/formdetail.h"
#include "dialogs/formtransponder.h"
#include "mainwindow/formmain.h"
#include "mainwindow/mainactions.h"
#include "mainwindow/serviceslistview.h"
#include "mainwindow/servicesmodel.h"
#include "views/servicesview.h"

#include <QAction>
#include <QKeyEvent>

namespace kestrow {

ServiceDialogs::ServiceDialogs(FormMain &window, Settings &settings)
    : QObject(&window)
    , m_window(window)
    , m_settings(settings)
{
    MainActions &a = window.mainActions();
    a.carryOut(QStringLiteral("ShowDetails1"), this, [this] { showDetails(ServiceDetails::Mode::Edit); });
    a.carryOut(QStringLiteral("CopyEditthisservice1"), this, [this] { showDetails(ServiceDetails::Mode::Copy); });
    a.carryOut(QStringLiteral("AddaNewService1"), this, [this] { showDetails(ServiceDetails::Mode::New); });
    a.carryOut(QStringLiteral("EditTransponder"), this, [this] { EditTransponderClick(); });

    window.lvServ()->installEventFilter(this);
    // A double click zaps when the zap key is "Double Click" (0); otherwise it shows the details.
    connect(window.lvServ(), &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid() && m_settings.intValue(SettingKey::ZapKey) != 0)
            showDetails(ServiceDetails::Mode::Edit);
    });
}

FormDetail &ServiceDialogs::formDetail()
{
    if (!m_formDetail)
        m_formDetail = new FormDetail(m_window.history(), m_settings, &m_window);
    return *m_formDetail;
}

FormTransponder &ServiceDialogs::formTransponder()
{
    if (!m_formTransponder)
        m_formTransponder = new FormTransponder(m_window.history(), m_settings, &m_window);
    return *m_formTransponder;
}

void ServiceDialogs::showDetails(ServiceDetails::Mode mode)
{
    const ServiceId shown = m_window.selectedAceNr();
    if (mode != ServiceDetails::Mode::New && shown == 0)
        return;
    const std::optional<ServiceId> saved = formDetail().showDetails(mode, shown);
    if (!saved || mode == ServiceDetails::Mode::Edit)
        return;
    // The added service is the one selected afterwards.
    const int row = m_window.servicesView().rowOfAceNr(*saved);
    if (row >= 0)
        m_window.selectServiceRow(row);
}

void ServiceDialogs::EditTransponderClick()
{
    const ServiceId shown = m_window.selectedAceNr();
    if (shown != 0)
        (void)formTransponder().EditTransponder(shown);
}

bool ServiceDialogs::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched == m_window.lvServ()) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier
            && m_window.servicesModel()->rowCount() > 0) {
            showDetails(ServiceDetails::Mode::Edit);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace kestrow
