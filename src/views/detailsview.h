#pragma once

#include "core/bouquetentry.h"
#include "views/detailssort.h"

#include <optional>
#include <vector>

namespace kestrow {

class Context;
class FileSet;

// The order of the details list over the bouquet on show, and its sort.
// The sort is the list's, not the set's: showing a bouquet starts without
// one, and sorting the bouquet itself is an edit the caller makes. The list
// shows a bouquet in the bouquet's own order, but a provider bouquet as the
// receiver scanned it in the order of the list's sort (by name until the
// user picks another), without changing it.
class DetailsView
{
public:
    DetailsView(const Context &context, const FileSet &set);

    // Another bouquet is on show: no sort yet, but for a bouquet the list
    // orders, which comes sorted by name.
    void bouquetShown();
    // The options were read again: the list forgets its sort but keeps its rows.
    void forgetSort() { m_sort.reset(); }

    // The last sort since the bouquet came on show.
    [[nodiscard]] std::optional<DetailsSort> sort() const { return m_sort; }
    // The sort a click on a column heading asks for: the column of the last
    // sort turns its direction round, another column sorts ascending.
    [[nodiscard]] DetailsSort sortForColumn(DetailsColumn column) const;
    // The sort "Sort alphabetically" repeats: the last one, by name
    // ascending when there is none.
    [[nodiscard]] DetailsSort repeatedSort() const { return m_sort.value_or(DetailsSort {}); }
    // The rows were sorted so; a bouquet the list orders is listed so from now on.
    void sorted(DetailsSort sort);

    // The sort a bouquet the list orders is listed by; setting it (an undone
    // or redone sort) leaves the sort the next click turns round alone.
    [[nodiscard]] DetailsSort listing() const { return m_listing; }
    void setListing(DetailsSort sort);

    // Whether the list orders the rows itself: the bouquet on show is a
    // provider bouquet as the receiver scanned it.
    [[nodiscard]] bool ordersRows() const;
    // Makes the rows again from the bouquet on show, after its entries came,
    // went or moved; a changed entry keeps its row until then.
    void update();

    // Position in the bouquet of the entry of a row, and the row of a position.
    [[nodiscard]] int positionOf(int row) const;
    [[nodiscard]] int rowOf(int position) const;
    // The entry of a row, or nullptr.
    [[nodiscard]] const BouquetEntry *entryAt(int row) const;
    // The entries in list order.
    [[nodiscard]] std::vector<EntryId> entriesInOrder() const;
    // The entries as a sort orders the rows, the order they are in now
    // deciding between rows that sort alike: the order a sort of the
    // bouquet gives it.
    [[nodiscard]] std::vector<EntryId> sortedEntries(DetailsSort sort) const;

private:
    [[nodiscard]] std::vector<int> rowsInOrder() const;

    const Context &m_context;
    const FileSet &m_set;
    std::optional<DetailsSort> m_sort;
    DetailsSort m_listing;
    // While the list orders the rows: the position of each row, and the row
    // of each position. Empty while the rows are the bouquet's order.
    std::vector<int> m_positions;
    std::vector<int> m_rows;
};

} // namespace kestrow
