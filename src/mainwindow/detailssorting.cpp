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
    , m_historyIndex(history.index())
{
    history.setListOrder([&model] { return model.view().entriesInOrder(); });
    connect(&history, &QUndoStack::indexChanged, this, &DetailsSorting::historyMoved);
}

bool DetailsSorting::sortByColumn(DetailsColumn column, bool confirmBeforeSort)
{
    const DetailsView &view = m_model.view();
    const DetailsSort sort = view.sortForColumn(column);
    const DetailsSort before = view.listing();
    const int indexBefore = m_history.index();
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
    const int position = m_history.index() - 1;
    const std::optional<BouquetId> shown = m_history.set().shownBouquet();
    if (m_history.index() == indexBefore || position < 0 || !shown)
        return;
    // Records of commands the history no longer holds go.
    m_records.removeIf([position](const SortRecord &record) { return record.position >= position; });
    const QUndoCommand *command = m_history.command(position);
    m_records.append({position, command, command->text(), *shown, before, m_model.view().listing()});
}

void DetailsSorting::historyMoved(int index)
{
    const int previous = m_historyIndex;
    m_historyIndex = index;
    m_records.removeIf([this](const SortRecord &record) { return record.position >= m_history.count(); });
    const bool undone = index == previous - 1;
    const bool redone = index == previous + 1;
    if (!undone && !redone)
        return;
    const int position = undone ? index : index - 1;
    const QUndoCommand *command = m_history.command(position);
    for (const SortRecord &record : std::as_const(m_records)) {
        if (record.position == position && record.command == command && command->text() == record.text
            && m_history.set().shownBouquet() == record.bouquet) {
            m_model.setListing(undone ? record.before : record.after);
            return;
        }
    }
}

} // namespace kestrow
