/*
 * Copies, cuts and pastes services and bouquet entries through the system clipboard. A copy builds
 * ClipItem lists from the set, pairing each service entry with its service record, and fails as a
 * whole when a service is missing. A cut copies first and deletes only when the clipboard took the
 * items. A paste turns items back into new services and entries and skips duplicates. New services
 * get ids after the set's last one, everything is pushed as one undo command on the history, and a
 * progress window shows for more than QuietItems items.
 */
#include "edit/clipboardcommands.h"

#include "core/context.h"
#include "core/fileset.h"
#include "core/text.h"
#include "core/ui.h"
#include "edit/bouquetdeletion.h"
#include "edit/dropcommands.h"
#include "edit/duplicaterule.h"
#include "edit/edithistory.h"
#include "edit/insertentriescommand.h"
#include "edit/insertservicescommand.h"
#include "edit/progresssteps.h"
#include "edit/renumberbouquetcommand.h"
#include "edit/selectedentries.h"
#include "edit/servicedeletion.h"
#include "edit/systemclipboard.h"
#include "edit/logline.h"

#include <QHash>
#include <QSet>
#include <QUndoCommand>

namespace kestrow {

namespace {

// More items than this show the progress window.
constexpr size_t QuietItems = 9;

void tellNotFound(const Context &context, const QString &caption)
{
    // The same text, with the caption in place of %, goes to the log and, through context.msg, to
    // an error message.
    const QString text = QStringLiteral("Error processing Cut action for %: service not found in Servicetable");
    context.logMsg(LogSeverity::Error, text, {caption});
    context.ui().error(context.msg(text, {caption}));
}

// A service as the clipboard gives it, as this set takes it: with a number
// of its own, never marked New, unlocked.
Service takenIn(Service service, ServiceId id)
{
    // The id comes from the caller and replaces the one the clipboard carried.
    service.id = id;
    service.isNew = false;
    service.lock = 0;
    if (service.name().isEmpty())
        service.setRawName(service.rawName());
    return service;
}

bool put(const Context &context, const std::optional<std::vector<ClipItem>> &items)
{
    // No items means an earlier step has already reported the error, so no second message is
    // shown.
    if (!items)
        return false;
    if (!SystemClipboard::put(*items)) {
        context.ui().error(QStringLiteral("Error copying data to clipboard"));
        return false;
    }
    return true;
}

} // namespace

std::optional<std::vector<ClipItem>> ClipboardCommands::servicesItems(
    const Context &context, const FileSet &set, const QList<ServiceId> &services)
{
    std::vector<ClipItem> items;
    items.reserve(static_cast<size_t>(services.size()));
    for (const ServiceId id : services) {
        const int row = set.services().findId(id);
        // One missing service stops the whole copy, so the clipboard is left untouched.
        if (row < 0) {
            tellNotFound(context, QString::number(id.value()));
            return std::nullopt;
        }
        const Service &service = set.services().at(row);
        items.push_back({BouquetEntry::forService(service), service});
    }
    return items;
}

std::optional<std::vector<ClipItem>> ClipboardCommands::entriesItems(
    const Context &context, const FileSet &set, const std::vector<EntryId> &entries)
{
    std::vector<ClipItem> items;
    items.reserve(entries.size());
    for (const BouquetEntry *shown : SelectedEntries::onShow(set, entries)) {
        const BouquetEntry &entry = *shown;
        // Every other kind goes without a service record. A service or renamed entry must find its
        // service by id, or the whole copy fails.
        if (entry.kind != EntryKind::Service && entry.kind != EntryKind::RenamedService) {
            items.push_back({entry, std::nullopt});
            continue;
        }
        const int row = set.services().findId(entry.serviceId);
        if (row < 0) {
            tellNotFound(context, entry.caption());
            return std::nullopt;
        }
        items.push_back({entry, set.services().at(row)});
    }
    return items;
}

bool ClipboardCommands::copyServices(const Context &context, const FileSet &set, const QList<ServiceId> &services)
{
    // An empty selection returns false without touching the clipboard.
    return !services.isEmpty() && put(context, servicesItems(context, set, services));
}

bool ClipboardCommands::copyEntries(const Context &context, const FileSet &set, const std::vector<EntryId> &entries)
{
    return !entries.empty() && put(context, entriesItems(context, set, entries));
}

int ClipboardCommands::cutServices(
    const Context &context, EditHistory &history, const QList<ServiceId> &services, bool confirm)
{
    FileSet &set = history.set();
    // Deletion runs only after the copy has succeeded, so a failed copy never removes services and
    // the cut returns 0.
    if (!copyServices(context, set, services))
        return 0;
    return ServiceDeletion::deleteServices(context, history, services,
        {confirm, false, context.msg(QStringLiteral("Cut % service(s)"), {QString::number(services.size())})});
}

int ClipboardCommands::cutEntries(const Context &context, EditHistory &history, const std::vector<EntryId> &entries)
{
    FileSet &set = history.set();
    // As with services, entries are removed only when the clipboard took them.
    if (!copyEntries(context, set, entries))
        return 0;
    return BouquetDeletion::deleteEntries(context, history, entries, false,
        context.msg(QStringLiteral("Cut % entries"), {QString::number(entries.size())}));
}

QList<ServiceId> ClipboardCommands::pasteServices(
    const Context &context, EditHistory &history, const std::vector<ClipItem> &items)
{
    FileSet &set = history.set();
    std::optional<ProgressSteps> progress;
    if (items.size() > QuietItems)
        progress.emplace(context.ui(), static_cast<int>(items.size()));
    const QString bouquetName = set.shownBouquetName();
    QSet<ServiceKey> added;
    std::vector<Service> services;
    // Ids for new services continue from the set's last id, with one next() for each added
    // service.
    ServiceId next = set.lastServiceId();
    bool quiet = false;
    const LogLine addedLine(context, QStringLiteral("Service % added to services list %"));
    for (const ClipItem &item : items) {
        if (progress)
            progress->step();
        // Only plain service entries that carry a service go into the services list; renamed
        // entries, markers and the rest are passed over.
        if (item.entry.kind != EntryKind::Service || !item.service)
            continue;
        const ServiceKey key = item.service->key();
        const QString name = CleanServiceName(item.service->rawName());
        // A key already in the set, or pasted earlier in this same call, is skipped with a
        // warning.
        if (set.services().findKey(key) >= 0 || added.contains(key)) {
            if (!quiet) {
                // Once the user answers Yes to all, later duplicates are skipped without asking.
                quiet = context.ui().errorYesToAll(
                            context.msg(QStringLiteral("Service % already exists!~~Select \"Yes to "
                                                       "all\" to skip this warning during the "
                                                       "remainder of this operation"),
                                {name}))
                    == Ui::Answer::YesToAll;
            }
            continue;
        }
        added.insert(key);
        services.push_back(takenIn(*item.service, next = next.next()));
        // Each line is logged as its service is collected, before the command is pushed.
        addedLine.write(LogSeverity::Info, {name, bouquetName});
    }
    // With nothing new, no command is pushed and no ids are returned.
    if (services.empty())
        return {};
    auto *command
        = new QUndoCommand(context.msg(QStringLiteral("Paste % service(s)"), {QString::number(services.size())}));
    // The insert command is a child of the named command, which owns it; its ids are read before
    // the parent goes onto the history.
    const auto *insert = new InsertServicesCommand(set, std::move(services), command);
    const QList<ServiceId> ids = insert->ids();
    history.push(command);
    return ids;
}

std::vector<EntryId> ClipboardCommands::pasteEntries(
    const Context &context, EditHistory &history, const std::vector<ClipItem> &items, int position)
{
    FileSet &set = history.set();
    const std::optional<BouquetId> shown = set.shownBouquet();
    // Nothing is pasted unless a bouquet is shown and its section takes entries.
    if (!shown || !set.takesEntries(shown->section))
        return {};
    const QString caption = set.shownBouquetName();
    const bool provider = shown->section == Section::Provider;
    DuplicateRule rule(context, set, *shown, caption);
    std::optional<ProgressSteps> progress;
    if (items.size() > QuietItems)
        progress.emplace(context.ui(), static_cast<int>(items.size()));

    std::vector<BouquetEntry> entries;
    entries.reserve(items.size());
    std::vector<Service> services;
    // Services added here, by key: their place in `services`.
    QHash<ServiceKey, size_t> added;
    ServiceId next = set.lastServiceId();
    int serviceEntries = 0;
    const LogLine addedLine(context, QStringLiteral("Service % added to User Bouquet %"));
    for (const ClipItem &item : items) {
        if (progress)
            progress->step();
        BouquetEntry entry = item.entry;
        // Cleared so that the insertion gives a fresh entry id and the link to a service is made
        // again from the key below.
        entry.id = {};
        entry.serviceId = ServiceId();
        const bool ofService = entry.kind == EntryKind::Service || entry.kind == EntryKind::RenamedService;
        if (ofService && !item.service) {
            // A service entry whose service did not come along is kept as one without it.
            entry.kind = EntryKind::MissingService;
        }
        const Service *source = ofService && item.service ? &*item.service : nullptr;
        // The key comes from the clipboard's service when there is one, otherwise from the entry
        // itself. Only entries that refer to a service look it up in the set.
        const ServiceKey key = source ? source->key() : entry.serviceKey();
        const int row = entry.refersToService() ? set.services().findKey(key) : -1;
        if (entry.kind == EntryKind::MissingService && row >= 0) {
            // This set has the service: the entry stands for it, as reading the bouquet would make it.
            entry.kind = entry.description().isEmpty() ? EntryKind::Service : EntryKind::RenamedService;
        }
        // A provider bouquet drops the entries that DropCommands::fitsProviderBouquet refuses,
        // before the duplicate rule sees them.
        if (provider && !DropCommands::fitsProviderBouquet(entry))
            continue;
        if (entry.kind == EntryKind::Service || entry.kind == EntryKind::RenamedService) {
            if (!rule.admits(key, source ? CleanServiceName(source->rawName()) : entry.name))
                continue;
            // The entry takes the key it was matched by, so it names the same service as its
            // serviceId.
            entry.sid = key.sid;
            entry.dvbNamespace = key.dvbNamespace;
            entry.tsid = key.tsid;
            entry.onid = key.onid;
            entry.serviceType = key.type;
            // A service already in the set is referenced, and the entry takes that service's
            // current name.
            if (row >= 0) {
                entry.serviceId = set.services().at(row).id;
                entry.name = set.services().at(row).name();
            } else {
                // A service the clipboard holds twice is added once.
                auto found = added.constFind(key);
                if (found == added.cend()) {
                    // The stored value is an index into services, which is only ever appended to,
                    // so the index stays valid.
                    found = added.insert(key, services.size());
                    services.push_back(takenIn(*source, next = next.next()));
                }
                entry.serviceId = services[*found].id;
                entry.name = services[*found].name();
            }
        }
        // Counted for the result message: every entry that refers to a service, missing ones
        // included.
        if (entry.refersToService())
            ++serviceEntries;
        addedLine.write(LogSeverity::Info, {entry.name, caption});
        entries.push_back(std::move(entry));
    }

    std::vector<EntryId> ids;
    if (!entries.empty()) {
        auto *command
            = new QUndoCommand(context.msg(QStringLiteral("Paste % entries"), {QString::number(entries.size())}));
        // Services are inserted as the first child so that on redo they exist before the entries
        // that refer to them. QUndoCommand undoes children in reverse order, so the entries are
        // removed first.
        if (!services.empty())
            new InsertServicesCommand(set, std::move(services), command);
        RenumberBouquetCommand::markChanged(context, history, *shown, command);
        const auto *insert = new InsertEntriesCommand(set, *shown, position, std::move(entries), command);
        history.push(command);
        ids = insert->ids();
    }
    // The progress window closes before the result message appears.
    progress.reset();
    if (context.options().showResultMessages)
        context.ui().information(
            context.msg(QStringLiteral("% Services added to Bouquet %"), {QString::number(serviceEntries), caption}));
    return ids;
}

} // namespace kestrow
