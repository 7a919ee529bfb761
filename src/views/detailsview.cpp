/*
 * Keeps the row order of the details list for the bouquet on show. Only a Provider-section bouquet
 * with a non-negative number gets an order of its own. For that bouquet, update sorts the entry
 * positions by m_listing and stores the permutation and its inverse. Every lookup falls back to
 * the bouquet's own order while those maps are empty. m_sort, the last sort asked for, decides
 * what the next heading click and the repeated sort ask for, while m_listing decides the rows.
 */
#include "views/detailsview.h"

#include "core/context.h"
#include "core/fileset.h"
#include "views/bouquetdetails.h"

#include <numeric>

namespace kestrow {

DetailsView::DetailsView(const Context &context, const FileSet &set)
    : m_context(context)
    , m_set(set)
{ }

void DetailsView::bouquetShown()
{
    // Resetting m_listing first keeps a list-ordered bouquet from inheriting the previous
    // bouquet's sort.
    m_listing = {};
    // A bouquet the list orders comes sorted by name, which a click on the
    // name column turns round.
    m_sort = ordersRows() ? std::optional<DetailsSort>(m_listing) : std::nullopt;
    update();
}

DetailsSort DetailsView::sortForColumn(DetailsColumn column) const
{
    // Example: after a sort by Type ascending, a Type click asks for Type descending and a
    // Position click asks for Position ascending.
    if (m_sort && m_sort->column == column)
        return {column, !m_sort->descending};
    return {column, false};
}

void DetailsView::sorted(DetailsSort sort)
{
    m_sort = sort;
    setListing(sort);
}

void DetailsView::setListing(DetailsSort sort)
{
    m_listing = sort;
    update();
}

bool DetailsView::ordersRows() const
{
    const std::optional<BouquetId> shown = m_set.shownBouquet();
    const BouquetNode *node = shown ? m_set.bouquet(*shown) : nullptr;
    // A shown bouquet whose node cannot be found counts as not ordered, so its rows stay in the
    // bouquet's order.
    return node && shown->section == Section::Provider && node->data.number >= 0;
}

void DetailsView::update()
{
    m_positions.clear();
    m_rows.clear();
    if (!ordersRows())
        return;
    const std::vector<BouquetEntry> &entries = m_set.shownEntries();
    std::vector<int> positions(entries.size());
    std::iota(positions.begin(), positions.end(), 0);
    // Example: if the sort gives positions [2, 0, 1], row 0 shows entry 2 and m_rows becomes [1,
    // 2, 0], so rowOf(2) is 0.
    m_positions = BouquetDetails::sorted(m_context, m_set, entries, std::move(positions), m_listing);
    m_rows.resize(m_positions.size());
    for (size_t row = 0; row < m_positions.size(); ++row)
        m_rows[static_cast<size_t>(m_positions[row])] = static_cast<int>(row);
}

int DetailsView::positionOf(int row) const
{
    // Empty maps mean the rows are in the bouquet's order, so row and position are the same
    // number; otherwise a row out of range gives -1.
    if (m_positions.empty())
        return row;
    return row >= 0 && static_cast<size_t>(row) < m_positions.size() ? m_positions[static_cast<size_t>(row)] : -1;
}

int DetailsView::rowOf(int position) const
{
    if (m_rows.empty())
        return position;
    return position >= 0 && static_cast<size_t>(position) < m_rows.size() ? m_rows[static_cast<size_t>(position)] : -1;
}

const BouquetEntry *DetailsView::entryAt(int row) const
{
    const std::vector<BouquetEntry> &entries = m_set.shownEntries();
    const int position = positionOf(row);
    return position >= 0 && static_cast<size_t>(position) < entries.size() ? &entries[static_cast<size_t>(position)]
                                                                           : nullptr;
}

std::vector<int> DetailsView::rowsInOrder() const
{
    if (!m_positions.empty())
        return m_positions;
    std::vector<int> positions(m_set.shownEntries().size());
    std::iota(positions.begin(), positions.end(), 0);
    return positions;
}

std::vector<EntryId> DetailsView::entriesInOrder() const
{
    const std::vector<BouquetEntry> &entries = m_set.shownEntries();
    std::vector<EntryId> ids;
    ids.reserve(entries.size());
    for (const int position : rowsInOrder())
        ids.push_back(entries[static_cast<size_t>(position)].id);
    return ids;
}

std::vector<EntryId> DetailsView::sortedEntries(DetailsSort sort) const
{
    const std::vector<BouquetEntry> &entries = m_set.shownEntries();
    std::vector<EntryId> ids;
    ids.reserve(entries.size());
    // Feeding in the current list order rather than 0..n-1 makes rows that sort alike keep the
    // order the user sees.
    for (const int position : BouquetDetails::sorted(m_context, m_set, entries, rowsInOrder(), sort))
        ids.push_back(entries[static_cast<size_t>(position)].id);
    return ids;
}

} // namespace kestrow
