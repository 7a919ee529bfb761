#pragma once

#include <QByteArray>
#include <QList>

#include <utility>

namespace kestrow::test {

// How the items of a saved sequence line up with those of the original,
// each item told by a key: a longest common subsequence stays in place. Of
// the rest, a lost and an added item in the same gap that share a relation
// key are one changed item, an item whose key is found elsewhere has moved,
// and everything else is lost or added.
struct Alignment
{
    // One key per item on each side; an empty key relates to nothing.
    struct Relation
    {
        QList<QByteArray> original;
        QList<QByteArray> saved;
    };

    QList<std::pair<int, int>> kept; // (position in the original, in the saved sequence)
    QList<std::pair<int, int>> changed;
    QList<std::pair<int, int>> moved;
    QList<int> lost; // positions in the original
    QList<int> added; // positions in the saved sequence

    // Relations are tried in their order.
    [[nodiscard]] static Alignment of(
        const QList<QByteArray> &original, const QList<QByteArray> &saved, const QList<Relation> &relations = {});
};

} // namespace kestrow::test
