#include "mainwindow/generationactions.h"

#include "dialogs/formadd.h"
#include "edit/bouquetgeneration.h"
#include "edit/servicenumbering.h"
#include "mainwindow/bouquettreemodel.h"
#include "mainwindow/formmain.h"
#include "mainwindow/mainactions.h"
#include "mainwindow/serviceslistview.h"
#include "mainwindow/servicesmodel.h"
#include "views/servicecolumns.h"
#include "views/servicesview.h"

#include <QAction>
#include <QTreeView>

namespace kestrow {

GenerationActions::GenerationActions(FormMain &window, Settings &settings)
    : QObject(&window)
    , m_window(window)
    , m_formAdd(new FormAdd(window.fileSet(), settings, &window))
{
    MainActions &a = window.mainActions();
    a.setAvailable(QStringLiteral("CreateBouquet1"));
    a.carryOut(QStringLiteral("Addthissatellitetobouquet1"), this, [this] { Addthissatellitetobouquet1Click(); });
    a.carryOut(QStringLiteral("MakeaBouquetperSatellite1"), this, [this] { MakeaBouquetperSatellite1Click(); });
    a.carryOut(QStringLiteral("MakeBouquetperPackage1"), this, [this] { MakeBouquetforthisPackage1Click(); });
    a.carryOut(QStringLiteral("MakeBouquetforeachPackage1"), this, [this] { MakeBouquetforeachPackage1Click(); });
    a.carryOut(QStringLiteral("tvPrefix"), this, [this] { tvPrefixClick(); });
    a.carryOut(QStringLiteral("MarkservicesnotinBouquet1"), this, [this] { MarkservicesnotinBouquet1Click(); });
    a.carryOut(QStringLiteral("ClearallNewflags1"), this, [this] { ClearallNewflags1Click(); });
    a.carryOut(QStringLiteral("Renumberallservices1"), this, [this] { Renumberallservices1Click(); });
}

ServiceId GenerationActions::selectedService() const
{
    const QModelIndexList rows = m_window.lvServ()->selectionModel()->selectedRows();
    return rows.size() == 1 ? rows.first().data(ServicesModel::AceNrRole).toInt() : 0;
}

void GenerationActions::selectFirstTvBouquet()
{
    const BouquetSection *tv = m_window.fileSet().tree().section('T');
    if (!tv || tv->children.isEmpty())
        return;
    const QModelIndex index = m_window.treeModel()->bouquetIndex('T', tv->children.first().data.SetNr);
    if (!index.isValid())
        return;
    // Selecting the bouquet puts it on show.
    m_window.tv()->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    m_window.tv()->scrollTo(index);
}

void GenerationActions::Addthissatellitetobouquet1Click()
{
    FileSet &set = m_window.fileSet();
    const ServiceId id = selectedService();
    const int row = set.services().findAceNr(id);
    if (row < 0)
        return;
    const std::optional<FormAdd::Choice> choice
        = m_formAdd->ask(BouquetGeneration::presetBouquetName(set, set.services().at(row).servPos));
    if (!choice)
        return;
    // Every service of the position counts, whatever the list's filter.
    BouquetGeneration::bouquetForSatellite(
        m_window.history(), m_window.servicesView().servicesInOrder(false), id, {choice->existing, choice->newName});
}

void GenerationActions::MakeaBouquetperSatellite1Click()
{
    BouquetGeneration::bouquetPerSatellite(m_window.history(), m_window.servicesView().servicesInOrder(true));
    m_window.tv()->expand(m_window.treeModel()->sectionIndex('P'));
    selectFirstTvBouquet();
}

void GenerationActions::MakeBouquetforthisPackage1Click()
{
    FileSet &set = m_window.fileSet();
    const int row = set.services().findAceNr(selectedService());
    if (row < 0)
        return;
    const QString package = ServiceColumns::text(set, set.services().at(row), ServiceColumn::Package);
    BouquetGeneration::bouquetForPackage(m_window.history(), m_window.servicesView().servicesInOrder(true), package);
    selectFirstTvBouquet();
}

void GenerationActions::MakeBouquetforeachPackage1Click()
{
    BouquetGeneration::bouquetPerPackage(m_window.history(), m_window.servicesView().servicesInOrder(true));
    selectFirstTvBouquet();
}

void GenerationActions::tvPrefixClick()
{
    BouquetGeneration::prefixProviderBouquets(m_window.history());
    selectFirstTvBouquet();
}

void GenerationActions::MarkservicesnotinBouquet1Click()
{
    ServiceNumbering::markServicesNotInUserBouquets(m_window.history(), m_window.servicesView().servicesInOrder(true));
}

void GenerationActions::ClearallNewflags1Click()
{
    ServiceNumbering::clearNewFlags(m_window.history(), m_window.selectedServices());
}

void GenerationActions::Renumberallservices1Click()
{
    ServiceNumbering::renumberServices(m_window.history(), m_window.servicesView().servicesInOrder(false));
}

} // namespace kestrow
