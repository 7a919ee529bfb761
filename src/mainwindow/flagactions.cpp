#include "mainwindow/flagactions.h"

#include "core/settings.h"
#include "core/ui.h"
#include "edit/edithistory.h"
#include "edit/massedits.h"
#include "edit/serviceflags.h"
#include "mainwindow/bouquettreemodel.h"
#include "mainwindow/detailsmodel.h"
#include "mainwindow/formmain.h"
#include "mainwindow/mainactions.h"
#include "mainwindow/serviceslistview.h"
#include "mainwindow/servicesmodel.h"
#include "views/servicesview.h"

#include <QAction>
#include <QKeyEvent>
#include <QTreeView>

#include <vector>

namespace kestrow {

FlagActions::FlagActions(FormMain &window, Settings &settings)
    : QObject(&window)
    , m_window(window)
    , m_settings(settings)
{
    MainActions &a = window.mainActions();
    a.carryOut(QStringLiteral("servLock"), this, [this] { servLockClick(); });
    a.carryOut(QStringLiteral("DetLock"), this, [this] { DetLockClick(); });
    a.carryOut(QStringLiteral("oggleParentalLock1"), this, [this] { tvToggleParentalLock1Click(); });
    a.carryOut(QStringLiteral("fmClearLocks"), this, [this] { fmClearLocksClick(); });
    a.carryOut(QStringLiteral("SetKeepFlagOn"), this, [this] { SetKeepFlagClick(true); });
    a.carryOut(QStringLiteral("SetKeepFlagOff"), this, [this] { SetKeepFlagClick(false); });
    a.carryOut(QStringLiteral("ChangetypetoTV1"), this, [this] { ChangetypetoTV1Click(); });
    a.carryOut(QStringLiteral("EditPackagename1"), this, [this] { SetPackagename1Click(); });
    a.carryOut(QStringLiteral("EditNetworkID1"), this, [this] { EditNetworkIDNID1Click(); });
    a.carryOut(QStringLiteral("EditTransponderID1"), this, [this] { EditTransponderIDTSID1Click(); });
    a.carryOut(QStringLiteral("ConverttoDishProDisplayedSatelliteonly1"), this,
        [this] { ConverttoDishProDisplayedSatelliteonly1Click(); });
    a.carryOut(QStringLiteral("ConverttoLegacyDisplayedservicesonly1"), this,
        [this] { ConverttoLegacyDisplayedservicesonly1Click(); });
    a.carryOut(QStringLiteral("LocateInServices1"), this, [this] { DetLocateInServices1Click(); });
    a.setAvailable(QStringLiteral("SetKeepFlag"));
    a.setAvailable(QStringLiteral("Massserviceedit1"));

    window.lvServ()->installEventFilter(this);
    window.lvDet()->installEventFilter(this);
    connect(window.lvDet(), &QTreeView::doubleClicked, this, [this] {
        if (m_settings.intValue(SettingKey::ZapKey) != 0)
            DetLocateInServices1Click();
    });
}

bool FlagActions::showResultMessages() const
{
    return m_settings.boolValue(SettingKey::ShowResultMessages);
}

QList<ServiceId> FlagActions::shownServices() const
{
    const ServicesView &view = m_window.servicesView();
    QList<ServiceId> ids;
    ids.reserve(view.rowCount());
    for (int row = 0; row < view.rowCount(); ++row)
        ids.append(view.serviceAt(row)->servAceNr);
    return ids;
}

void FlagActions::clearServiceSelection()
{
    m_window.lvServ()->selectionModel()->clearSelection();
}

void FlagActions::servLockClick()
{
    const QList<ServiceId> ids = m_window.selectedServices();
    if (ids.isEmpty())
        return;
    ServiceFlags::toggleServiceLocks(m_window.history(), ids);
    // Each service is deselected when it is done.
    clearServiceSelection();
}

void FlagActions::DetLockClick()
{
    const std::vector<EntryId> ids = m_window.selectedEntries();
    if (!ids.empty())
        ServiceFlags::toggleEntryLocks(m_window.history(), ids);
}

void FlagActions::tvToggleParentalLock1Click()
{
    const QModelIndex current = m_window.tv()->currentIndex();
    if (!current.isValid() || !BouquetTreeModel::isBouquet(current))
        return;
    const BouquetTreeModel *model = m_window.treeModel();
    if (const std::optional<Section> section = sectionOf(model->sectionLetter(current)))
        ServiceFlags::toggleBouquetLock(m_window.history(), {*section, model->setNr(current)});
}

void FlagActions::fmClearLocksClick()
{
    if (m_window.fileSet().fileSetState() == FileSet::State::Off)
        return;
    ServiceFlags::clearAllLocks(m_window.history(), showResultMessages());
}

void FlagActions::SetKeepFlagClick(bool on)
{
    const QList<ServiceId> ids = m_window.selectedServices();
    if (ids.isEmpty())
        return;
    ServiceFlags::setKeepFlag(m_window.history(), ids, on);
    clearServiceSelection();
}

void FlagActions::ChangetypetoTV1Click()
{
    MassEdits::changeTypeToTv(m_window.history(), m_window.selectedServices());
}

void FlagActions::SetPackagename1Click()
{
    MassEdits::editPackage(m_window.history(), m_window.selectedServices());
}

void FlagActions::EditNetworkIDNID1Click()
{
    MassEdits::editNetworkId(m_window.history(), m_window.selectedServices());
}

void FlagActions::EditTransponderIDTSID1Click()
{
    MassEdits::editTransponderId(m_window.history(), m_window.selectedServices());
}

void FlagActions::ConverttoDishProDisplayedSatelliteonly1Click()
{
    if (m_window.fileSet().fileSetState() == FileSet::State::Off)
        return;
    clearServiceSelection();
    MassEdits::convertToDishPro(m_window.history(), shownServices(), showResultMessages());
}

void FlagActions::ConverttoLegacyDisplayedservicesonly1Click()
{
    if (m_window.fileSet().fileSetState() == FileSet::State::Off)
        return;
    clearServiceSelection();
    MassEdits::convertToLegacy(m_window.history(), shownServices(), showResultMessages());
}

void FlagActions::DetLocateInServices1Click()
{
    QTreeView *lvDet = m_window.lvDet();
    QModelIndex row = lvDet->currentIndex();
    if (!row.isValid() || !lvDet->selectionModel()->isRowSelected(row.row(), row.parent())) {
        const QModelIndexList selected = lvDet->selectionModel()->selectedRows();
        if (selected.isEmpty())
            return;
        row = selected.first();
    }
    FileSet &set = m_window.fileSet();
    const BouquetEntry *shown = m_window.detailsModel()->entryAt(row.row());
    if (!shown)
        return;
    const BouquetEntry &entry = *shown;
    if (entry.kind == EntryKind::Marker)
        return;
    if (entry.kind != EntryKind::Service && entry.kind != EntryKind::RenamedService) {
        set.ui().information(set.msg(QStringLiteral("The entry you selected in the details panel is not a regular "
                                                    "service but a \"sub service\",~which means there is no "
                                                    "corresponding service definition.")));
        return;
    }
    set.ui().setBusy(true);
    clearServiceSelection();
    const int found = m_window.servicesView().rowOfAceNr(entry.AceNr);
    set.ui().setBusy(false);
    if (found < 0) {
        set.ui().error(set.msg(QStringLiteral("The service you selected in the details panel is currently not "
                                              "available in the services panel~due to the there made selection on "
                                              "type or satellite")));
        return;
    }
    m_window.selectServiceRow(found);
}

bool FlagActions::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    const bool ctrlL = key->key() == Qt::Key_L && key->modifiers() == Qt::ControlModifier;
    if (watched == m_window.lvServ() && ctrlL) {
        servLockClick();
        return true;
    }
    if (watched == m_window.lvDet()) {
        if (ctrlL) {
            DetLockClick();
            return true;
        }
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
            DetLocateInServices1Click();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace kestrow
