/*
 * Counts what the set reports between two moves of the edit history and turns the counts into one
 * line per step. The constructor connects to the set's change signals, which fill sets of service
 * ids, per-bouquet row sets and counters. When the history index changes, historyMoved words the
 * counts, clears them and emits reported with the step's name. A reset of the set clears the
 * counts without a report, so the counts cover only the signals since the last history move or
 * reset.
 */
#include "mainwindow/editreport.h"

#include "core/context.h"
#include "core/fileset.h"
#include "edit/edithistory.h"

#include <QStringList>

#include <algorithm>
#include <vector>

namespace kestrow {

namespace {

// The entries a new order moved: all but the most that kept their order
// among themselves (two entries dragged elsewhere moved two, not every
// entry between). order[i] is the old place of the entry now at i.
int movedCount(const std::vector<int> &order)
{
    // The longest rising run, not necessarily adjacent: tails[k] is the
    // smallest last place of such a run of k + 1 entries.
    std::vector<int> tails;
    // For order {1, 2, 0, 3}, where the old first entry went to third place, tails goes [1],
    // [1,2], [0,2], [0,2,3]. Three entries kept their order and one moved.
    for (const int place : order) {
        // lower_bound keeps the run strictly rising; replacing the first tail not less than place
        // lowers it without shortening any run.
        const auto at = std::lower_bound(tails.begin(), tails.end(), place);
        if (at == tails.end())
            tails.push_back(place);
        else
            *at = place;
    }
    // An empty order gives 0.
    return static_cast<int>(order.size() - tails.size());
}

} // namespace

EditReport::EditReport(const Context &context, EditHistory &history, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_history(history)
    , m_index(history.index())
{
    const FileSet *set = &history.set();
    connect(set, &FileSet::servicesInserted, this, [this](const QList<ServiceId> &ids) {
        for (const ServiceId id : ids) {
            // A service put back by the same step was never gone.
            if (!m_servicesRemoved.remove(id))
                m_servicesAdded.insert(id);
        }
    });
    // A service added and then removed within one step counts as neither. A removed service no
    // longer counts as changed.
    connect(set, &FileSet::servicesRemoved, this, [this](const QList<ServiceId> &ids) {
        for (const ServiceId id : ids) {
            if (!m_servicesAdded.remove(id))
                m_servicesRemoved.insert(id);
            m_servicesChanged.remove(id);
        }
    });
    // A change to a service the same step added is part of adding it.
    connect(set, &FileSet::servicesChanged, this, [this](const QList<ServiceId> &ids) {
        for (const ServiceId id : ids) {
            if (!m_servicesAdded.contains(id))
                m_servicesChanged.insert(id);
        }
    });
    connect(set, &FileSet::bouquetAdded, this, [this] { ++m_bouquetsAdded; });
    connect(set, &FileSet::bouquetRemoved, this, [this] { ++m_bouquetsRemoved; });
    // Entries are counted per signal with no cancelling, so an entry inserted and removed in one
    // step counts in both.
    connect(set, &FileSet::entriesInserted, this,
        [this](BouquetId, const QList<int> &rows) { m_entriesAdded += static_cast<int>(rows.size()); });
    connect(set, &FileSet::entriesRemoved, this,
        [this](BouquetId, const QList<int> &rows) { m_entriesRemoved += static_cast<int>(rows.size()); });
    connect(set, &FileSet::entriesReordered, this,
        [this](BouquetId, const std::vector<int> &order) { m_entriesMoved += movedCount(order); });
    // Rows are kept per bouquet in a set, so the same row changed twice in one step counts once.
    connect(set, &FileSet::entriesChanged, this, [this](BouquetId bouquet, const QList<int> &rows) {
        m_entriesChanged[bouquet].unite(QSet<int>(rows.begin(), rows.end()));
    });
    // A set read anew is no edit.
    connect(set, &FileSet::servicesReset, this, &EditReport::forget);
    connect(set, &FileSet::treeChanged, this, &EditReport::forget);
    // m_index starts at the history's index at construction, so the first move is compared with
    // it.
    connect(&history, &QUndoStack::indexChanged, this, &EditReport::historyMoved);
}

void EditReport::historyMoved(int index)
{
    const int previous = m_index;
    m_index = index;
    // The counts are worded before forget clears them.
    const QString done = counts();
    forget();
    // A signal with an unchanged index, or a step that changed nothing, reports nothing.
    if (index == previous || done.isEmpty())
        return;
    const bool undone = index < previous;
    // Undoing to index undid the command at index, while doing or redoing to index did the one at
    // index - 1. A move from 3 to 2 and a move from 2 to 3 both name text(2).
    const QString name = m_history.text(undone ? index : index - 1);
    // A step without a name is not reported.
    if (name.isEmpty())
        return;
    // Doing and redoing a step say the same.
    const QString step = undone ? m_context.msg(QStringLiteral("Undo %"), {name}) : name;
    emit reported(step + QStringLiteral(": ") + done);
}

void EditReport::forget()
{
    m_servicesAdded.clear();
    m_servicesChanged.clear();
    m_servicesRemoved.clear();
    m_bouquetsAdded = 0;
    m_bouquetsRemoved = 0;
    m_entriesAdded = 0;
    m_entriesRemoved = 0;
    m_entriesMoved = 0;
    m_entriesChanged.clear();
}

QString EditReport::counts() const
{
    // Changed entries are summed over all bouquets.
    int entriesChanged = 0;
    for (const QSet<int> &rows : m_entriesChanged)
        entriesChanged += static_cast<int>(rows.size());
    QStringList said;
    // A count of 0 adds nothing, 1 adds the singular message, and more adds the plural with %
    // filled by the number.
    const auto add = [this, &said](qsizetype count, const QString &one, const QString &many) {
        if (count == 1)
            said.append(m_context.msg(one));
        else if (count > 1)
            said.append(m_context.msg(many, {QString::number(count)}));
    };
    add(m_servicesAdded.size(), QStringLiteral("1 service added"), QStringLiteral("% services added"));
    add(m_servicesChanged.size(), QStringLiteral("1 service changed"), QStringLiteral("% services changed"));
    add(m_servicesRemoved.size(), QStringLiteral("1 service removed"), QStringLiteral("% services removed"));
    add(m_bouquetsAdded, QStringLiteral("1 bouquet added"), QStringLiteral("% bouquets added"));
    add(m_bouquetsRemoved, QStringLiteral("1 bouquet removed"), QStringLiteral("% bouquets removed"));
    add(m_entriesAdded, QStringLiteral("1 entry added"), QStringLiteral("% entries added"));
    add(entriesChanged, QStringLiteral("1 entry changed"), QStringLiteral("% entries changed"));
    add(m_entriesMoved, QStringLiteral("1 entry moved"), QStringLiteral("% entries moved"));
    add(m_entriesRemoved, QStringLiteral("1 entry removed"), QStringLiteral("% entries removed"));
    // Empty when nothing was counted, which historyMoved takes as nothing to report.
    return said.join(QStringLiteral(", "));
}

} // namespace kestrow
