/*
 * Checks that random runs of edits on real bouquet sets undo exactly. Each parameter is a set
 * directory: the demo set plus each corpus set. undoEverything opens it twice, runs 60 random
 * steps on one copy and checks that something changed. It then undoes everything and compares the
 * tree text with the untouched copy, saves both and compares the files byte for byte. Last, it
 * redoes everything and compares with the edited text. RandomEdits builds low-level commands under
 * one parent QUndoCommand per step, while RandomCommands calls the user-level functions and queues
 * the answers and input the scripted UI will hand them.
 */
#include "core/settings.h"
#include "core/text.h"
#include "edit/clipblock.h"
#include "edit/clipboardcommands.h"
#include "edit/entryrenaming.h"
#include "edit/markercommands.h"
#include "edit/bouquetcommands.h"
#include "edit/bouquetdeletion.h"
#include "edit/bouquetgeneration.h"
#include "edit/dropcommands.h"
#include "edit/edithistory.h"
#include "edit/insertbouquetcommand.h"
#include "edit/massedits.h"
#include "edit/insertentriescommand.h"
#include "edit/removebouquetcommand.h"
#include "edit/removeentriescommand.h"
#include "edit/removeservicescommand.h"
#include "edit/renamebouquetcommand.h"
#include "edit/renumberbouquetcommand.h"
#include "edit/reorderbouquetscommand.h"
#include "edit/reorderentriescommand.h"
#include "edit/servicedeletion.h"
#include "edit/serviceflags.h"
#include "edit/servicenumbering.h"
#include "edit/servicedetails.h"
#include "edit/transponderedit.h"
#include "formats/filesetloader.h"
#include "formats/filesetsaver.h"
#include "support/openedset.h"
#include "support/testset.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using namespace kestrow;
using namespace kestrow::test;

namespace {

// An opened set with its own edit history; loaded holds what open returned and is checked before
// any edit.
struct Document : OpenedSet
{
    EditHistory &history = *new EditHistory(set);

    explicit Document(const QString &directory) { loaded = open(directory); }

    bool loaded = false;
};

// Every bouquet with its entries and kept lines, as text: what the files do not show
// (the tree's order of sections, numbers of bouquets not written) counts too.
QStringList treeText(const FileSet &set)
{
    // Each bouquet line carries caption, number, file name and lock. Each entry line carries kind
    // letter, name, key fields, type, description, kept text and service id, with head, tail and
    // preceding lines in file order.
    QStringList lines;
    for (const BouquetSection &section : set.tree().sections()) {
        lines.append(QStringLiteral("section %1").arg(QLatin1Char(sectionLetter(section.section))));
        for (const BouquetNode &node : section.children) {
            lines.append(QStringLiteral(" bouquet %1 %2 %3 %4")
                             .arg(node.caption, QString::number(node.data.number), node.data.fileName)
                             .arg(node.data.locked));
            for (const QByteArray &line : node.headLines)
                lines.append(QStringLiteral("  head ") + QString::fromUtf8(line));
            for (const BouquetEntry &e : node.entries) {
                for (const QByteArray &line : e.linesBefore())
                    lines.append(QStringLiteral("  before ") + QString::fromUtf8(line));
                lines.append(QStringLiteral("  %1 %2 %3:%4:%5:%6:%7 %8 %9 %10")
                                 .arg(QString(QLatin1Char(kindLetter(e.kind))), e.name)
                                 .arg(e.sid)
                                 .arg(e.dvbNamespace)
                                 .arg(e.tsid)
                                 .arg(e.onid)
                                 .arg(e.serviceType)
                                 .arg(QString::fromUtf8(e.description()), QString::fromUtf8(e.keptText()))
                                 .arg(e.serviceId.value()));
            }
            for (const QByteArray &line : node.tailLines)
                lines.append(QStringLiteral("  tail ") + QString::fromUtf8(line));
        }
    }
    return lines;
}

// The first line where two texts of a tree part, for a readable failure.
std::string firstDifference(const QStringList &actual, const QStringList &expected)
{
    for (qsizetype i = 0; i < std::max(actual.size(), expected.size()); ++i) {
        if (actual.value(i) != expected.value(i)) {
            return QStringLiteral("line %1: \"%2\" where \"%3\" was expected")
                .arg(i)
                .arg(actual.value(i), expected.value(i))
                .toStdString();
        }
    }
    return {};
}

// Random edits of every kind, each one command on the history.
class RandomEdits
{
public:
    RandomEdits(Document &doc, unsigned seed)
        : m_doc(doc)
        , m_random(seed)
    { }

    void run(int count)
    {
        for (int i = 0; i < count; ++i)
            one();
    }

private:
    // A uniform draw in 0..n-1, for example below(3) in {0, 1, 2}; for n of 0 or less it gives 0
    // without drawing.
    int below(int n) { return n <= 0 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(m_random); }

    // Ids of every bouquet in every section, in tree order.
    std::vector<BouquetId> bouquets() const
    {
        std::vector<BouquetId> ids;
        for (const BouquetSection &section : m_doc.set.tree().sections()) {
            for (const BouquetNode &node : section.children)
                ids.push_back(node.id);
        }
        return ids;
    }

    // Services are drawn with repetition, so an entry can appear more than once; the list is empty
    // when the set has no services.
    std::vector<BouquetEntry> someServices(int count)
    {
        std::vector<BouquetEntry> entries;
        const ServiceTable &services = m_doc.set.services();
        for (int i = 0; i < count && services.size() > 0; ++i) {
            entries.push_back(BouquetEntry::forService(services.at(below(services.size()))));
        }
        return entries;
    }

    // Services with every entry that stands for them, as deleting services does.
    void removeSomeServices(QUndoCommand *command)
    {
        FileSet &set = m_doc.set;
        QList<ServiceId> gone;
        QSet<ServiceId> isGone;
        for (int i = 0; i < 1 + below(30) && set.services().size() > 0; ++i) {
            const ServiceId id = set.services().at(below(set.services().size())).id;
            if (!isGone.contains(id)) {
                gone.append(id);
                isGone.insert(id);
            }
        }
        for (const BouquetId bouquet : bouquets()) {
            std::vector<EntryId> entries;
            for (const BouquetEntry &entry : set.bouquet(bouquet)->entries) {
                if (entry.refersToService() && isGone.contains(entry.serviceId))
                    entries.push_back(entry.id);
            }
            if (!entries.empty())
                new RemoveEntriesCommand(set, bouquet, entries, command);
        }
        new RemoveServicesCommand(set, gone, command);
    }

    // One random edit on a random bouquet, with all its commands under one parent pushed as a
    // single step.
    void one()
    {
        FileSet &set = m_doc.set;
        const std::vector<BouquetId> all = bouquets();
        if (all.empty())
            return;
        // A draw of 8 matches no case below and pushes the parent with no children.
        const BouquetId target = all[static_cast<size_t>(below(static_cast<int>(all.size())))];
        auto *command = new QUndoCommand(QStringLiteral("Random edit"));
        // The target's entry ids as they are before this step, used to pick rows and entries.
        const std::vector<EntryId> ids = ReorderEntriesCommand::idsOf(set, target);
        const int size = static_cast<int>(ids.size());
        switch (below(9)) {
        case 0:
            // markChanged is given the same parent, so whatever it records is undone together with
            // the insertion.
            RenumberBouquetCommand::markChanged(m_doc.context, m_doc.history, target, command);
            // The position ranges from 0 to size + 1.
            new InsertEntriesCommand(set, target, below(size + 2), someServices(1 + below(20)), command);
            break;
        case 1: {
            std::vector<EntryId> some;
            for (const EntryId id : ids) {
                if (below(3) == 0)
                    some.push_back(id);
            }
            // About a third of the entries, possibly none.
            new RemoveEntriesCommand(set, target, some, command);
            break;
        }
        case 2: {
            std::vector<EntryId> moving;
            for (const EntryId id : ids) {
                if (below(5) == 0)
                    moving.push_back(id);
            }
            // moved() works out the new order of all ids, with the chosen ones placed at a row
            // from 0 to size.
            new ReorderEntriesCommand(set, target,
                ReorderEntriesCommand::moved(ReorderEntriesCommand::idsOf(set, target), moving, below(size + 1)),
                command);
            break;
        }
        case 3: {
            BouquetNodeData data;
            // A bouquet with up to four random services is inserted, only when newUserBouquet
            // reports Made.
            if (set.newUserBouquet(target.section, data) == FileSet::NewBouquet::Made) {
                BouquetNode node {QStringLiteral("<new user bouquet>"), data};
                node.entries = someServices(below(5));
                new InsertBouquetCommand(set, target.section, below(5), node, command);
            }
            break;
        }
        case 4: {
            const BouquetSection *section = set.tree().section(target.section);
            // A user section is never emptied: its bouquet is removed only when it has another.
            if (target.section == Section::Provider || section->children.size() > 1)
                new RemoveBouquetCommand(set, target, command);
            break;
        }
        case 5: {
            // The section's bouquet numbers in shuffled order; provider bouquets are not
            // reordered.
            QList<qint32> order = ReorderBouquetsCommand::numbersOf(set, target.section);
            std::shuffle(order.begin(), order.end(), m_random);
            if (target.section != Section::Provider)
                new ReorderBouquetsCommand(set, target.section, order, command);
            break;
        }
        case 6: new RenameBouquetCommand(set, target, QStringLiteral("renamed %1").arg(below(1000)), command); break;
        // Showing a bouquet is no command, so the parent pushed has no children.
        case 7: set.showBouquet(target); break;
        }
        m_doc.history.push(command);
    }

    Document &m_doc;
    std::mt19937 m_random;
};

// Random commands as the user gives them (drops, deletions, renames,
// sorts), each one step on the history.
class RandomCommands
{
public:
    // These two options mean no question about duplicates and no result message comes up, so the
    // UI only meets the answers and input one() queues.
    RandomCommands(Document &doc, unsigned seed)
        : m_doc(doc)
        , m_random(seed)
    {
        // Nothing is asked on the way: duplicates are let in, results not shown.
        doc.context.changeOptions([&](ProgramOptions &options) { options.allowDuplicates = true; });
        doc.context.changeOptions([&](ProgramOptions &options) { options.showResultMessages = false; });
    }

    void run(int count)
    {
        for (int i = 0; i < count; ++i)
            one();
    }

private:
    int below(int n) { return n <= 0 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(m_random); }

    // A bouquet drawn from all sections; the sets used here have at least one.
    BouquetId anyBouquet()
    {
        std::vector<BouquetId> ids;
        for (const BouquetSection &section : m_doc.set.tree().sections()) {
            for (const BouquetNode &node : section.children)
                ids.push_back(node.id);
        }
        return ids[static_cast<size_t>(below(static_cast<int>(ids.size())))];
    }

    // Drawn with repetition, so an id may appear twice, as a selection handed to the commands may.
    QList<ServiceId> someServices(int count)
    {
        QList<ServiceId> ids;
        const ServiceTable &services = m_doc.set.services();
        for (int i = 0; i < count && services.size() > 0; ++i)
            ids.append(services.at(below(services.size())).id);
        return ids;
    }

    // Each shown entry is picked with chance one in four, so the result may be empty.
    std::vector<EntryId> someShownEntries()
    {
        std::vector<EntryId> ids;
        for (const BouquetEntry &entry : m_doc.set.shownEntries()) {
            if (below(4) == 0)
                ids.push_back(entry.id);
        }
        return ids;
    }

    // The entries on show in an order of chance, as a sort of the list gives them.
    std::vector<EntryId> shuffledShownEntries()
    {
        std::vector<EntryId> ids;
        for (const BouquetEntry &entry : m_doc.set.shownEntries())
            ids.push_back(entry.id);
        std::shuffle(ids.begin(), ids.end(), m_random);
        return ids;
    }

    // One user command, chosen from 42 kinds, on a freshly shown random bouquet.
    void one()
    {
        const Context &context = m_doc.context;
        FileSet &set = m_doc.set;
        EditHistory &history = m_doc.history;
        // Shown first, so entry-based commands act on it and shown counts its rows.
        set.showBouquet(anyBouquet());
        const int shown = static_cast<int>(set.shownEntries().size());
        // Marker and renaming cases act only when the shown bouquet is not a provider one.
        const bool userBouquet = set.shownBouquet()->section != Section::Provider;
        switch (below(42)) {
        case 0:
            (void)DropCommands::servicesOntoDetails(context, history, someServices(1 + below(20)), below(shown + 1));
            break;
        case 1:
            (void)DropCommands::servicesOntoBouquet(context, history, someServices(1 + below(20)), anyBouquet());
            break;
        case 2: (void)DropCommands::moveEntries(context, history, someShownEntries(), below(shown + 1)); break;
        case 3: (void)DropCommands::copyEntries(context, history, someShownEntries(), anyBouquet()); break;
        case 4: (void)DropCommands::dropBouquet(context, history, *set.shownBouquet(), anyBouquet()); break;
        case 5:
            (void)ServiceDeletion::deleteServices(context, history, someServices(1 + below(30)), {false, false});
            break;
        case 6:
            (void)ServiceDeletion::deleteFromAllBouquets(context, history, someServices(1 + below(30)), false);
            break;
        case 7: {
            const std::vector<EntryId> entries = someShownEntries();
            if (!entries.empty()) {
                // The Yes is queued for the confirmation deleteEntries may ask.
                m_doc.ui.queueAnswer(Ui::Answer::Yes);
                (void)BouquetDeletion::deleteEntries(context, history, entries, false);
            }
            break;
        }
        case 8: (void)BouquetDeletion::deleteBouquets(context, history, {*set.shownBouquet()}, false); break;
        case 9: (void)BouquetDeletion::removeEmptyMarkers(context, history); break;
        case 10:
            (void)BouquetCommands::renameBouquet(
                context, history, anyBouquet(), QStringLiteral("renamed %1").arg(below(1000)));
            break;
        case 11:
            (void)BouquetCommands::confirmAndSortShownBouquet(context, history, shuffledShownEntries(), false);
            break;
        case 12: BouquetCommands::sortSection(history, anyBouquet().section); break;
        case 13: (void)ServiceFlags::toggleServiceLocks(context, history, someServices(1 + below(30))); break;
        case 14: ServiceFlags::toggleEntryLocks(context, history, someShownEntries()); break;
        case 15: (void)ServiceFlags::toggleBouquetLock(context, history, anyBouquet()); break;
        case 16: (void)ServiceFlags::clearAllLocks(context, history, false); break;
        case 17: (void)ServiceFlags::setKeepFlag(context, history, someServices(1 + below(30)), below(2) == 0); break;
        case 18: (void)MassEdits::changeTypeToTv(context, history, someServices(1 + below(10))); break;
        case 19:
        case 20:
        case 21: {
            // One of three mass edits: a package text, or a number from 0 to 65535 for the network
            // or transponder id.
            const QList<ServiceId> ids = someServices(1 + below(30));
            if (ids.isEmpty())
                break;
            const int which = below(3);
            // The transponder id edit gets a Yes queued ahead of its input.
            if (which == 2)
                m_doc.ui.queueAnswer(Ui::Answer::Yes);
            m_doc.ui.queueInput(
                which == 0 ? QStringLiteral("package %1").arg(below(1000)) : QString::number(below(65536)));
            if (which == 0)
                (void)MassEdits::editPackage(context, history, ids);
            else if (which == 1)
                (void)MassEdits::editNetworkId(context, history, ids);
            else
                (void)MassEdits::editTransponderId(context, history, ids);
            break;
        }
        case 22: (void)MassEdits::convertToDishPro(context, history, someServices(1 + below(200)), false); break;
        case 23: (void)MassEdits::convertToLegacy(context, history, someServices(1 + below(200)), false); break;
        case 24: (void)BouquetGeneration::bouquetPerSatellite(context, history, someServices(1 + below(40))); break;
        case 25: (void)BouquetGeneration::bouquetPerPackage(context, history, someServices(1 + below(40))); break;
        case 26: {
            const QList<ServiceId> services = someServices(1 + below(40));
            // The package name of the first drawn service names the bouquet; the lookup is only
            // used when the row is found.
            const int row = set.services().findId(services.first());
            if (row >= 0) {
                (void)BouquetGeneration::bouquetForPackage(
                    context, history, services, CleanServiceName(set.services().at(row).package()));
            }
            break;
        }
        case 27: {
            const QList<ServiceId> services = someServices(1 + below(40));
            BouquetGeneration::Target target;
            const BouquetId bouquet = anyBouquet();
            // The Add dialog offers the provider bouquets of an Enigma 1 set, the user bouquets of an Enigma 2 one.
            const bool offered = (bouquet.section == Section::Provider) == set.takesEntries(Section::Provider);
            // When the bouquet is offered, half the time it is the target; otherwise a new bouquet
            // named "@made N" is asked for.
            if (offered && below(2) == 0)
                target.existing = bouquet;
            else
                target.newName = QStringLiteral("@made %1").arg(below(1000));
            (void)BouquetGeneration::bouquetForSatellite(context, history, services, services.first(), target);
            break;
        }
        case 28: (void)BouquetGeneration::prefixProviderBouquets(context, history); break;
        case 29:
            (void)ServiceNumbering::markServicesNotInUserBouquets(
                context, history, someServices(1 + below(set.services().size())));
            break;
        case 30:
            (void)ServiceNumbering::renumberServices(context, history, someServices(1 + below(set.services().size())));
            break;
        case 31:
        case 32: {
            // A detail edit with a new key (its entries follow), or a changed copy.
            const QList<ServiceId> ids = someServices(1);
            if (ids.isEmpty())
                break;
            const Service &service = set.services().at(set.services().findId(ids.first()));
            ServiceDetails::Fields fields = ServiceDetails::fieldsOf(service);
            // The sid rises by 1 to 100, so the service gets a new key and its entries must
            // follow.
            fields.sid = QString::number(service.sid + 1 + below(100));
            fields.name = QStringLiteral("edited %1").arg(below(1000));
            // Empty optional fields and empty position, extra and package get values, so the save
            // passes its checks; hide is flipped so something changes.
            fields.pol = fields.pol.value_or(0);
            fields.fec = fields.fec.value_or(0);
            fields.lock = fields.lock.value_or(0);
            fields.position = fields.position.isEmpty() ? QStringLiteral("1,0") : fields.position;
            fields.extra = fields.extra.isEmpty() ? QStringLiteral(":2:0") : fields.extra;
            fields.hide = !fields.hide;
            if (fields.package.isEmpty())
                fields.package = QStringLiteral("package");
            (void)ServiceDetails::save(context, history,
                below(2) == 0 ? ServiceDetails::Mode::Edit : ServiceDetails::Mode::Copy, ids.first(), fields);
            break;
        }
        case 33: {
            // A transponder moved onto the key of another service's transponder.
            const QList<ServiceId> ids = someServices(2);
            if (ids.size() < 2)
                break;
            const Service &from = set.services().at(set.services().findId(ids.at(0)));
            const Service &to = set.services().at(set.services().findId(ids.at(1)));
            TransponderEdit::Fields fields = TransponderEdit::fieldsOf(from);
            fields.dvbNamespace = QString::number(to.dvbNamespace);
            fields.tsid = QString::number(to.tsid);
            fields.onid = QString::number(to.onid);
            // The frequency changes by 1 so the tuning data differs even on the same key.
            fields.freq = QString::number(from.frequency + 1);
            fields.pol = fields.pol.value_or(0);
            fields.fec = fields.fec.value_or(0);
            if (fields.position.isEmpty())
                fields.position = QStringLiteral("1,0");
            const TransponderKey old {from.dvbNamespace, from.tsid, from.onid};
            const TransponderKey key {to.dvbNamespace, to.tsid, to.onid};
            // A Yes is queued only when the key changes, since only then does save ask before
            // joining an existing key.
            if (key != old)
                m_doc.ui.queueAnswer(Ui::Answer::Yes);
            (void)TransponderEdit::save(context, history, old, from.delivery, fields, false);
            break;
        }
        case 34: {
            // No items means nothing is pasted.
            std::optional<std::vector<ClipItem>> items
                = ClipboardCommands::servicesItems(context, set, someServices(1 + below(20)));
            if (items) {
                for (ClipItem &item : *items)
                    giveNewKey(item);
                (void)ClipboardCommands::pasteServices(context, history, *items);
            }
            break;
        }
        case 35: {
            std::optional<std::vector<ClipItem>> items
                = ClipboardCommands::entriesItems(context, set, someShownEntries());
            if (!items)
                break;
            // Some of them stand for services this set lacks; some come through the fixed block.
            for (ClipItem &item : *items) {
                if (item.service && below(2) == 0)
                    giveNewKey(item);
            }
            // Half the time the items pass through encode and decode of the clip block before
            // pasting.
            if (below(2) == 0)
                items = ClipBlock::decode(ClipBlock::encode(*items));
            // The paste lands in another random bouquet at a row from 0 to its size.
            set.showBouquet(anyBouquet());
            (void)ClipboardCommands::pasteEntries(
                context, history, *items, below(static_cast<int>(set.shownEntries().size()) + 1));
            break;
        }
        case 36:
            // A marker with a queued text is inserted at a random shown entry.
            if (userBouquet && shown > 0) {
                m_doc.ui.queueInput(QStringLiteral("marker %1").arg(below(1000)));
                (void)MarkerCommands::insertMarker(
                    context, history, set.shownEntries()[static_cast<size_t>(below(shown))].id);
            }
            break;
        case 37: {
            std::vector<EntryId> markers;
            for (const BouquetEntry &entry : set.shownEntries()) {
                if (entry.kind == EntryKind::Marker)
                    markers.push_back(entry.id);
            }
            if (userBouquet && !markers.empty()) {
                // One edit in four gets an empty text.
                m_doc.ui.queueInput(below(4) == 0 ? QString() : QStringLiteral("edited %1").arg(below(1000)));
                (void)MarkerCommands::editMarker(
                    context, history, markers[static_cast<size_t>(below(int(markers.size())))]);
            }
            break;
        }
        case 38: (void)MarkerCommands::insertAtSatelliteChanges(context, history); break;
        case 39: (void)MarkerCommands::insertAtPackageChanges(context, history); break;
        case 40: {
            const std::vector<EntryId> entries = someShownEntries();
            const QSet<EntryId> chosen(entries.begin(), entries.end());
            int asked = 0;
            // asked counts the chosen service and renamed entries of a user bouquet: one name is
            // queued for each such entry renameEntries asks about.
            for (const BouquetEntry &entry : set.shownEntries()) {
                if (userBouquet && chosen.contains(entry.id)
                    && (entry.kind == EntryKind::Service || entry.kind == EntryKind::RenamedService))
                    ++asked;
            }
            // Some names, some cleared, and now and then a Cancel at the end.
            for (int i = 0; i < asked; ++i) {
                // Now and then the last answer is nullopt, a Cancel at the end of the questions.
                if (i == asked - 1 && below(4) == 0)
                    m_doc.ui.queueInput(std::nullopt);
                else
                    m_doc.ui.queueInput(below(3) == 0 ? QString() : QStringLiteral("own %1").arg(below(1000)));
            }
            (void)EntryRenaming::renameEntries(context, history, entries);
            break;
        }
        case 41:
            (void)EntryRenaming::formatNames(
                context, history, someShownEntries(), {QStringLiteral("HD"), QStringLiteral(" TV ")});
            break;
        }
    }

    // A key no service of the set has.
    void giveNewKey(ClipItem &item) { item.service->sid = item.entry.sid = 0x7A0000 + m_newKeys++; }

    Document &m_doc;
    std::mt19937 m_random;
    // Grows by one per giveNewKey call over the whole run.
    qint32 m_newKeys = 0;
};

std::vector<std::string> setsToEdit()
{
    // The demo set comes first, then every corpus set.
    std::vector<std::string> sets {std::string(KESTROW_DEMO_SET_DIR)};
    for (const QString &set : corpusSets())
        sets.push_back(set.toStdString());
    return sets;
}

class UndoExactness : public ::testing::TestWithParam<std::string>
{
};

// Showing a provider bouquet as the receiver scanned it orders it by name,
// which is no edit (the random edits show bouquets as the user does): sets
// are compared with every such bouquet shown once.
void showScannedProviders(FileSet &set)
{
    // Only provider bouquets with a number of 0 or more are shown, on both copies alike, so this
    // step adds no difference.
    if (const BouquetSection *providers = set.tree().section(Section::Provider)) {
        for (const BouquetNode &node : providers->children) {
            if (node.data.number >= 0)
                set.showBouquet(node.id);
        }
    }
}

// Runs random edits on a set, undoes them all and compares the set with a
// freshly opened one: every bouquet in order, and the files a save writes.
template<typename Edits>
void undoEverything(const QString &directory)
{
    // Both copies open the same directory; fresh is never edited and serves as the reference.
    Document edited(directory);
    Document fresh(directory);
    // GTEST_SKIP and FAIL both return from this function, so no edit runs on a set that did not
    // open.
    if (!edited.loaded) {
        // Only a set without a services database may fail to open; any other is a fault.
        const QDir dir(directory);
        if (!dir.exists(QStringLiteral("lamedb")) && !dir.exists(QStringLiteral("services")))
            GTEST_SKIP() << "a set without a services database cannot be opened";
        FAIL() << "the set did not open";
    }

    // A fixed seed makes each run, and each failure, repeat.
    Edits(edited, 20261213).run(60);
    showScannedProviders(edited.set);
    const QStringList afterEdits = treeText(edited.set);
    // The edits must have changed something, or the later comparison would prove nothing.
    EXPECT_NE(afterEdits, treeText(fresh.set));
    EXPECT_TRUE(edited.set.hasUnsavedChanges());
    // Undoing every step must also clear the unsaved state.
    while (edited.history.canUndo())
        edited.history.undo();
    EXPECT_FALSE(edited.set.hasUnsavedChanges());
    showScannedProviders(fresh.set);
    // An empty string means the trees match line for line.
    EXPECT_EQ(firstDifference(treeText(edited.set), treeText(fresh.set)), std::string());

    QTemporaryDir editedDir;
    QTemporaryDir freshDir;
    // Both copies are saved to temporary directories, and every file name and byte must agree.
    ASSERT_TRUE(edited.saveAs(editedDir.path()));
    ASSERT_TRUE(fresh.saveAs(freshDir.path()));
    const QMap<QString, QByteArray> expected = filesOf(freshDir.path());
    const QMap<QString, QByteArray> actual = filesOf(editedDir.path());
    EXPECT_EQ(actual.keys(), expected.keys());
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        EXPECT_TRUE(actual.value(it.key()) == it.value()) << it.key().toStdString() << " differs";

    // Redoing everything gives the edited set again.
    while (edited.history.canRedo())
        edited.history.redo();
    // After redoing every step the tree must match the text taken after the edits.
    showScannedProviders(edited.set);
    EXPECT_EQ(firstDifference(treeText(edited.set), afterEdits), std::string());
}

// Low-level commands built directly.
TEST_P(UndoExactness, UndoingEveryEditGivesTheSetAsOpened)
{
    undoEverything<RandomEdits>(QString::fromStdString(GetParam()));
}

// User-level commands with their questions answered.
TEST_P(UndoExactness, UndoingEveryCommandGivesTheSetAsOpened)
{
    undoEverything<RandomCommands>(QString::fromStdString(GetParam()));
}

std::string testName(const testing::TestParamInfo<std::string> &info)
{
    // The directory's last part with every non-alphanumeric character turned into '_', for example
    // "my set.v2" becomes "my_set_v2", as test names allow only letters, digits and underscores.
    std::string name = QFileInfo(QString::fromStdString(info.param)).fileName().toStdString();
    std::replace_if(
        name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

// Both tests run once for each set directory, named by testName.
INSTANTIATE_TEST_SUITE_P(Sets, UndoExactness, ::testing::ValuesIn(setsToEdit()), testName);

} // namespace
