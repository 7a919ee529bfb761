#pragma once

#include "core/alternative.h"
#include "core/bouquetentrychanges.h"
#include "core/bouquetid.h"
#include "core/bouquettree.h"
#include "core/insertedservices.h"
#include "core/linkedbouquetfile.h"
#include "core/lockentry.h"
#include "core/logseverity.h"
#include "core/positiontable.h"
#include "core/removedbouquet.h"
#include "core/removedentries.h"
#include "core/reference.h"
#include "core/removedservices.h"
#include "core/section.h"
#include "core/servicetable.h"
#include "core/setinfo.h"
#include "core/table.h"
#include "core/transpondertable.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace kestrow {

class ChangeHistory;

// A loaded file-set: its tables, the bouquet tree, the bouquet on show and
// the state values every command shares. The window owns one and shows it;
// readers, writers and commands work on it and reach the user through the
// Context they are given beside it: the document never asks or tells anyone.
class FileSet : public QObject
{
    Q_OBJECT

public:
    enum class State { Off, Loaded, Changed };
    // How the services file's transponders are received; cable only for a
    // version-2 file with cable transponders.
    enum class Delivery { Satellite, Cable };

    explicit FileSet(QObject *parent = nullptr);

    // Where the set lives, its settings type and the forms of its files.
    [[nodiscard]] const SetInfo &info() const { return m_info; }
    // Changes the set information through change(SetInfo &).
    template<typename Change>
    void changeInfo(Change change)
    {
        change(m_info);
    }

    // The highest service id given out; a new service takes the next one.
    [[nodiscard]] ServiceId lastServiceId() const { return m_lastServiceId; }
    // The highest service number of the set; a new service is proposed the next.
    [[nodiscard]] qint32 highestServiceNumber() const { return m_highestServiceNumber; }

    // Sub-bouquet and alternatives files the bouquets point to, kept whole.
    [[nodiscard]] const QList<LinkedBouquetFile> &linkedBouquetFiles() const { return m_linkedBouquetFiles; }
    void addLinkedBouquetFile(LinkedBouquetFile file);

    // The services of the set, in the order of the services file.
    [[nodiscard]] const ServiceTable &services() const { return m_services; }

    // Reading a services file: indexing is off from beginServicesLoad to
    // endServicesLoad (the indexes are built once at the end), and neither
    // loading nor updateLoadedService sends events: whoever opens the set
    // announces it whole with tablesRefilled().
    void beginServicesLoad(int expectedCount);
    void loadService(Service &&service);
    void endServicesLoad();
    template<typename Change>
    void updateLoadedService(ServiceId id, Change change)
    {
        const int row = m_services.findId(id);
        if (row >= 0)
            m_services.update(row, change);
    }

    // Adds services at the end of the set; each keeps its id, which must be
    // new to the set. lastServiceId() and highestServiceNumber() follow.
    InsertedServices insertServices(std::vector<Service> services);
    // Takes inserted services out again, counters included: the exact undo of insertServices.
    void removeInsertedServices(const InsertedServices &inserted);
    // Takes the services with these ids out of the set (unknown ids are
    // skipped) and returns them with their positions for restoreServices.
    RemovedServices removeServices(const QList<ServiceId> &ids);
    // Puts removed services back where they were: the exact undo of removeServices.
    void restoreServices(const RemovedServices &removed);
    // Changes a service through change(Service &); the indexes follow a
    // changed key. The id must stay. False when there is no such service.
    template<typename Change>
    bool updateService(ServiceId id, Change change)
    {
        const int row = m_services.findId(id);
        if (row < 0)
            return false;
        m_services.update(row, change);
        knowPositionOf(m_services.at(row));
        emit servicesChanged({id});
        return true;
    }
    // Changes several services alike; one event for all of them.
    template<typename Change>
    void updateServices(const QList<ServiceId> &ids, Change change)
    {
        const QList<ServiceId> changed = changeServiceRecords(ids, change);
        if (!changed.isEmpty())
            emit servicesChanged(changed);
    }
    // Changes services and, in the same step, the bouquet entries standing
    // for them (the entries' changed copies take the place of those with the
    // same ids), so that no one is told of a service under a key its entries
    // do not name yet. One event for the whole: the services changed, or the
    // entries when no service did. Returns the entries as they were.
    template<typename Change>
    std::vector<BouquetEntryChanges> changeServicesAndEntries(
        const QList<ServiceId> &ids, Change change, const std::vector<BouquetEntryChanges> &entries)
    {
        std::vector<BouquetEntryChanges> before;
        std::vector<std::pair<BouquetId, QList<int>>> changedRows;
        for (const BouquetEntryChanges &bouquet : entries) {
            QList<int> rows;
            before.push_back({bouquet.bouquet, replaceEntries(bouquet.bouquet, bouquet.entries, rows)});
            if (!rows.isEmpty())
                changedRows.emplace_back(bouquet.bouquet, std::move(rows));
        }
        const QList<ServiceId> changed = changeServiceRecords(ids, change);
        if (!changed.isEmpty()) {
            emit servicesChanged(changed);
        } else {
            for (const auto &[bouquet, rows] : changedRows)
                emit entriesChanged(bouquet, rows);
        }
        return before;
    }

    // Transponders of the services file, as read.
    [[nodiscard]] const TransponderTable &transponders() const { return m_transponders; }
    // Keeps the first transponder of a key.
    void addTransponder(Transponder transponder);
    // Orbital positions and their names.
    [[nodiscard]] const PositionTable &positions() const { return m_positions; }
    // Adds a position unless it is known already.
    void addPosition(Position position);
    // Gives a position its name, adding the position when it is not known.
    void namePosition(qint32 pos, const QString &name);
    // Adds the position of a transponder or service of a kind ('s' satellite,
    // 't' terrestrial, 'c' cable) unless it is known: a satellite's named by
    // its number ("19,2") until satellites.xml names it, the others as
    // "Terrestrial" and "Cable". Services added or changed in the set have
    // their positions added so, as reading the set again would.
    void knowPosition(char stc, qint32 pos);

    // Parental-control lines not tied to a loaded service or bouquet, kept
    // as read and written back.
    [[nodiscard]] const Table<LockEntry> &keptLocks() const { return m_keptLocks; }
    void keepLock(LockEntry lock);
    // Removes the kept lines whose row is marked in `rows` (one mark per row).
    void removeKeptLocks(const std::vector<bool> &rows);
    // Puts other kept lines in place of all of them and returns those there
    // were, in their order.
    std::vector<LockEntry> replaceKeptLocks(std::vector<LockEntry> locks);
    // Locks or unlocks a bouquet as a whole; false when there is no such
    // bouquet or it is so already.
    bool setBouquetLocked(BouquetId id, bool locked);
    // References of the alternatives files the bouquets point to.
    [[nodiscard]] const Table<Alternative> &alternatives() const { return m_alternatives; }
    void addAlternative(Alternative alternative);

    // The set's state: Off until a set is loaded; after that it is changed
    // exactly when its history of edits is away from its saved point.
    // Loaded marks the saved point, Changed loses it.
    void setState(State state);
    [[nodiscard]] State fileSetState() const;
    [[nodiscard]] bool hasUnsavedChanges() const { return fileSetState() == State::Changed; }
    // The history the state follows; without one the set keeps the state it was given.
    void attachHistory(ChangeHistory *history) { m_history = history; }
    // Called by the history when it comes to or leaves its saved point.
    void historyMoved();

    void setVersion(int version);
    [[nodiscard]] QString serviceTypeText(qint32 type) const;
    void setTypeLists(const QStringList &tvTypes, const QStringList &radioTypes);

    // Whether newUserBouquet found a bouquet, or what of a section's is used up.
    enum class NewBouquet { Made, NoFileName, NoNumber };
    // A free file name and number for a new bouquet of the section, in
    // `result` when made (which is unlocked either way). A command that makes
    // several bouquets before any is in the tree names the numbers and file
    // names it gave out already in `alsoTaken` and `alsoTakenFiles`.
    [[nodiscard]] NewBouquet newUserBouquet(Section section, BouquetNodeData &result,
        const QSet<qint32> &alsoTaken = {}, const QSet<QString> &alsoTakenFiles = {}) const;
    // Whether the bouquets of a section may be given entries. A save of an
    // Enigma 2 set writes no provider bouquets file, so entries put under
    // its Providers would be lost without a word.
    [[nodiscard]] bool takesEntries(Section section) const
    {
        return section != Section::Provider || m_info.version == 2;
    }

    // Entries of the user bouquets that the program keeps as read or
    // without their service, counted for the open's summary.
    struct KeptEntryCounts
    {
        int streams = 0;
        int subBouquets = 0;
        int withoutService = 0;
    };
    [[nodiscard]] KeptEntryCounts keptEntryCounts() const;

    // The bouquet tree with every bouquet's entries.
    [[nodiscard]] const BouquetTree &tree() const { return m_tree; }
    [[nodiscard]] const BouquetNode *bouquet(BouquetId id) const;
    // The id of the section's bouquet with this file number; one of no
    // bouquet when there is none.
    [[nodiscard]] BouquetId bouquetId(Section section, qint32 number) const;
    // An id no bouquet of the set has had, for a bouquet a command is to add.
    [[nodiscard]] BouquetId newBouquetId(Section section);
    // Position of a bouquet in its section, or -1.
    [[nodiscard]] int bouquetPosition(BouquetId id) const;
    // Entries of all bouquets of a section.
    [[nodiscard]] int entryCount(Section section) const;
    // The service keys of a bouquet's entries that stand for a service, for
    // the duplicate check of a bulk insert: made once per call.
    [[nodiscard]] QSet<ServiceKey> serviceKeys(BouquetId id) const;

    // Empties the tree and forgets the bouquet on show.
    void clearBouquets();
    // Filling the tree from files. Adds a section before `before` (at the end without).
    void addSection(Section section, std::optional<Section> before = std::nullopt);
    // The lines of a section's Enigma 2 index file that are written back as read.
    void keepIndexLines(Section section, QByteArray name, QList<QByteArray> trailer, QList<QByteArray> missingFiles);
    // Adds a bouquet read from a file, with its entries, at the end of its
    // section (Providers: in order of caption), and gives it its id;
    // announced by tablesRefilled().
    void appendLoadedBouquet(Section section, BouquetNode node);

    // The bouquet whose entries the details list shows.
    [[nodiscard]] std::optional<BouquetId> shownBouquet() const { return m_shown; }
    // Its entries (or those of the sub-bouquet on show); none when nothing is on show.
    [[nodiscard]] const std::vector<BouquetEntry> &shownEntries() const;
    [[nodiscard]] QString shownBouquetName() const;
    [[nodiscard]] QString shownFileName() const;
    // Makes a bouquet the one on show; the bouquet stays as it is.
    void showBouquet(BouquetId id);
    // Forgets the bouquet (or sub-bouquet) on show.
    void clearShownBouquet();
    // Shows the entries of a sub-bouquet file, which the program keeps as
    // read: no bouquet is on show meanwhile, so no command edits them.
    void showSubBouquet(BouquetNode node);
    // The sub-bouquet on show, or nullptr.
    [[nodiscard]] const BouquetNode *shownSubBouquet() const
    {
        return m_shownSubBouquet ? &*m_shownSubBouquet : nullptr;
    }

    // Takes in the set another document read, as a whole: its tables, tree
    // and set information (the options and satellites stay the program's);
    // what this one held goes to `other`. Announced as
    // a new set: what was done to the one before cannot be undone on it.
    void adopt(FileSet &other);
    // Ends filling the tables from files (or giving up half-way): every list
    // shows them afresh.
    void tablesRefilled();
    // The set changed as a whole (its version was switched): its history ends.
    void replaced() { emit setReplaced(); }

    [[nodiscard]] Delivery delivery() const { return m_delivery; }
    // The services file holds cable transponders: they are written in the
    // cable form, and the status bar says so.
    void useCableDelivery();
    // The set's parental control is a whitelist. The blacklist is what every
    // settings type starts with (setVersion).
    void useWhitelist();

    // Bouquet operations: each keeps the tree in its order and the bouquet on
    // show in step, and announces what changed, once per call.
    // Inserts entries before `position` (the end when out of range); returns their ids.
    std::vector<EntryId> insertEntries(BouquetId id, int position, std::vector<BouquetEntry> entries);
    // Takes entries out of a bouquet; ids not in it are passed over.
    RemovedEntries removeEntries(BouquetId id, const std::vector<EntryId> &entries);
    // Puts removed entries back where they were.
    void restoreEntries(const RemovedEntries &removed);
    // Inserts entries at several places at once: each pair holds the
    // position the entry has after the insert, in ascending order. Entries
    // without an id get one; returns the ids in the order given.
    std::vector<EntryId> insertEntriesAt(BouquetId id, std::vector<std::pair<int, BouquetEntry>> entries);
    // Moves entries, in their present order, to stand together before the
    // entry at `position` of the bouquet as it is before the move (the end
    // when out of range).
    void moveEntries(BouquetId id, const std::vector<EntryId> &entries, int position);
    // Puts a bouquet's entries in a new order: order[i] is the old position of position i.
    void reorderEntries(BouquetId id, const std::vector<int> &order);
    // Replaces an entry by another with the same id; false when there is no such entry.
    bool changeEntry(BouquetId id, const BouquetEntry &entry);
    // Replaces several entries of a bouquet at once (ids not in it are passed
    // over) and returns them as they were, in the order given.
    std::vector<BouquetEntry> changeEntries(BouquetId id, const std::vector<BouquetEntry> &entries);
    // Position of an entry in its bouquet, or -1.
    [[nodiscard]] int entryPosition(BouquetId id, EntryId entry) const;
    // Gives a bouquet a new caption, taken as entered; Providers stay in
    // alphabetical order. False when there is no such bouquet or the caption
    // is the same.
    bool renameBouquet(BouquetId id, const QString &caption);
    // Adds a bouquet at the end of its section (Providers: in alphabetical order).
    void addBouquet(Section section, BouquetNode node);
    // Adds a bouquet before `position` of its section (Providers: in
    // alphabetical order); it and its entries get ids unless they have them.
    void insertBouquet(Section section, int position, BouquetNode node);
    // Takes a bouquet with its entries out of its section; the bouquet on
    // show goes out of view with it.
    std::optional<RemovedBouquet> removeBouquet(BouquetId id);
    // Puts a removed bouquet back where it was, with the id it had.
    void restoreBouquet(const RemovedBouquet &removed);
    // Moves a bouquet of TV or Radio to another position of its section.
    bool moveBouquet(BouquetId id, int position);
    // Gives a bouquet a number no other bouquet of its section has; its
    // entries follow, and it keeps its id. A provider bouquet as the
    // receiver scanned it takes one of the program's (newUserBouquet) so
    // when it is edited. False when the number is taken or the same.
    bool renumberBouquet(BouquetId id, qint32 number);
    // Puts the bouquets of a section in order of caption without regard to case.
    void sortBouquets(Section section);
    // Puts the bouquets of a section in the order of their numbers, as a sort
    // is taken back; false unless `numbers` names each bouquet once.
    bool reorderBouquets(Section section, const std::vector<qint32> &numbers);

signals:
    void fileSetStateChanged(kestrow::FileSet::State state);
    // What the status bar shows of the set: delivery() changed or was set
    // afresh (a set opened or emptied).
    void deliveryChanged();
    // setVersion gave the set a settings type.
    void settingsTypeChanged();
    // The parental-control mode (SetInfo::blacklistMode) was read.
    void parentalControlChanged();
    // Another bouquet (or none) is on show.
    void shownBouquetChanged();
    // Another set was opened, or this one read again as a whole: what was
    // done to the one before cannot be undone on it.
    void setReplaced();
    // The tree was emptied or refilled as a whole.
    void treeChanged();
    void bouquetAdded(kestrow::Section section, int position);
    void bouquetRemoved(kestrow::Section section, int position);
    void bouquetRenamed(kestrow::BouquetId bouquet);
    void bouquetLockChanged(kestrow::BouquetId bouquet);
    // The kept parental-control lines were replaced.
    void keptLocksChanged();
    void bouquetMoved(kestrow::Section section, int from, int to);
    void bouquetRenumbered(kestrow::BouquetId bouquet, qint32 from, qint32 to);
    // The bouquets of a section were put in another order.
    void bouquetsMoved(kestrow::Section section);
    // Entry changes, by position in the bouquet (ascending). Inserted rows
    // are the positions after the insert, removed ones those before it.
    void entriesAboutToBeInserted(kestrow::BouquetId bouquet, const QList<int> &rows);
    void entriesInserted(kestrow::BouquetId bouquet, const QList<int> &rows);
    void entriesAboutToBeRemoved(kestrow::BouquetId bouquet, const QList<int> &rows);
    void entriesRemoved(kestrow::BouquetId bouquet, const QList<int> &rows);
    void entriesAboutToBeReordered(kestrow::BouquetId bouquet);
    // order[i] is the old position of the entry now at i.
    void entriesReordered(kestrow::BouquetId bouquet, const std::vector<int> &order);
    void entriesChanged(kestrow::BouquetId bouquet, const QList<int> &rows);
    // Services were added at the end of the set or put back where they were.
    void servicesInserted(const QList<kestrow::ServiceId> &ids);
    // Services left the set.
    void servicesRemoved(const QList<kestrow::ServiceId> &ids);
    // Fields of these services changed; their ids stayed.
    void servicesChanged(const QList<kestrow::ServiceId> &ids);
    // The services were emptied or refilled as a whole (open, version switch).
    void servicesReset();

private:
    bool m_loaded = false;
    // The state of a set without a history.
    bool m_changed = false;
    ChangeHistory *m_history = nullptr;
    Delivery m_delivery = Delivery::Satellite;
    SetInfo m_info;
    ServiceId m_lastServiceId;
    qint32 m_highestServiceNumber = 0;
    QList<LinkedBouquetFile> m_linkedBouquetFiles;
    ServiceTable m_services;
    TransponderTable m_transponders;
    PositionTable m_positions;
    Table<LockEntry> m_keptLocks;
    Table<Alternative> m_alternatives;
    BouquetTree m_tree;
    std::optional<BouquetId> m_shown;
    std::optional<BouquetNode> m_shownSubBouquet;
    quint32 m_lastEntryId = 0;
    quint32 m_lastBouquetSerial = 0;

    // Terrestrial and cable services of a set read from files are at 8888 and 9999.
    void knowPositionOf(const Service &service)
    {
        const char stc = service.delivery;
        if (stc == 's' || (stc == 't' && service.position == 8888) || (stc == 'c' && service.position == 9999))
            knowPosition(stc, service.position);
    }
    // The bouquet or sub-bouquet on show, or nullptr.
    [[nodiscard]] const BouquetNode *shownNode() const;
    [[nodiscard]] BouquetNode *bouquetNode(BouquetId id);
    // changeEntries without the event; the rows changed are added to `rows`.
    std::vector<BouquetEntry> replaceEntries(BouquetId id, const std::vector<BouquetEntry> &entries, QList<int> &rows);
    // updateServices without the event; returns the ids of the services changed.
    template<typename Change>
    QList<ServiceId> changeServiceRecords(const QList<ServiceId> &ids, Change change)
    {
        QList<ServiceId> changed;
        changed.reserve(ids.size());
        std::vector<int> rows;
        rows.reserve(static_cast<size_t>(ids.size()));
        for (const ServiceId id : ids) {
            const int row = m_services.findId(id);
            if (row >= 0) {
                rows.push_back(row);
                changed.append(id);
            }
        }
        // One pass over the records: a change of many keys indexes them once.
        m_services.updateRows(rows, change);
        for (const int row : rows)
            knowPositionOf(m_services.at(row));
        return changed;
    }
    // Raises the counters a new service of the set moves.
    void countService(const Service &service);
    [[nodiscard]] BouquetSection *treeSection(Section section);
    // Merges entries into a bouquet at the positions they are to have
    // (ascending) and announces the rows.
    void mergeEntries(BouquetId id, BouquetNode &node, const std::vector<std::pair<int, BouquetEntry>> &entries);
    // Gives entries without an id one.
    void takeIn(std::vector<BouquetEntry>::iterator first, std::vector<BouquetEntry>::iterator last);
};

} // namespace kestrow
