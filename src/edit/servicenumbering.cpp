/*
 * Three edits over a list of service ids: setting or clearing the New mark by bouquet use,
 * clearing it on request, and renumbering in list order. Each one looks every id up in the set's
 * service table, skips ids that are not there or came earlier in the list, and gathers only the
 * services whose value would really change. Those services go into ChangeServicesCommand children
 * under one QUndoCommand that is pushed on the history, so one undo reverts the whole edit.
 */
#include "edit/servicenumbering.h"

#include "core/busyscope.h"
#include "core/context.h"
#include "core/fileset.h"
#include "core/ui.h"
#include "edit/changeservicescommand.h"
#include "edit/edithistory.h"
#include "edit/progresssteps.h"

#include <QHash>
#include <QSet>
#include <QUndoCommand>

#include <algorithm>
#include <optional>

namespace kestrow {

int ServiceNumbering::markServicesNotInUserBouquets(
    const Context &context, EditHistory &history, const QList<ServiceId> &services)
{
    FileSet &set = history.set();
    std::optional<ProgressSteps> progress;
    // The step count is at least 1, so an empty list still gives a valid display; the optional
    // lets the display end at progress.reset(), before the result message appears.
    progress.emplace(context.ui(), std::max(1, static_cast<int>(services.size())));
    QSet<ServiceId> inUserBouquets;
    // A service counts as used once an entry of any bouquet under the TV or Radio section refers
    // to it; a missing section adds nothing.
    for (const Section letter : {Section::Tv, Section::Radio}) {
        const BouquetSection *section = set.tree().section(letter);
        if (!section)
            continue;
        for (const BouquetNode &node : section->children) {
            for (const BouquetEntry &entry : node.entries) {
                if (entry.refersToService())
                    inUserBouquets.insert(entry.serviceId);
            }
        }
    }
    int marked = 0;
    QList<ServiceId> toMark;
    QList<ServiceId> toClear;
    QSet<ServiceId> seen;
    for (const ServiceId id : services) {
        progress->step();
        const int row = set.services().findId(id);
        // Unknown and repeated ids are skipped, so a duplicate is neither counted nor queued
        // twice.
        if (row < 0 || seen.contains(id))
            continue;
        seen.insert(id);
        // The count covers every unused service, also one already New, while only services whose
        // flag differs are queued: three unused services, one of them already New, give marked 3
        // and two ids in toMark.
        const bool unused = !inUserBouquets.contains(id);
        if (unused)
            ++marked;
        if (set.services().at(row).isNew != unused)
            (unused ? toMark : toClear).append(id);
    }
    // Setting and clearing sit under one parent, so a single undo restores both.
    if (!toMark.isEmpty() || !toClear.isEmpty()) {
        auto *command = new QUndoCommand(context.msg(QStringLiteral("Mark services not in Userbouquets as New")));
        if (!toMark.isEmpty())
            new ChangeServicesCommand(
                set, toMark, [](Service &service) { service.isNew = true; }, command);
        if (!toClear.isEmpty())
            new ChangeServicesCommand(
                set, toClear, [](Service &service) { service.isNew = false; }, command);
        history.push(command);
    }
    progress.reset();
    // The message shows the count even when no command was pushed.
    if (context.options().showResultMessages) {
        context.ui().information(
            context.msg(QStringLiteral("% services were not found in any userbouquet and are marked as New"),
                {QString::number(marked)}));
    }
    return marked;
}

int ServiceNumbering::clearNewFlags(const Context &context, EditHistory &history, const QList<ServiceId> &services)
{
    FileSet &set = history.set();
    QList<ServiceId> marked;
    QSet<ServiceId> seen;
    for (const ServiceId id : services) {
        const int row = set.services().findId(id);
        // A service is taken once and only while it is New, so the returned count is exactly what
        // the command changes; the message also appears when it is 0.
        if (row >= 0 && !seen.contains(id) && set.services().at(row).isNew)
            marked.append(id);
        seen.insert(id);
    }
    if (!marked.isEmpty()) {
        auto *command = new QUndoCommand(context.msg(QStringLiteral("Clear \"New\" flag for selected service(s)")));
        new ChangeServicesCommand(
            set, marked, [](Service &service) { service.isNew = false; }, command);
        history.push(command);
    }
    if (context.options().showResultMessages) {
        context.ui().information(
            context.msg(QStringLiteral("\"New\" flag reset for % services"), {QString::number(marked.size())}));
    }
    return static_cast<int>(marked.size());
}

int ServiceNumbering::renumberServices(const Context &context, EditHistory &history, const QList<ServiceId> &services)
{
    FileSet &set = history.set();
    const BusyScope busy(context.ui());
    QHash<ServiceId, qint32> numbers;
    numbers.reserve(services.size());
    QList<ServiceId> changed;
    QSet<ServiceId> seen;
    // Numbers go only to distinct known ids, so skipped ids leave no gaps: the ids A, unknown, A,
    // B give A 200 and B 201.
    qint32 next = FirstNumber;
    for (const ServiceId id : services) {
        const int row = set.services().findId(id);
        // A service named twice keeps the number of its first place.
        if (row < 0 || seen.contains(id))
            continue;
        seen.insert(id);
        const qint32 number = next++;
        // A service that already has its number still uses that number up, but it is neither
        // changed nor counted.
        if (set.services().at(row).number != number) {
            numbers.insert(id, number);
            changed.append(id);
        }
    }
    if (!changed.isEmpty()) {
        auto *command = new QUndoCommand(context.msg(QStringLiteral("Renumber all services")));
        new ChangeServicesCommand(
            set, changed, [numbers](Service &service) { service.number = numbers.value(service.id); }, command);
        history.push(command);
    }
    return static_cast<int>(changed.size());
}

} // namespace kestrow
