/*
 * Holds one loaded set of receiver settings: its service, transponder, position, lock and
 * alternative tables, a tree of bouquet sections, and the bouquet or sub-bouquet on show. Each
 * edit changes the tables in place and emits one signal describing the rows affected, so views can
 * follow it. Many edits return what they took out or replaced, so a caller can hand it back to the
 * matching restore method. Bouquet ids come from one serial counter shared by all sections, and
 * entry ids from a second counter that takeIn draws on. The Provider section is kept in caption
 * order by append, insert and rename, and moveBouquet refuses to move its bouquets. The changed
 * state is read from an attached ChangeHistory's saved point when there is one.
 */
#include "core/fileset.h"

#include "core/changehistory.h"
#include "core/numbers.h"

#include <QSet>

#include <algorithm>

namespace kestrow {

namespace {

// Takes the list by value, so the caller's list stays unsorted; the sorted copy is returned.
QStringList sortedTypes(QStringList types)
{
    types.sort(Qt::CaseInsensitive);
    return types;
}

// A stable sort keeps captions that differ only in case, such as "News" and "news", in their
// present order.
void sortByCaption(BouquetSection &section)
{
    std::stable_sort(section.children.begin(), section.children.end(), [](const BouquetNode &a, const BouquetNode &b) {
        return QString::compare(a.caption, b.caption, Qt::CaseInsensitive) < 0;
    });
}

} // namespace

FileSet::FileSet(QObject *parent)
    : QObject(parent)
{ }

// m_changed is only read when no history is attached. With a history, Changed drops the saved
// point, so undoing can no longer reach an unchanged state, while Loaded marks the current point.
// The signal carries fileSetState(), which with a history is read back from it.
void FileSet::setState(State state)
{
    m_loaded = state != State::Off;
    m_changed = state == State::Changed;
    if (m_history) {
        if (state == State::Changed)
            m_history->loseSavedPoint();
        else
            m_history->markSavedPoint();
    }
    emit fileSetStateChanged(fileSetState());
}

FileSet::State FileSet::fileSetState() const
{
    if (!m_loaded)
        return State::Off;
    // With a history, "changed" means the history is away from its saved point, so undo and redo
    // alone move the state.
    const bool changed = m_history ? !m_history->atSavedPoint() : m_changed;
    return changed ? State::Changed : State::Loaded;
}

void FileSet::historyMoved()
{
    // While no set is loaded, history moves announce nothing.
    if (m_loaded)
        emit fileSetStateChanged(fileSetState());
}

// Any value other than 2 selects version 3 and its file names; for example, setVersion(4) stores
// version 3.
void FileSet::setVersion(int version)
{
    if (version == 2) {
        m_info.version = 2;
        m_info.servicesFileName = QStringLiteral("services");
        m_info.tvIndexFileName = QStringLiteral("userbouquets.tv.epl");
        m_info.radioIndexFileName = QStringLiteral("userbouquets.radio.epl");
    } else {
        m_info.version = 3;
        m_info.servicesFileName = QStringLiteral("lamedb");
        m_info.tvIndexFileName = QStringLiteral("bouquets.tv");
        m_info.radioIndexFileName = QStringLiteral("bouquets.radio");
    }
    emit settingsTypeChanged();
}

QString FileSet::serviceTypeText(qint32 type) const
{
    // The type is written in decimal and looked up in the lists; type 1 is matched as "1". TV is
    // checked first, so a number in both lists reads as "TV", and a number in neither reads as
    // "Data".
    const QString number = QString::number(type);
    if (m_info.tvTypes.contains(number, Qt::CaseInsensitive))
        return QStringLiteral("TV");
    if (m_info.radioTypes.contains(number, Qt::CaseInsensitive))
        return QStringLiteral("Radio");
    return QStringLiteral("Data");
}

void FileSet::setTypeLists(const QStringList &tvTypes, const QStringList &radioTypes)
{
    m_info.tvTypes = sortedTypes(tvTypes);
    m_info.radioTypes = sortedTypes(radioTypes);
}

FileSet::NewBouquet FileSet::newUserBouquet(
    Section section, BouquetNodeData &result, const QSet<qint32> &alsoTaken, const QSet<QString> &alsoTakenFiles) const
{
    // Cleared before any return, so `result` is unlocked even when no bouquet could be made.
    result.locked = false;
    const BouquetSection *owner = m_tree.section(section);
    // A section missing from the tree reads as one with no bouquets.
    const QList<BouquetNode> none;
    const QList<BouquetNode> &children = owner ? owner->children : none;

    // TV and Radio bouquets need a file name and a number from 0 up; other sections get only a
    // negative number and no file name.
    if (section == Section::Tv || section == Section::Radio) {
        const QString kind = section == Section::Tv ? QStringLiteral("tv") : QStringLiteral("radio");
        // Taken names are the caller's, those of the section's bouquets, and those of the linked
        // sub-bouquet files.
        QSet<QString> fileNames = alsoTakenFiles;
        QSet<qint32> numbers = alsoTaken;
        for (const BouquetNode &node : children) {
            fileNames.insert(node.data.fileName);
            numbers.insert(node.data.number);
        }
        // A sub-bouquet's file is written back too; a new bouquet must not take its name.
        for (const LinkedBouquetFile &file : m_linkedBouquetFiles)
            fileNames.insert(file.fileName);
        QString candidate;
        // File names are tried from hex ace00 up to fffff and the first free one is taken. If
        // "userbouquet.ace00.tv" and "userbouquet.ace01.tv" are taken, the result is
        // "userbouquet.ace02.tv".
        for (int number = 0xACE00; number <= 0xFFFFF; ++number) {
            const QString name = QStringLiteral("userbouquet.") + QString::number(number, 16) + QLatin1Char('.') + kind;
            if (!fileNames.contains(name)) {
                candidate = name;
                break;
            }
        }
        if (candidate.isEmpty())
            return NewBouquet::NoFileName;
        // The lowest free number from 0 to 1000 is taken; with 0 and 1 used, it is 2. `result`
        // gets the file name only here, so on NoNumber its file name is left as it was.
        for (qint32 bouquetNumber = 0; bouquetNumber <= 1000; ++bouquetNumber) {
            if (!numbers.contains(bouquetNumber)) {
                result.fileName = candidate;
                result.number = bouquetNumber;
                return NewBouquet::Made;
            }
        }
        return NewBouquet::NoNumber;
    }
    QSet<qint32> numbers = alsoTaken;
    for (const BouquetNode &node : children)
        numbers.insert(node.data.number);
    // Other sections count down from -1 to -999; with -1 taken, the new bouquet gets -2.
    for (qint32 bouquetNumber = -1; bouquetNumber >= -999; --bouquetNumber) {
        if (!numbers.contains(bouquetNumber)) {
            result.fileName.clear();
            result.number = bouquetNumber;
            return NewBouquet::Made;
        }
    }
    return NewBouquet::NoNumber;
}

const BouquetNode *FileSet::bouquet(BouquetId id) const
{
    return m_tree.node(id);
}

BouquetId FileSet::bouquetId(Section section, qint32 number) const
{
    const BouquetNode *node = m_tree.node(section, number);
    // Serial 0 is never handed out by newBouquetId, so {section, 0} names no bouquet.
    return node ? node->id : BouquetId {section, 0};
}

BouquetId FileSet::newBouquetId(Section section)
{
    // Pre-increment means the first id is 1. The counter is shared by all sections, so serials are
    // unique across the whole set.
    return {section, ++m_lastBouquetSerial};
}

BouquetNode *FileSet::bouquetNode(BouquetId id)
{
    return m_tree.node(id);
}

BouquetSection *FileSet::treeSection(Section section)
{
    return m_tree.section(section);
}

// A linear scan of the section's children; -1 both when the section is missing and when the id is
// not in it.
int FileSet::bouquetPosition(BouquetId id) const
{
    const BouquetSection *owner = m_tree.section(id.section);
    if (!owner)
        return -1;
    for (qsizetype i = 0; i < owner->children.size(); ++i) {
        if (owner->children.at(i).id == id)
            return static_cast<int>(i);
    }
    return -1;
}

int FileSet::entryCount(Section section) const
{
    const BouquetSection *owner = m_tree.section(section);
    if (!owner)
        return 0;
    // Entry counts of all the section's bouquets are summed in size_t and then narrowed to int.
    size_t count = 0;
    for (const BouquetNode &node : owner->children)
        count += node.entries.size();
    return static_cast<int>(count);
}

QSet<ServiceKey> FileSet::serviceKeys(BouquetId id) const
{
    QSet<ServiceKey> keys;
    if (const BouquetNode *node = bouquet(id)) {
        keys.reserve(static_cast<qsizetype>(node->entries.size()));
        for (const BouquetEntry &entry : node->entries) {
            // Entries that do not stand for a service are skipped, and the set removes duplicate
            // keys.
            if (entry.refersToService())
                keys.insert(entry.serviceKey());
        }
    }
    return keys;
}

void FileSet::clearBouquets()
{
    // The shown id is dropped and announced before the tree is emptied, so no view keeps an id of
    // a bouquet that is gone.
    clearShownBouquet();
    m_tree.clear();
}

void FileSet::addSection(Section section, std::optional<Section> before)
{
    m_tree.addSection(section, before);
}

void FileSet::keepIndexLines(
    Section section, QByteArray name, QList<QByteArray> trailer, QList<QByteArray> missingFiles)
{
    // Lines for a section that is not in the tree are dropped without notice.
    if (BouquetSection *owner = treeSection(section)) {
        owner->indexName = std::move(name);
        owner->indexTrailer = std::move(trailer);
        owner->indexMissingFiles = std::move(missingFiles);
    }
}

void FileSet::takeIn(std::vector<BouquetEntry>::iterator first, std::vector<BouquetEntry>::iterator last)
{
    for (auto it = first; it != last; ++it) {
        // Only entries with id 0 get a new id; the others keep theirs, so entries that are put
        // back keep their identity. With m_lastEntryId at 5, three new entries get 6, 7 and 8.
        if (it->id.value == 0)
            it->id = EntryId {++m_lastEntryId};
    }
}

void FileSet::appendLoadedBouquet(Section section, BouquetNode node)
{
    BouquetSection *owner = treeSection(section);
    if (!owner)
        return;
    takeIn(node.entries.begin(), node.entries.end());
    // A loaded bouquet always gets a fresh id, whatever it carried, and no signal is emitted here.
    node.id = newBouquetId(section);
    auto at = owner->children.end();
    if (section == Section::Provider) {
        // upper_bound places a provider after those with an equal caption, so equal captions keep
        // the order they were read in.
        at = std::upper_bound(
            owner->children.begin(), owner->children.end(), node, [](const BouquetNode &a, const BouquetNode &b) {
                return QString::compare(a.caption, b.caption, Qt::CaseInsensitive) < 0;
            });
    }
    owner->children.insert(at, std::move(node));
}

const BouquetNode *FileSet::shownNode() const
{
    // showBouquet and showSubBouquet each reset the other, so at most one of the two is set.
    return m_shown ? bouquet(*m_shown) : shownSubBouquet();
}

const std::vector<BouquetEntry> &FileSet::shownEntries() const
{
    // A static empty vector, so the reference returned stays valid when nothing is on show.
    static const std::vector<BouquetEntry> none;
    const BouquetNode *node = shownNode();
    return node ? node->entries : none;
}

QString FileSet::shownBouquetName() const
{
    const BouquetNode *node = shownNode();
    return node ? node->caption : QString();
}

QString FileSet::shownFileName() const
{
    const BouquetNode *node = shownNode();
    return node ? node->data.fileName : QString();
}

void FileSet::showBouquet(BouquetId id)
{
    m_shownSubBouquet.reset();
    // An id not in the tree leaves nothing on show, and the change is still announced.
    m_shown = bouquet(id) ? std::optional<BouquetId>(id) : std::nullopt;
    emit shownBouquetChanged();
}

void FileSet::clearShownBouquet()
{
    m_shownSubBouquet.reset();
    m_shown.reset();
    emit shownBouquetChanged();
}

void FileSet::showSubBouquet(BouquetNode node)
{
    m_shown.reset();
    // Ids of their own, so that the list keeps its selection by them.
    takeIn(node.entries.begin(), node.entries.end());
    m_shownSubBouquet = std::move(node);
    emit shownBouquetChanged();
}

FileSet::KeptEntryCounts FileSet::keptEntryCounts() const
{
    KeptEntryCounts counts;
    // Only TV and Radio bouquets are counted; entries of other kinds add nothing.
    for (const Section letter : {Section::Tv, Section::Radio}) {
        const BouquetSection *owner = m_tree.section(letter);
        if (!owner)
            continue;
        for (const BouquetNode &node : owner->children) {
            for (const BouquetEntry &entry : node.entries) {
                if (entry.kind == EntryKind::Stream)
                    ++counts.streams;
                else if (entry.kind == EntryKind::SubBouquet)
                    ++counts.subBouquets;
                else if (entry.kind == EntryKind::MissingService)
                    ++counts.withoutService;
            }
        }
    }
    return counts;
}

// Load state, change flag and history are not swapped, so the state this set reports keeps
// following its own history. The shown bouquet is cleared here only, and other's is left as it
// was.
void FileSet::adopt(FileSet &other)
{
    using std::swap;
    swap(m_info, other.m_info);
    swap(m_lastServiceId, other.m_lastServiceId);
    swap(m_highestServiceNumber, other.m_highestServiceNumber);
    swap(m_linkedBouquetFiles, other.m_linkedBouquetFiles);
    swap(m_delivery, other.m_delivery);
    swap(m_services, other.m_services);
    swap(m_transponders, other.m_transponders);
    swap(m_positions, other.m_positions);
    swap(m_keptLocks, other.m_keptLocks);
    swap(m_alternatives, other.m_alternatives);
    swap(m_tree, other.m_tree);
    // Neither set gives out an id the other's bouquets have.
    m_lastBouquetSerial = other.m_lastBouquetSerial = std::max(m_lastBouquetSerial, other.m_lastBouquetSerial);
    swap(m_lastEntryId, other.m_lastEntryId);
    // The shown id belonged to the tree that just went to `other`.
    m_shown.reset();
    m_shownSubBouquet.reset();
    emit deliveryChanged();
    emit settingsTypeChanged();
    emit parentalControlChanged();
    emit shownBouquetChanged();
    // Emits treeChanged, servicesReset and setReplaced, in that order, after the signals above.
    tablesRefilled();
}

void FileSet::beginServicesLoad(int expectedCount)
{
    // The reserve grows from the current size, so services already in the table keep their room.
    m_services.setIndexing(false);
    m_services.reserve(m_services.size() + expectedCount);
}

void FileSet::loadService(Service &&service)
{
    // Counters follow each loaded service, but unlike insertServices no position is recorded and
    // no signal is sent.
    countService(service);
    m_services.append(std::move(service));
}

void FileSet::endServicesLoad()
{
    m_services.setIndexing(true);
}

InsertedServices FileSet::insertServices(std::vector<Service> services)
{
    // The counters are captured before insertion, so removeInsertedServices can put them back
    // exactly.
    InsertedServices inserted {{}, m_lastServiceId, m_highestServiceNumber};
    inserted.ids.reserve(static_cast<qsizetype>(services.size()));
    // No reserve here: adding one service at a time must not reallocate each time.
    for (Service &service : services) {
        inserted.ids.append(service.id);
        countService(service);
        knowPositionOf(service);
        m_services.append(std::move(service));
    }
    // An empty insert sends no signal.
    if (!inserted.ids.isEmpty())
        emit servicesInserted(inserted.ids);
    return inserted;
}

void FileSet::removeInsertedServices(const InsertedServices &inserted)
{
    (void)removeServices(inserted.ids);
    m_lastServiceId = inserted.lastIdBefore;
    m_highestServiceNumber = inserted.highestNumberBefore;
}

void FileSet::countService(const Service &service)
{
    // Counters only ever rise here, and a service without a number leaves the highest number as it
    // is.
    m_lastServiceId = std::max(m_lastServiceId, service.id);
    if (service.number)
        m_highestServiceNumber = std::max(m_highestServiceNumber, *service.number);
}

void FileSet::addLinkedBouquetFile(LinkedBouquetFile file)
{
    m_linkedBouquetFiles.append(std::move(file));
}

RemovedServices FileSet::removeServices(const QList<ServiceId> &ids)
{
    RemovedServices removed;
    removed.positions.reserve(static_cast<size_t>(ids.size()));
    for (const ServiceId id : ids) {
        // Unknown ids are skipped. Rows are sorted and deduplicated, so ids found at rows 7, 2 and
        // 7 give positions 2 and 7, and a repeated id takes out one service.
        const int row = m_services.findId(id);
        if (row >= 0)
            removed.positions.push_back(row);
    }
    std::sort(removed.positions.begin(), removed.positions.end());
    removed.positions.erase(std::unique(removed.positions.begin(), removed.positions.end()), removed.positions.end());
    // When nothing was found, nothing changes and no signal is sent.
    if (removed.positions.empty())
        return removed;
    removed.services = m_services.take(removed.positions);
    // The ids are reported in row order, not in the order given.
    QList<ServiceId> gone;
    gone.reserve(static_cast<qsizetype>(removed.services.size()));
    for (const Service &service : removed.services)
        gone.append(service.id);
    emit servicesRemoved(gone);
    return removed;
}

void FileSet::restoreServices(const RemovedServices &removed)
{
    // Nothing removed, nothing to put back and no signal.
    if (removed.services.empty())
        return;
    QList<ServiceId> ids;
    ids.reserve(static_cast<qsizetype>(removed.services.size()));
    for (const Service &service : removed.services)
        ids.append(service.id);
    // Positions are the ascending rows removeServices recorded, and services go back at them.
    m_services.insertAt(removed.positions, removed.services);
    emit servicesInserted(ids);
}

void FileSet::addTransponder(Transponder transponder)
{
    m_transponders.insert(std::move(transponder));
}

void FileSet::addPosition(Position position)
{
    m_positions.insert(std::move(position));
}

void FileSet::namePosition(qint32 pos, const QString &name)
{
    // A known position only gets its name changed; an unknown one is added with its formatted
    // number as short name and `name` as full name.
    const int row = m_positions.find(pos);
    if (row >= 0)
        m_positions.update(row, [&name](Position &position) { position.name = name; });
    else
        m_positions.insert(Position {pos, numbers::formatPosition(pos), name});
}

void FileSet::knowPosition(char stc, qint32 pos)
{
    if (m_positions.contains(pos))
        return;
    // Any kind other than 's' or 't' is treated as cable.
    if (stc == 's')
        m_positions.insert(Position {pos, numbers::formatPosition(pos), numbers::formatPosition(pos)});
    else if (stc == 't')
        m_positions.insert(Position {pos, QStringLiteral("Ter"), QStringLiteral("Terrestrial")});
    else
        m_positions.insert(Position {pos, QStringLiteral("Cab"), QStringLiteral("Cable")});
}

void FileSet::keepLock(LockEntry lock)
{
    m_keptLocks.append(std::move(lock));
}

void FileSet::removeKeptLocks(const std::vector<bool> &rows)
{
    // Unmarked lines are kept in their order. Unlike replaceKeptLocks, no signal is sent here.
    std::vector<LockEntry> kept;
    kept.reserve(static_cast<size_t>(m_keptLocks.size()));
    for (int row = 0; row < m_keptLocks.size(); ++row) {
        if (!rows[static_cast<size_t>(row)])
            kept.push_back(m_keptLocks.at(row));
    }
    m_keptLocks.clear();
    for (LockEntry &lock : kept)
        m_keptLocks.append(std::move(lock));
}

std::vector<LockEntry> FileSet::replaceKeptLocks(std::vector<LockEntry> locks)
{
    // The lines are copied out before clearing, so the caller gets back what was there.
    std::vector<LockEntry> before(m_keptLocks.begin(), m_keptLocks.end());
    m_keptLocks.clear();
    for (LockEntry &lock : locks)
        m_keptLocks.append(std::move(lock));
    emit keptLocksChanged();
    return before;
}

bool FileSet::setBouquetLocked(BouquetId id, bool locked)
{
    BouquetNode *node = bouquetNode(id);
    // Setting the value a bouquet already has returns false and sends nothing.
    if (!node || node->data.locked == locked)
        return false;
    node->data.locked = locked;
    emit bouquetLockChanged(id);
    return true;
}

void FileSet::addAlternative(Alternative alternative)
{
    m_alternatives.append(std::move(alternative));
}

void FileSet::tablesRefilled()
{
    // The tree, the services and then the set as a whole are announced, in this order.
    emit treeChanged();
    emit servicesReset();
    emit setReplaced();
}

void FileSet::useCableDelivery()
{
    m_delivery = Delivery::Cable;
    emit deliveryChanged();
}

void FileSet::useWhitelist()
{
    m_info.blacklistMode = false;
    emit parentalControlChanged();
}

bool FileSet::renameBouquet(BouquetId id, const QString &caption)
{
    BouquetNode *node = bouquetNode(id);
    if (!node || node->caption == caption)
        return false;
    const Section section = id.section;
    BouquetSection *owner = treeSection(section);
    // The position is taken before the caption changes, because the provider order depends on the
    // caption.
    const int from = bouquetPosition(id);
    node->caption = caption;
    emit bouquetRenamed(id);
    if (section != Section::Provider)
        return true;
    // Providers stay in order of caption: the renamed one moves to its place.
    BouquetNode moved = std::move(owner->children[from]);
    owner->children.removeAt(from);
    const auto at = std::upper_bound(
        owner->children.begin(), owner->children.end(), moved, [](const BouquetNode &a, const BouquetNode &b) {
            return QString::compare(a.caption, b.caption, Qt::CaseInsensitive) < 0;
        });
    // Counted after the removal, which equals the final index once the bouquet is inserted.
    const int to = static_cast<int>(at - owner->children.begin());
    owner->children.insert(at, std::move(moved));
    if (to != from)
        emit bouquetMoved(section, from, to);
    return true;
}

void FileSet::addBouquet(Section section, BouquetNode node)
{
    const BouquetSection *owner = treeSection(section);
    // Provider placement is decided inside insertBouquet, so the end position matters only for
    // other sections.
    if (owner)
        insertBouquet(section, static_cast<int>(owner->children.size()), std::move(node));
}

void FileSet::insertBouquet(Section section, int position, BouquetNode node)
{
    BouquetSection *owner = treeSection(section);
    if (!owner)
        return;
    takeIn(node.entries.begin(), node.entries.end());
    // A valid id is kept, as when a removed bouquet comes back; otherwise a new serial is given.
    if (!node.id.isValid())
        node.id = newBouquetId(section);
    if (section == Section::Provider) {
        const auto at = std::upper_bound(
            owner->children.begin(), owner->children.end(), node, [](const BouquetNode &a, const BouquetNode &b) {
                return QString::compare(a.caption, b.caption, Qt::CaseInsensitive) < 0;
            });
        // For providers the requested position is ignored in favour of caption order.
        position = static_cast<int>(at - owner->children.begin());
    }
    // Out-of-range positions are clamped: 99 with three bouquets gives 3, and -1 gives 0.
    position = std::clamp(position, 0, static_cast<int>(owner->children.size()));
    owner->children.insert(position, std::move(node));
    emit bouquetAdded(section, position);
}

std::optional<RemovedBouquet> FileSet::removeBouquet(BouquetId id)
{
    const int position = bouquetPosition(id);
    if (position < 0)
        return std::nullopt;
    // Shown-ness is cleared before the take, so no view shows a bouquet that is no longer in the
    // tree.
    if (m_shown == id)
        clearShownBouquet();
    BouquetSection *owner = treeSection(id.section);
    // The result carries section, position and node, which is everything restoreBouquet needs.
    RemovedBouquet removed {id.section, position, owner->children.takeAt(position)};
    emit bouquetRemoved(id.section, position);
    return removed;
}

void FileSet::restoreBouquet(const RemovedBouquet &removed)
{
    BouquetSection *owner = treeSection(removed.section);
    if (!owner)
        return;
    // The node goes back with its own id at its recorded position, clamped to the current size;
    // the section is not re-sorted.
    const int position = std::clamp(removed.position, 0, static_cast<int>(owner->children.size()));
    owner->children.insert(position, removed.node);
    emit bouquetAdded(removed.section, position);
}

bool FileSet::moveBouquet(BouquetId id, int position)
{
    const int from = bouquetPosition(id);
    BouquetSection *owner = treeSection(id.section);
    // A position of -1 also covers a missing section, so owner is only used once it exists.
    // Provider bouquets keep caption order and are not moved.
    if (from < 0 || id.section == Section::Provider)
        return false;
    // The target is clamped to the last index: with five bouquets, position 10 becomes 4.
    const int to = std::clamp(position, 0, static_cast<int>(owner->children.size()) - 1);
    if (to == from)
        return false;
    owner->children.move(from, to);
    emit bouquetMoved(id.section, from, to);
    return true;
}

bool FileSet::renumberBouquet(BouquetId id, qint32 number)
{
    BouquetNode *node = bouquetNode(id);
    // m_tree.node(section, number) finding a bouquet means the number is taken in the section, so
    // the call fails.
    if (!node || number == node->data.number || m_tree.node(id.section, number))
        return false;
    const qint32 from = node->data.number;
    node->data.number = number;
    emit bouquetRenumbered(id, from, number);
    return true;
}

void FileSet::sortBouquets(Section section)
{
    BouquetSection *owner = treeSection(section);
    if (!owner)
        return;
    // One bouquetsMoved signal for the whole sort.
    sortByCaption(*owner);
    emit bouquetsMoved(section);
}

bool FileSet::reorderBouquets(Section section, const std::vector<qint32> &numbers)
{
    BouquetSection *owner = treeSection(section);
    // The count must equal the number of bouquets; together with each number being used only once
    // below, every bouquet then appears exactly once.
    if (!owner || numbers.size() != static_cast<size_t>(owner->children.size()))
        return false;
    QHash<qint32, qsizetype> rowOf;
    for (qsizetype row = 0; row < owner->children.size(); ++row)
        rowOf.insert(owner->children.at(row).data.number, row);
    QList<BouquetNode> ordered;
    ordered.reserve(owner->children.size());
    for (const qint32 number : numbers) {
        const auto found = rowOf.constFind(number);
        if (found == rowOf.cend())
            return false;
        const qsizetype row = *found;
        // Erasing a found number makes a repeated number fail at its second use.
        rowOf.erase(found);
        ordered.append(owner->children.at(row));
    }
    // The new order is built apart and swapped in only on success, so a false return leaves the
    // section untouched.
    owner->children = std::move(ordered);
    emit bouquetsMoved(section);
    return true;
}

std::vector<EntryId> FileSet::insertEntries(BouquetId id, int position, std::vector<BouquetEntry> entries)
{
    BouquetNode *node = bouquetNode(id);
    std::vector<EntryId> ids;
    if (!node || entries.empty())
        return ids;
    const int size = static_cast<int>(node->entries.size());
    // An out-of-range position appends at the end.
    if (position < 0 || position > size)
        position = size;
    takeIn(entries.begin(), entries.end());
    ids.reserve(entries.size());
    QList<int> rows;
    rows.reserve(static_cast<qsizetype>(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i) {
        ids.push_back(entries[i].id);
        // The rows are consecutive: with four entries, inserting two at position 1 gives rows 1
        // and 2.
        rows.append(position + static_cast<int>(i));
    }
    // The about-to signal comes before the vector changes, so listeners can prepare while the old
    // rows still hold.
    emit entriesAboutToBeInserted(id, rows);
    node->entries.insert(node->entries.begin() + position, std::make_move_iterator(entries.begin()),
        std::make_move_iterator(entries.end()));
    emit entriesInserted(id, rows);
    return ids;
}

RemovedEntries FileSet::removeEntries(BouquetId id, const std::vector<EntryId> &entries)
{
    RemovedEntries removed {id, {}};
    BouquetNode *node = bouquetNode(id);
    if (!node || entries.empty())
        return removed;
    // A single pass splits the entries into removed and kept. For a, b, c, d, removing b and d
    // gives rows 1 and 3, removed (1,b) and (3,d), and kept a, c.
    const QSet<EntryId> wanted(entries.begin(), entries.end());
    QList<int> rows;
    for (size_t i = 0; i < node->entries.size(); ++i) {
        if (wanted.contains(node->entries[i].id))
            rows.append(static_cast<int>(i));
    }
    // Ids not in the bouquet are ignored; if none match, nothing is announced.
    if (rows.isEmpty())
        return removed;
    emit entriesAboutToBeRemoved(id, rows);
    removed.entries.reserve(static_cast<size_t>(rows.size()));
    std::vector<BouquetEntry> kept;
    kept.reserve(node->entries.size() - static_cast<size_t>(rows.size()));
    qsizetype next = 0;
    for (size_t i = 0; i < node->entries.size(); ++i) {
        if (next < rows.size() && rows.at(next) == static_cast<int>(i)) {
            removed.entries.emplace_back(static_cast<int>(i), std::move(node->entries[i]));
            ++next;
        } else {
            kept.push_back(std::move(node->entries[i]));
        }
    }
    node->entries = std::move(kept);
    emit entriesRemoved(id, rows);
    return removed;
}

void FileSet::restoreEntries(const RemovedEntries &removed)
{
    BouquetNode *node = bouquetNode(removed.bouquet);
    if (!node || removed.entries.empty())
        return;
    // The stored positions are ascending and fit mergeEntries: into a, c, (1,b) gives a, b, c and
    // then (3,d) gives a, b, c, d.
    mergeEntries(removed.bouquet, *node, removed.entries);
}

std::vector<EntryId> FileSet::insertEntriesAt(BouquetId id, std::vector<std::pair<int, BouquetEntry>> entries)
{
    std::vector<EntryId> ids;
    BouquetNode *node = bouquetNode(id);
    if (!node || entries.empty())
        return ids;
    ids.reserve(entries.size());
    for (auto &[position, entry] : entries) {
        // Ids are given the same way takeIn gives them, so the ids returned match those stored.
        if (entry.id.value == 0)
            entry.id = EntryId {++m_lastEntryId};
        ids.push_back(entry.id);
    }
    mergeEntries(id, *node, entries);
    return ids;
}

void FileSet::mergeEntries(BouquetId id, BouquetNode &node, const std::vector<std::pair<int, BouquetEntry>> &entries)
{
    std::vector<BouquetEntry> merged;
    merged.reserve(node.entries.size() + entries.size());
    QList<int> rows;
    rows.reserve(static_cast<qsizetype>(entries.size()));
    size_t old = 0;
    for (const auto &[position, entry] : entries) {
        // Old entries are copied until the merged list reaches the target position. A position
        // beyond the end appends the entry: for old x, y and entries (0,a), (2,b), (9,c), the
        // result is a, x, b, y, c with rows 0, 2 and 4.
        while (static_cast<int>(merged.size()) < position && old < node.entries.size())
            merged.push_back(node.entries[old++]);
        rows.append(static_cast<int>(merged.size()));
        merged.push_back(entry);
    }
    while (old < node.entries.size())
        merged.push_back(node.entries[old++]);
    emit entriesAboutToBeInserted(id, rows);
    node.entries = std::move(merged);
    emit entriesInserted(id, rows);
}

// The move is worked out as a full order and passed to reorderEntries.
void FileSet::moveEntries(BouquetId id, const std::vector<EntryId> &entries, int position)
{
    const BouquetNode *node = bouquet(id);
    if (!node || entries.empty())
        return;
    const int size = static_cast<int>(node->entries.size());
    if (position < 0 || position > size)
        position = size;
    QHash<EntryId, int> rowOf;
    rowOf.reserve(size);
    for (int i = 0; i < size; ++i)
        rowOf.insert(node->entries[static_cast<size_t>(i)].id, i);
    std::vector<int> moving;
    std::vector<bool> isMoving(static_cast<size_t>(size), false);
    for (const EntryId entry : entries) {
        const auto row = rowOf.constFind(entry);
        // Unknown ids and ids given twice are skipped.
        if (row == rowOf.cend() || isMoving[static_cast<size_t>(*row)])
            continue;
        moving.push_back(*row);
        isMoving[static_cast<size_t>(*row)] = true;
    }
    // Moved entries keep their present relative order, not the order given.
    std::sort(moving.begin(), moving.end());
    std::vector<int> order;
    order.reserve(static_cast<size_t>(size));
    // The entries before `position` that stay come first, then the moved block, then the rest. For
    // a, b, c, d, e, moving d and b to 1 gives order [0, 1, 3, 2, 4], that is a, b, d, c, e.
    for (int i = 0; i < position; ++i) {
        if (!isMoving[static_cast<size_t>(i)])
            order.push_back(i);
    }
    order.insert(order.end(), moving.begin(), moving.end());
    for (int i = position; i < size; ++i) {
        if (!isMoving[static_cast<size_t>(i)])
            order.push_back(i);
    }
    reorderEntries(id, order);
}

void FileSet::reorderEntries(BouquetId id, const std::vector<int> &order)
{
    BouquetNode *node = bouquetNode(id);
    // A mismatched order size changes nothing.
    if (!node || order.size() != node->entries.size())
        return;
    bool same = true;
    for (size_t i = 0; i < order.size() && same; ++i)
        same = order[i] == static_cast<int>(i);
    // An identity order, as when nothing moved, sends no signal.
    if (same)
        return;
    emit entriesAboutToBeReordered(id);
    std::vector<BouquetEntry> sorted;
    sorted.reserve(order.size());
    // Entries are moved out of the old vector by index, so `order` must name each old position
    // once.
    for (const int old : order)
        sorted.push_back(std::move(node->entries[static_cast<size_t>(old)]));
    node->entries = std::move(sorted);
    emit entriesReordered(id, order);
}

bool FileSet::changeEntry(BouquetId id, const BouquetEntry &entry)
{
    BouquetNode *node = bouquetNode(id);
    // The entry is found by its id, and the whole entry is replaced, not just some fields.
    const int row = entryPosition(id, entry.id);
    if (!node || row < 0)
        return false;
    node->entries[static_cast<size_t>(row)] = entry;
    emit entriesChanged(id, {row});
    return true;
}

std::vector<BouquetEntry> FileSet::changeEntries(BouquetId id, const std::vector<BouquetEntry> &entries)
{
    QList<int> rows;
    std::vector<BouquetEntry> before = replaceEntries(id, entries, rows);
    // No signal when no id matched.
    if (!rows.isEmpty())
        emit entriesChanged(id, rows);
    return before;
}

std::vector<BouquetEntry> FileSet::replaceEntries(
    BouquetId id, const std::vector<BouquetEntry> &entries, QList<int> &rows)
{
    std::vector<BouquetEntry> before;
    BouquetNode *node = bouquetNode(id);
    if (!node || entries.empty())
        return before;
    QHash<EntryId, int> rowOf;
    rowOf.reserve(static_cast<qsizetype>(node->entries.size()));
    for (size_t i = 0; i < node->entries.size(); ++i)
        rowOf.insert(node->entries[i].id, static_cast<int>(i));
    before.reserve(entries.size());
    for (const BouquetEntry &entry : entries) {
        // Rows and old values are appended in the order entries are given, so `rows` need not be
        // ascending.
        const auto found = rowOf.constFind(entry.id);
        if (found == rowOf.cend())
            continue;
        BouquetEntry &target = node->entries[static_cast<size_t>(*found)];
        before.push_back(target);
        target = entry;
        rows.append(*found);
    }
    return before;
}

int FileSet::entryPosition(BouquetId id, EntryId entry) const
{
    const BouquetNode *node = bouquet(id);
    if (!node)
        return -1;
    // A linear scan by entry id.
    for (size_t i = 0; i < node->entries.size(); ++i) {
        if (node->entries[i].id == entry)
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace kestrow
