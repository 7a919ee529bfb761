/*
 * Carries out the details list's sorts as edits of the bouquet on show, and keeps for each history
 * step how the list listed that bouquet before and after it. sortByColumn and sortAgain read the
 * history index and the list's listing first, push the sort, tell the model, then record both
 * listings in m_records against that index. historyMoved asks m_records for the listing that
 * belongs to the step the history moved to. It hands that listing to the model only while the same
 * bouquet is still on show.
 */
#include "mainwindow/detailssorting.h"

#include "edit/bouquetcommands.h"
#include "edit/edithistory.h"
#include "mainwindow/detailsmodel.h"

namespace kestrow {

DetailsSorting::DetailsSorting(const Context &context, EditHistory &history, DetailsModel &model, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_history(history)
    , m_model(model)
    , m_records(history)
{
    // The lambda holds the model by reference, so the order the history gets is read from the view
    // each time it asks, never stored.
    history.setListOrder([&model] { return model.view().entriesInOrder(); });
    connect(&history, &QUndoStack::indexChanged, this, &DetailsSorting::historyMoved);
}

bool DetailsSorting::sortByColumn(DetailsColumn column, bool confirmBeforeSort)
{
    const DetailsView &view = m_model.view();
    const DetailsSort sort = view.sortForColumn(column);
    const DetailsSort before = view.listing();
    // Read before the command is pushed, so that remember can tie both listings to the step this
    // sort adds.
    const int indexBefore = m_history.index();
    // When the user declines, nothing is pushed and the model's sort is left untouched.
    if (!BouquetCommands::confirmAndSortShownBouquet(m_context, m_history, view.sortedEntries(sort), confirmBeforeSort))
        return false;
    m_model.sorted(sort);
    remember(indexBefore, before);
    return true;
}

bool DetailsSorting::sortAgain()
{
    if (!m_history.set().shownBouquet())
        return false;
    const DetailsView &view = m_model.view();
    const DetailsSort sort = view.repeatedSort();
    // The list shows a scanned bouquet sorted without changing it.
    if (view.ordersRows()) {
        m_model.sorted(sort);
        return true;
    }
    const DetailsSort before = view.listing();
    const int indexBefore = m_history.index();
    if (!BouquetCommands::sortShownBouquet(m_history, view.sortedEntries(sort)))
        return false;
    m_model.sorted(sort);
    remember(indexBefore, before);
    return true;
}

void DetailsSorting::remember(int indexBefore, DetailsSort before)
{
    // Without a bouquet on show there is no listing to record.
    if (const std::optional<BouquetId> shown = m_history.set().shownBouquet())
        m_records.remember(indexBefore, {*shown, before}, {*shown, m_model.view().listing()});
}

void DetailsSorting::historyMoved(int index)
{
    const Listing *listing = m_records.moved(index);
    // A listing recorded for another bouquet than the one now on show is ignored.
    if (listing && m_history.set().shownBouquet() == listing->bouquet)
        m_model.setListing(listing->sort);
}

} // namespace kestrow
