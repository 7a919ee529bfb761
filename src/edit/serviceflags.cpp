/*
 * Toggles and clears parental locks and sets the keep flag, each as one undoable command pushed on
 * the history. Service locks live in each Service, bouquet locks in the bouquet data, and locks of
 * references that are no service of the set in the set's kept lock lines. toggleEntryLocks works
 * on the rows of the bouquet on show and may touch service locks and kept lines in one command.
 * toggleServiceLocks and setKeepFlag stop at the first unknown id through SelectedServices.
 */
#include "edit/serviceflags.h"

#include "core/context.h"
#include "core/fileset.h"
#include "core/reference.h"
#include "core/ui.h"
#include "edit/changeservicescommand.h"
#include "edit/edithistory.h"
#include "edit/lockbouquetscommand.h"
#include "edit/replacekeptlockscommand.h"
#include "edit/selectedservices.h"

#include <QHash>
#include <QUndoCommand>

#include <algorithm>

namespace kestrow {

namespace {

bool sameReference(const LockEntry &lock, const BouquetEntry &entry)
{
    // A kept lock matches an entry when all five reference fields agree; path and flags play no
    // part.
    return lock.sid == entry.sid && lock.dvbNamespace == entry.dvbNamespace && lock.tsid == entry.tsid
        && lock.onid == entry.onid && lock.serviceType == entry.serviceType;
}

// The lock line of an entry that is no service of the set. A stream keeps
// its reference type, flags and URL: the receiver compares whole references.
LockEntry lockLineOf(const BouquetEntry &entry)
{
    LockEntry lock;
    // The reference type is 1 unless a stream entry's own text gives another.
    lock.referenceType = 1;
    lock.serviceType = entry.serviceType;
    lock.sid = entry.sid;
    lock.tsid = entry.tsid;
    lock.onid = entry.onid;
    lock.dvbNamespace = entry.dvbNamespace;
    if (entry.kind == EntryKind::Stream) {
        const ReferenceFields fields = SplitReference(entry.keptText());
        bool ok = false;
        // Type and flags are each taken only when their field parses as a number.
        if (fields.size() > 1) {
            const int type = fields.at(0).toInt(&ok);
            if (ok)
                lock.referenceType = type;
            const int flags = fields.at(1).toInt(&ok);
            if (ok)
                lock.referenceFlags = flags;
        }
        // The path is the kept text after the reference fields, trimmed; e.g. "a/b/c.ts" gives the
        // file name "c.ts", and a path without a slash is its own file name.
        lock.path = textAfterColons(entry.keptText(), ReferenceFieldCount).trimmed().toByteArray();
        const qsizetype slash = lock.path.lastIndexOf('/');
        lock.fileName = slash < 0 ? lock.path : lock.path.mid(slash + 1);
    }
    return lock;
}

} // namespace

int ServiceFlags::toggleServiceLocks(const Context &context, EditHistory &history, const QList<ServiceId> &services)
{
    FileSet &set = history.set();
    const QList<ServiceId> ids = SelectedServices::upToUnknown(context, set, services,
        QStringLiteral("Internal error finding service for toggle parental lock.\rOperation canceled."));
    if (ids.isEmpty())
        return 0;
    auto *command
        = new ChangeServicesCommand(set, ids, [](Service &service) { service.lock = service.lock == 1 ? 0 : 1; });
    command->setText(context.msg(QStringLiteral("Toggle Parental Lock")));
    history.push(command);
    return static_cast<int>(ids.size());
}

void ServiceFlags::toggleEntryLocks(const Context &context, EditHistory &history, const std::vector<EntryId> &entries)
{
    FileSet &set = history.set();
    // A sub-bouquet on show is read-only.
    if (!set.shownBouquet())
        return;
    const std::vector<BouquetEntry> &shown = set.shownEntries();
    // Maps entry ids to rows of the shown list; ids not on show are skipped below.
    QHash<EntryId, size_t> positions;
    for (size_t i = 0; i < shown.size(); ++i)
        positions.insert(shown[i].id, i);

    // The rows are toggled one after the other, so a service or a reference
    // met twice is toggled twice: locks as they will be are kept here.
    QHash<ServiceId, qint32> serviceLocks;
    // The lock lines as they were, kept to tell at the end whether the edited copy differs.
    const std::vector<LockEntry> keptBefore(set.keptLocks().begin(), set.keptLocks().end());
    std::vector<LockEntry> kept = keptBefore;
    for (const EntryId id : entries) {
        const auto at = positions.constFind(id);
        if (at == positions.cend())
            continue;
        const BouquetEntry &entry = shown[*at];
        const auto keptLock = std::find_if(
            kept.begin(), kept.end(), [&entry](const LockEntry &lock) { return sameReference(lock, entry); });
        const int row = set.services().findId(entry.serviceId);
        if (row >= 0) {
            // A planned lock wins over the stored one, so a second row of the same service sees
            // the first toggle.
            const qint32 lock = serviceLocks.value(entry.serviceId, set.services().at(row).lock);
            // A service counts as locked when its own lock is 1 or when a kept line matches its
            // reference; either way it is planned as unlocked.
            const bool shownLocked = lock == 1 || keptLock != kept.end();
            serviceLocks.insert(entry.serviceId, shownLocked ? 0 : 1);
        } else if (keptLock != kept.end()) {
            kept.erase(keptLock);
        } else {
            kept.push_back(lockLineOf(entry));
        }
    }

    const bool keptChanged = kept != keptBefore;
    QList<ServiceId> locked;
    QList<ServiceId> unlocked;
    for (auto it = serviceLocks.cbegin(); it != serviceLocks.cend(); ++it) {
        // Each key was found in the set when it was inserted, so findId gives a valid row.
        const qint32 now = set.services().at(set.services().findId(it.key())).lock;
        // A service toggled an even number of times ends at its stored lock and is left out of the
        // command.
        if (it.value() == now)
            continue;
        (it.value() == 1 ? locked : unlocked).append(it.key());
    }
    // When nothing differs, no command is pushed.
    if (locked.isEmpty() && unlocked.isEmpty() && !keptChanged)
        return;
    // In the order of the set, so the history does not depend on the hash.
    const auto inSetOrder = [&set](QList<ServiceId> &ids) {
        std::sort(ids.begin(), ids.end(),
            [&set](ServiceId a, ServiceId b) { return set.services().findId(a) < set.services().findId(b); });
    };
    inSetOrder(locked);
    inSetOrder(unlocked);
    auto *command = new QUndoCommand(context.msg(QStringLiteral("Toggle Parental Lock")));
    // There are up to three children, for locking, unlocking and replacing the kept lines, each
    // added only when needed.
    if (!locked.isEmpty())
        new ChangeServicesCommand(
            set, locked, [](Service &service) { service.lock = 1; }, command);
    if (!unlocked.isEmpty())
        new ChangeServicesCommand(
            set, unlocked, [](Service &service) { service.lock = 0; }, command);
    if (keptChanged)
        new ReplaceKeptLocksCommand(set, std::move(kept), command);
    history.push(command);
}

bool ServiceFlags::toggleBouquetLock(const Context &context, EditHistory &history, BouquetId bouquet)
{
    FileSet &set = history.set();
    const BouquetNode *node = set.bouquet(bouquet);
    if (!node)
        return false;
    // The new state is the opposite of the bouquet's current one; an unknown bouquet returns false
    // earlier, with nothing pushed.
    auto *command = new LockBouquetsCommand(set, {bouquet}, !node->data.locked);
    command->setText(context.msg(QStringLiteral("Toggle Parental Lock")));
    history.push(command);
    return true;
}

ServiceFlags::ClearedLocks ServiceFlags::clearAllLocks(const Context &context, EditHistory &history, bool showResults)
{
    FileSet &set = history.set();
    ClearedLocks cleared;
    // The counts are taken before any change and are returned even when nothing was locked.
    cleared.others = set.keptLocks().size();
    QList<ServiceId> services;
    // Only a lock of exactly 1 counts as a service lock.
    for (const Service &service : set.services()) {
        if (service.lock == 1)
            services.append(service.id);
    }
    cleared.services = static_cast<int>(services.size());
    std::vector<BouquetId> bouquets;
    // Bouquets of every section are checked, one level under each section.
    for (const BouquetSection &section : set.tree().sections()) {
        for (const BouquetNode &node : section.children) {
            if (node.data.locked)
                bouquets.push_back(node.id);
        }
    }
    cleared.bouquets = static_cast<int>(bouquets.size());

    // One command clears all three kinds; when none is locked nothing is pushed, but the message
    // still reports the zeros.
    if (cleared.services > 0 || cleared.bouquets > 0 || cleared.others > 0) {
        auto *command = new QUndoCommand(context.msg(QStringLiteral("Clear ALL Parental Locks")));
        if (cleared.others > 0)
            new ReplaceKeptLocksCommand(set, {}, command);
        if (!services.isEmpty())
            new ChangeServicesCommand(
                set, services, [](Service &service) { service.lock = 0; }, command);
        if (!bouquets.empty())
            new LockBouquetsCommand(set, std::move(bouquets), false, command);
        history.push(command);
    }
    if (showResults) {
        context.ui().information(context.msg(
            QStringLiteral("% locks from services removed,~% locks from bouquets removed,~% other locks removed."),
            {QString::number(cleared.services), QString::number(cleared.bouquets), QString::number(cleared.others)}));
    }
    return cleared;
}

int ServiceFlags::setKeepFlag(const Context &context, EditHistory &history, const QList<ServiceId> &services, bool on)
{
    FileSet &set = history.set();
    const QList<ServiceId> ids = SelectedServices::upToUnknown(context, set, services,
        QStringLiteral("Internal error finding service for setting keep flag.\rOperation canceled."));
    if (ids.isEmpty())
        return 0;
    auto *command = new ChangeServicesCommand(
        set, ids, [on](Service &service) { service.flags = on ? (service.flags | 0x01) : (service.flags & ~0x01); });
    command->setText(
        on ? context.msg(QStringLiteral("Set Keep Flag On")) : context.msg(QStringLiteral("Set Keep Flag Off")));
    history.push(command);
    return static_cast<int>(ids.size());
}

} // namespace kestrow
