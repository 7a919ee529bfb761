/*
 * Wires the window's bouquet generation and numbering actions to their commands and decides when
 * each is enabled. The constructor gives MainActions each action with a condition over the
 * services selection, the services list's row count or the tree's selected node. Each slot reads
 * the selection, asks for a name where one is needed, and passes services in the list's order to
 * BouquetGeneration or ServiceNumbering together with the EditHistory. After most generations the
 * first TV bouquet of the history's set is selected and scrolled into view.
 */
#include "mainwindow/generationactions.h"

#include "dialogs/formadd.h"
#include "edit/bouquetgeneration.h"
#include "edit/edithistory.h"
#include "edit/servicenumbering.h"
#include "mainwindow/bouquettreemodel.h"
#include "mainwindow/mainactions.h"
#include "mainwindow/mainlists.h"
#include "mainwindow/serviceslistview.h"
#include "mainwindow/servicesmodel.h"
#include "views/servicecolumns.h"
#include "views/servicesview.h"

#include <QAction>
#include <QTreeView>

namespace kestrow {

GenerationActions::GenerationActions(MainActions &actions, MainLists &lists, const ServicesView &servicesView,
    const Context &context, EditHistory &history, Settings &settings, QWidget *window)
    : QObject(window)
    , m_lists(lists)
    , m_servicesView(servicesView)
    , m_context(context)
    , m_history(history)
    , m_formAdd(new FormAdd(context, history.set(), settings, window))
{
    const WindowActions &items = actions.items();
    // Each condition captures this and reads the lists only when it is called, so it always gives
    // the selection of the moment it is asked.
    const auto services = [this] { return MainLists::selectedCount(m_lists.servicesList()); };
    const auto some = [services] { return services() > 0; };
    const auto one = [services] { return services() == 1; };
    const auto listed = [this] { return m_lists.servicesModel()->rowCount() > 0; };
    // The Create Bouquet submenu has no command of its own: it is made available and enabled only
    // while one or more services are selected.
    actions.setAvailable(items.services.createBouquet);
    actions.enableWhen(items.services.createBouquet, some);
    // The "this satellite" and "this package" commands need exactly one selected service, because
    // they take that service's position or package; the "each" commands need one or more.
    actions.carryOut(items.services.bouquetForSatellite, this, &GenerationActions::makeBouquetForSatellite, one);
    actions.carryOut(items.services.bouquetPerSatellite, this, &GenerationActions::makeBouquetPerSatellite, some);
    actions.carryOut(items.services.bouquetForPackage, this, &GenerationActions::makeBouquetForPackage, one);
    actions.carryOut(items.services.bouquetPerPackage, this, &GenerationActions::makeBouquetPerPackage, some);
    // Prefixing is offered only while the tree's commands apply and the selected node is a bouquet
    // in the Provider section.
    actions.carryOut(items.tree.prefix, this, &GenerationActions::prefixProviderBouquets, [this] {
        const QModelIndex node = m_lists.selectedTreeNode();
        return m_lists.treeCommandsApply() && BouquetTreeModel::isBouquet(node)
            && m_lists.treeModel()->sectionOf(node) == Section::Provider;
    });
    actions.carryOut(items.services.markNotInBouquets, this, &GenerationActions::markServicesNotInBouquets, some);
    // Clearing the New flags and renumbering need only that the services list shows at least one
    // row.
    actions.carryOut(items.services.clearNewFlags, this, &GenerationActions::clearNewFlags, listed);
    actions.carryOut(items.services.renumber, this, &GenerationActions::renumberServices, listed);
}

ServiceId GenerationActions::selectedService() const
{
    // With no rows or several rows selected the default ServiceId is returned; the callers then
    // stop when findId gives a negative row for it.
    const QModelIndexList rows = m_lists.servicesList()->selectionModel()->selectedRows();
    return rows.size() == 1 ? ServicesModel::serviceIdAt(rows.first()) : ServiceId();
}

void GenerationActions::selectFirstTvBouquet()
{
    // Nothing happens when the set has no TV section, when that section holds no bouquet, or when
    // the tree model has no index for the first one.
    const BouquetSection *tv = m_history.set().tree().section(Section::Tv);
    if (!tv || tv->children.isEmpty())
        return;
    const QModelIndex index = m_lists.treeModel()->bouquetIndex(tv->children.first().id);
    if (!index.isValid())
        return;
    // Selecting the bouquet puts it on show.
    m_lists.bouquetTree()->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    // Scrolling brings the selected bouquet into view in a long tree.
    m_lists.bouquetTree()->scrollTo(index);
}

void GenerationActions::makeBouquetForSatellite()
{
    FileSet &set = m_history.set();
    const ServiceId id = selectedService();
    // A negative row means no single service is selected or the selected one is not among the
    // set's services; the command then does nothing.
    const int row = set.services().findId(id);
    if (row < 0)
        return;
    const std::optional<FormAdd::Choice> choice
        = m_formAdd->ask(BouquetGeneration::presetBouquetName(set, set.services().at(row).position));
    if (!choice)
        return;
    // Every service of the position counts, whatever the list's filter.
    BouquetGeneration::bouquetForSatellite(
        m_context, m_history, m_servicesView.servicesInOrder(false), id, {choice->existing, choice->newName});
}

void GenerationActions::makeBouquetPerSatellite()
{
    // This passes true to servicesInOrder, where bouquetForSatellite passes false, so the list's
    // filter is taken into account here.
    BouquetGeneration::bouquetPerSatellite(m_context, m_history, m_servicesView.servicesInOrder(true));
    m_lists.bouquetTree()->expand(m_lists.treeModel()->sectionIndex(Section::Provider));
    selectFirstTvBouquet();
}

void GenerationActions::makeBouquetForPackage()
{
    FileSet &set = m_history.set();
    const int row = set.services().findId(selectedService());
    if (row < 0)
        return;
    // The package is the Package column's text for the selected service, as the list shows it.
    const QString package = ServiceColumns::text(set, set.services().at(row), ServiceColumn::Package);
    BouquetGeneration::bouquetForPackage(m_context, m_history, m_servicesView.servicesInOrder(true), package);
    selectFirstTvBouquet();
}

void GenerationActions::makeBouquetPerPackage()
{
    BouquetGeneration::bouquetPerPackage(m_context, m_history, m_servicesView.servicesInOrder(true));
    selectFirstTvBouquet();
}

void GenerationActions::prefixProviderBouquets()
{
    BouquetGeneration::prefixProviderBouquets(m_context, m_history);
    selectFirstTvBouquet();
}

void GenerationActions::markServicesNotInBouquets()
{
    ServiceNumbering::markServicesNotInUserBouquets(m_context, m_history, m_servicesView.servicesInOrder(true));
}

void GenerationActions::clearNewFlags()
{
    // Unlike the other commands this works on the selected services only, not on the whole list.
    ServiceNumbering::clearNewFlags(m_context, m_history, m_lists.selectedServices());
}

void GenerationActions::renumberServices()
{
    // Renumbering passes false, as bouquetForSatellite does, so every service counts in the list's
    // order whatever the filter.
    ServiceNumbering::renumberServices(m_context, m_history, m_servicesView.servicesInOrder(false));
}

} // namespace kestrow
