/*
 * Lines up two key sequences in three passes. A longest common subsequence becomes the kept pairs.
 * In each gap between two consecutive kept pairs, lost and added items that share a relation key
 * are paired as changed, trying relations in order. Items still unpaired are then matched across
 * the whole sequence by equal key, which gives the moved pairs.
 */
#include "support/alignment.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <vector>

namespace kestrow::test {

namespace {

// Hunt and Szymanski's method: quick when few keys repeat, as in channel lists.
QList<std::pair<int, int>> commonSubsequence(const QList<QByteArray> &a, const QList<QByteArray> &b)
{
    // The common prefix is paired index by index and the common suffix trimmed, so the chain
    // search below covers only the stretch between them.
    QList<std::pair<int, int>> pairs;
    int start = 0;
    for (; start < a.size() && start < b.size() && a.at(start) == b.at(start); ++start)
        pairs.append({start, start});
    int endA = static_cast<int>(a.size());
    int endB = static_cast<int>(b.size());
    for (; endA > start && endB > start && a.at(endA - 1) == b.at(endB - 1); --endA, --endB) { }

    QHash<QByteArray, QList<int>> positions;
    for (int j = start; j < endB; ++j)
        positions[b.at(j)].append(j);
    struct Node
    {
        int i;
        int j;
        int previous;
    };
    std::vector<Node> nodes;
    std::vector<int> ends; // the smallest end in b of a common subsequence of each length
    std::vector<int> last; // its node
    for (int i = start; i < endA; ++i) {
        const auto found = positions.constFind(a.at(i));
        if (found == positions.cend())
            continue;
        // Positions of a[i] are tried from the last down. A smaller j then never extends a chain
        // this same i just ended, so each i joins a chain at most once.
        for (auto j = found->crbegin(); j != found->crend(); ++j) {
            // k counts the chain lengths whose smallest end lies before j, so j ends a chain of
            // length k + 1; if ends[k] already equals j nothing improves. Example: a = x y, b = y
            // x: x sets ends to [1], then y finds k = 0 and lowers ends[0] to 0.
            const auto k = static_cast<size_t>(std::lower_bound(ends.begin(), ends.end(), *j) - ends.begin());
            if (k < ends.size() && ends[k] == *j)
                continue;
            nodes.push_back({i, *j, k > 0 ? last[k - 1] : -1});
            const int node = static_cast<int>(nodes.size()) - 1;
            if (k == ends.size()) {
                ends.push_back(*j);
                last.push_back(node);
            } else {
                ends[k] = *j;
                last[k] = node;
            }
        }
    }
    QList<std::pair<int, int>> middle;
    // Follows the previous links back from the longest chain's node, which yields pairs from last
    // to first, hence the reverse.
    for (int n = last.empty() ? -1 : last.back(); n >= 0; n = nodes[static_cast<size_t>(n)].previous)
        middle.append({nodes[static_cast<size_t>(n)].i, nodes[static_cast<size_t>(n)].j});
    std::reverse(middle.begin(), middle.end());
    pairs += middle;
    // The trimmed suffix is paired back in, one index on each side at a time.
    for (; endA < a.size(); ++endA, ++endB)
        pairs.append({endA, endB});
    return pairs;
}

} // namespace

Alignment Alignment::of(
    const QList<QByteArray> &original, const QList<QByteArray> &saved, const QList<Relation> &relations)
{
    Alignment result;
    result.kept = commonSubsequence(original, saved);
    QList<std::pair<int, int>> anchors = result.kept;
    // The sentinel past both ends closes the gap after the last kept pair.
    anchors.append({static_cast<int>(original.size()), static_cast<int>(saved.size())});
    int i = 0;
    int j = 0;
    for (const auto &[nextI, nextJ] : anchors) {
        QList<int> lost;
        QList<int> added;
        for (int x = i; x < nextI; ++x)
            lost.append(x);
        for (int y = j; y < nextJ; ++y)
            added.append(y);
        for (const Relation &relation : relations) {
            QHash<QByteArray, QList<int>> addedByRelation;
            // Added items with an empty relation key are never indexed, so they stay added under
            // this relation.
            for (const int y : std::as_const(added)) {
                if (!relation.saved.at(y).isEmpty())
                    addedByRelation[relation.saved.at(y)].append(y);
            }
            QSet<int> paired;
            lost.removeIf([&](int x) {
                const QByteArray &key = relation.original.at(x);
                const auto partners = key.isEmpty() ? addedByRelation.end() : addedByRelation.find(key);
                if (partners == addedByRelation.end() || partners->isEmpty())
                    return false;
                // Each lost item, in ascending order, takes the lowest remaining partner with its
                // key. Taking it from the list keeps any added item from being paired twice.
                result.changed.append({x, partners->takeFirst()});
                paired.insert(result.changed.last().second);
                return true;
            });
            added.removeIf([&paired](int y) { return paired.contains(y); });
        }
        result.lost += lost;
        result.added += added;
        // Steps past the anchor, which is kept and so neither lost nor added.
        i = nextI + 1;
        j = nextJ + 1;
    }
    // Within a gap, pairs come out relation by relation, so sorting restores order by original
    // position.
    std::sort(result.changed.begin(), result.changed.end());

    QHash<QByteArray, QList<int>> addedByKey;
    for (const int y : std::as_const(result.added))
        addedByKey[saved.at(y)].append(y);
    QList<int> lost;
    QSet<int> movedTo;
    for (const int x : std::as_const(result.lost)) {
        // Moves use full keys across all gaps: each lost item takes the lowest added position with
        // its key, or stays lost.
        QList<int> &places = addedByKey[original.at(x)];
        if (places.isEmpty()) {
            lost.append(x);
            continue;
        }
        result.moved.append({x, places.takeFirst()});
        movedTo.insert(result.moved.last().second);
    }
    result.lost = lost;
    result.added.removeIf([&movedTo](int y) { return movedTo.contains(y); });
    return result;
}

} // namespace kestrow::test
