#pragma once

#include <vector>

namespace kestrow {

// Told by a ServicesView how its rows change, as an item model announces
// it: each begin call comes before the rows change, its end call after;
// rowsChanged comes after the texts changed.
class ServicesViewListener
{
public:
    virtual ~ServicesViewListener() = default;

    // Rows first..last are put in before the row now at first.
    virtual void beginInsert(int first, int last) = 0;
    virtual void endInsert() = 0;
    virtual void beginRemove(int first, int last) = 0;
    virtual void endRemove() = 0;
    // The row moves to stand before the row now at destination.
    virtual void beginMove(int row, int destination) = 0;
    virtual void endMove() = 0;
    // Many rows change places, come or go at once; newRowOf[old row] is the
    // row after the change, or -1 for a row that went.
    virtual void beginReorder() = 0;
    virtual void endReorder(const std::vector<int> &newRowOf) = 0;
    // The texts of rows first..last changed; they stay where they are.
    virtual void rowsChanged(int first, int last) = 0;
    // Everything changed (another set, filter or order).
    virtual void beginReset() = 0;
    virtual void endReset() = 0;
};

} // namespace kestrow
