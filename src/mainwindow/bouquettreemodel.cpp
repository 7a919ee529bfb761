/*
 * Mirrors the set's bouquet tree as a three-level Qt item model: sections at the top, bouquets
 * under them, and under each bouquet the captions of its sub-bouquet entries. reset builds a copy
 * of sections and heap-held bouquet nodes from the set's tree. The slots wired in the constructor
 * then patch that copy row by row, with the matching begin/end calls, when the set reports an
 * added, removed, moved, renamed, relocked or sorted bouquet, or changed entries. An index's
 * internal id tells its level apart: 0 for a section, section row + 1 for a bouquet, and a bouquet
 * node's address for a sub-bouquet. Renames and drags leave the model through renameRequested and
 * a drag payload.
 */
#include "mainwindow/bouquettreemodel.h"

#include "core/fileset.h"
#include "core/reference.h"
#include "mainwindow/dragpayload.h"
#include "mainwindow/listcolours.h"

#include <QHash>

#include <algorithm>

namespace kestrow {

namespace {

// Section nodes carry id 0 and bouquet nodes their section's row + 1; a
// sub-bouquet node carries the address of its bouquet's node, which is
// never that small.
constexpr quintptr SectionId = 0;
// Ids from 1 up to this value mark bouquet nodes, so section rows up to 254 can be encoded as row
// + 1; any larger id is read as a Node address by isSubBouquet.
constexpr quintptr LastBouquetId = 255;

} // namespace

BouquetTreeModel::BouquetTreeModel(FileSet &set, QObject *parent)
    : QAbstractItemModel(parent)
    , m_set(set)
{
    // A refilled tree throws the whole copy away, while each finer signal below patches one
    // section or one bouquet in place.
    connect(&set, &FileSet::treeChanged, this, &BouquetTreeModel::reset);
    connect(&set, &FileSet::bouquetAdded, this, &BouquetTreeModel::bouquetAdded);
    connect(&set, &FileSet::bouquetRemoved, this, &BouquetTreeModel::bouquetRemoved);
    connect(&set, &FileSet::bouquetMoved, this, &BouquetTreeModel::bouquetMoved);
    connect(&set, &FileSet::bouquetRenamed, this, &BouquetTreeModel::bouquetRenamed);
    connect(&set, &FileSet::bouquetLockChanged, this, &BouquetTreeModel::bouquetLockChanged);
    // A whole section reordered at once is handled as a layout change by bouquetsSorted, not as
    // single row moves.
    connect(&set, &FileSet::bouquetsMoved, this, &BouquetTreeModel::bouquetsSorted);
    // Sub-bouquet entries are nodes of the tree.
    connect(&set, &FileSet::entriesInserted, this, &BouquetTreeModel::entriesChanged);
    connect(&set, &FileSet::entriesRemoved, this, &BouquetTreeModel::entriesChanged);
    connect(&set, &FileSet::entriesReordered, this, &BouquetTreeModel::entriesChanged);
    connect(&set, &FileSet::entriesChanged, this, &BouquetTreeModel::entriesChanged);
    // Builds the first copy before any view asks for rows.
    reset();
}

// Keeps entry order: a sub-bouquet node's row counts these entries, and subBouquetFile and
// subBouquetIndex walk the entries the same way to map rows back to entries.
QStringList BouquetTreeModel::subBouquetsOf(const BouquetNode &node)
{
    QStringList captions;
    for (const BouquetEntry &entry : node.entries) {
        if (entry.kind == EntryKind::SubBouquet)
            captions.append(entry.name);
    }
    return captions;
}

// The node records its section's row so that parent() can find its way back from a sub-bouquet
// index, which holds only the node's address.
std::unique_ptr<BouquetTreeModel::Node> BouquetTreeModel::makeNode(const BouquetNode &node, int sectionRow)
{
    return std::make_unique<Node>(Node {node.caption, node.id, node.data.locked, sectionRow, subBouquetsOf(node)});
}

// Between beginResetModel and endResetModel every index the views hold becomes void, including
// sub-bouquet indexes that point into the nodes freed by clear().
void BouquetTreeModel::reset()
{
    beginResetModel();
    m_sections.clear();
    for (const BouquetSection &section : m_set.tree().sections()) {
        SectionNode copy {section.section, section.caption, {}};
        // The row this section is about to take, recorded in each of its bouquet nodes before the
        // section is pushed.
        const int row = static_cast<int>(m_sections.size());
        copy.children.reserve(static_cast<size_t>(section.children.size()));
        for (const BouquetNode &node : section.children)
            copy.children.push_back(makeNode(node, row));
        m_sections.push_back(std::move(copy));
    }
    endResetModel();
}

// Linear search; -1 when the copy has no such section, which every caller checks before indexing
// m_sections.
int BouquetTreeModel::sectionRow(Section section) const
{
    for (size_t row = 0; row < m_sections.size(); ++row) {
        if (m_sections[row].section == section)
            return static_cast<int>(row);
    }
    return -1;
}

// A negative section row, as sectionRow gives for a missing section, returns -1 without indexing.
int BouquetTreeModel::bouquetRow(int sectionRow, BouquetId bouquet) const
{
    if (sectionRow < 0)
        return -1;
    const auto &children = m_sections[static_cast<size_t>(sectionRow)].children;
    for (size_t row = 0; row < children.size(); ++row) {
        if (children[row]->bouquet == bouquet)
            return static_cast<int>(row);
    }
    return -1;
}

// Finds a node by address among its section's bouquets; the address stays fixed while bouquets
// move, but the row it returns follows them.
int BouquetTreeModel::rowOf(const Node *node) const
{
    const auto &children = m_sections[static_cast<size_t>(node->sectionRow)].children;
    for (size_t row = 0; row < children.size(); ++row) {
        if (children[row].get() == node)
            return static_cast<int>(row);
    }
    return -1;
}

// The new node is built from the set's bouquet at the same position, so the set must already hold
// it; a position outside the set's section, or an unknown section, is ignored.
void BouquetTreeModel::bouquetAdded(Section section, int position)
{
    const int row = sectionRow(section);
    const BouquetSection *owner = m_set.tree().section(section);
    if (row < 0 || !owner || position < 0 || position >= owner->children.size())
        return;
    auto &children = m_sections[static_cast<size_t>(row)].children;
    beginInsertRows(index(row, 0), position, position);
    children.insert(children.begin() + position, makeNode(owner->children.at(position), row));
    endInsertRows();
}

// Checked only against the copy, since the set no longer has the removed bouquet to look up.
void BouquetTreeModel::bouquetRemoved(Section section, int position)
{
    const int row = sectionRow(section);
    if (row < 0)
        return;
    auto &children = m_sections[static_cast<size_t>(row)].children;
    if (position < 0 || static_cast<size_t>(position) >= children.size())
        return;
    beginRemoveRows(index(row, 0), position, position);
    children.erase(children.begin() + position);
    endRemoveRows();
}

// For a downward move Qt wants the destination row after the moved one, hence to + 1: moving row 1
// to row 3 calls beginMoveRows with destination 4. If Qt refuses the move, the copy is left
// unchanged.
void BouquetTreeModel::bouquetMoved(Section section, int from, int to)
{
    const int row = sectionRow(section);
    if (row < 0)
        return;
    auto &children = m_sections[static_cast<size_t>(row)].children;
    const int count = static_cast<int>(children.size());
    if (from < 0 || to < 0 || from >= count || to >= count || from == to)
        return;
    const QModelIndex parent = index(row, 0);
    if (!beginMoveRows(parent, from, from, parent, to > from ? to + 1 : to))
        return;
    // Moving row 1 to row 3 in [a,b,c,d] rotates b past c and d, giving [a,c,d,b]; moving row 3 to
    // row 1 rotates d in front of b, giving [a,d,b,c].
    if (from < to)
        std::rotate(children.begin() + from, children.begin() + from + 1, children.begin() + to + 1);
    else
        std::rotate(children.begin() + to, children.begin() + from, children.begin() + from + 1);
    endMoveRows();
}

// Only the caption is copied from the set and the one index repainted; the node keeps its place
// and its sub-bouquets.
void BouquetTreeModel::bouquetRenamed(BouquetId bouquet)
{
    const int section = sectionRow(bouquet.section);
    const int row = bouquetRow(section, bouquet);
    const BouquetNode *node = m_set.bouquet(bouquet);
    if (row < 0 || !node)
        return;
    m_sections[static_cast<size_t>(section)].children[static_cast<size_t>(row)]->caption = node->caption;
    const QModelIndex changed = index(row, 0, index(section, 0));
    emit dataChanged(changed, changed);
}

// The background in data() depends on this flag, so the repaint shows or drops the lock colour.
void BouquetTreeModel::bouquetLockChanged(BouquetId bouquet)
{
    const int section = sectionRow(bouquet.section);
    const int row = bouquetRow(section, bouquet);
    const BouquetNode *node = m_set.bouquet(bouquet);
    if (row < 0 || !node)
        return;
    m_sections[static_cast<size_t>(section)].children[static_cast<size_t>(row)]->locked = node->data.locked;
    const QModelIndex changed = index(row, 0, index(section, 0));
    emit dataChanged(changed, changed);
}

// Reorders the section's nodes to match the set's new order without a reset, so views keep
// selection and editors. Walking the set's order, each id is looked up to find its old row, the
// node is moved into sorted, and newRow[old] records where it landed. Ids the copy does not know,
// or an id met again whose slot is already emptied, are skipped.
void BouquetTreeModel::bouquetsSorted(Section section)
{
    const int row = sectionRow(section);
    const BouquetSection *owner = m_set.tree().section(section);
    if (row < 0 || !owner)
        return;
    const QModelIndex parent = index(row, 0);
    emit layoutAboutToBeChanged({QPersistentModelIndex(parent)}, QAbstractItemModel::VerticalSortHint);
    auto &children = m_sections[static_cast<size_t>(row)].children;
    std::vector<std::unique_ptr<Node>> sorted;
    sorted.reserve(children.size());
    std::vector<int> newRow(children.size(), -1);
    QHash<BouquetId, int> oldRow;
    for (size_t i = 0; i < children.size(); ++i)
        oldRow.insert(children[i]->bouquet, static_cast<int>(i));
    for (const BouquetNode &node : owner->children) {
        const int old = oldRow.value(node.id, -1);
        if (old < 0 || !children[static_cast<size_t>(old)])
            continue;
        newRow[static_cast<size_t>(old)] = static_cast<int>(sorted.size());
        sorted.push_back(std::move(children[static_cast<size_t>(old)]));
    }
    // Only persistent indexes of bouquets in this section get new rows; sections, bouquets of
    // other sections and sub-bouquet indexes, which hold unchanged node addresses, keep theirs.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    for (const QModelIndex &old : before) {
        const bool moves = isBouquet(old) && old.internalId() == static_cast<quintptr>(row) + 1;
        after.append(moves ? createIndex(newRow[static_cast<size_t>(old.row())], 0, old.internalId()) : old);
    }
    // The remap was built from the old rows stored in the persistent indexes, so the sorted vector
    // can replace the old one before the indexes are changed.
    children = std::move(sorted);
    changePersistentIndexList(before, after);
    emit layoutChanged({QPersistentModelIndex(parent)}, QAbstractItemModel::VerticalSortHint);
}

// Equal caption lists change nothing, and an equal count repaints the rows in place. Any change in
// count removes every old row and then inserts every new one rather than working out which entries
// moved: two captions becoming three removes rows 0–1 and inserts rows 0–2.
void BouquetTreeModel::entriesChanged(BouquetId bouquet)
{
    const int section = sectionRow(bouquet.section);
    const int row = bouquetRow(section, bouquet);
    const BouquetNode *source = m_set.bouquet(bouquet);
    if (row < 0 || !source)
        return;
    Node &node = *m_sections[static_cast<size_t>(section)].children[static_cast<size_t>(row)];
    QStringList fresh = subBouquetsOf(*source);
    if (fresh == node.subBouquets)
        return;
    const QModelIndex parent = index(row, 0, index(section, 0));
    if (fresh.size() == node.subBouquets.size()) {
        node.subBouquets = std::move(fresh);
        emit dataChanged(index(0, 0, parent), index(static_cast<int>(node.subBouquets.size()) - 1, 0, parent));
        return;
    }
    if (!node.subBouquets.isEmpty()) {
        beginRemoveRows(parent, 0, static_cast<int>(node.subBouquets.size()) - 1);
        node.subBouquets.clear();
        endRemoveRows();
    }
    if (!fresh.isEmpty()) {
        beginInsertRows(parent, 0, static_cast<int>(fresh.size()) - 1);
        node.subBouquets = std::move(fresh);
        endInsertRows();
    }
}

// Column 0 only. Top-level rows are sections with id 0, rows under a bouquet carry the bouquet
// node's address, and rows under a section carry section row + 1, so row 4 under section 1 gets id
// 2. Rows out of range give an invalid index.
QModelIndex BouquetTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0 || row < 0)
        return {};
    if (!parent.isValid())
        return static_cast<size_t>(row) < m_sections.size() ? createIndex(row, 0, SectionId) : QModelIndex();
    if (isBouquet(parent)) {
        const Node *node = bouquetNode(parent);
        if (!node || row >= node->subBouquets.size())
            return {};
        return createIndex(row, 0, node);
    }
    if (!isSection(parent) || static_cast<size_t>(parent.row()) >= m_sections.size())
        return {};
    if (static_cast<size_t>(row) >= m_sections[static_cast<size_t>(parent.row())].children.size())
        return {};
    return createIndex(row, 0, static_cast<quintptr>(parent.row()) + 1);
}

// A bouquet's parent is the section whose row is its id - 1. A sub-bouquet's parent is rebuilt
// from its node's current row in its section, and is invalid if the node is no longer in that
// list.
QModelIndex BouquetTreeModel::parent(const QModelIndex &child) const
{
    if (!child.isValid() || isSection(child))
        return {};
    if (isSubBouquet(child)) {
        const auto *node = static_cast<const Node *>(child.constInternalPointer());
        const int row = rowOf(node);
        return row >= 0 ? createIndex(row, 0, static_cast<quintptr>(node->sectionRow) + 1) : QModelIndex();
    }
    return createIndex(static_cast<int>(child.internalId() - 1), 0, SectionId);
}

// Sub-bouquet nodes fall through to 0, so the tree never goes deeper than three levels.
int BouquetTreeModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return static_cast<int>(m_sections.size());
    if (isSection(parent) && static_cast<size_t>(parent.row()) < m_sections.size())
        return static_cast<int>(m_sections[static_cast<size_t>(parent.row())].children.size());
    if (isBouquet(parent)) {
        const Node *node = bouquetNode(parent);
        return node ? static_cast<int>(node->subBouquets.size()) : 0;
    }
    return 0;
}

// Both kinds lead to the same Node: a sub-bouquet index carries it as its pointer, while a bouquet
// index is looked up by section and row with range checks.
const BouquetTreeModel::Node *BouquetTreeModel::bouquetNode(const QModelIndex &index) const
{
    if (isSubBouquet(index))
        return static_cast<const Node *>(index.constInternalPointer());
    if (!isBouquet(index))
        return nullptr;
    const size_t section = index.internalId() - 1;
    if (section >= m_sections.size() || static_cast<size_t>(index.row()) >= m_sections[section].children.size())
        return nullptr;
    return m_sections[section].children[static_cast<size_t>(index.row())].get();
}

int BouquetTreeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

// Sections give only a display caption, run through the translator when one is set. Sub-bouquet
// rows give their caption in the described colour. Bouquets give their caption for display and
// editing, and a background only when locked, coloured by the set's blacklist mode.
QVariant BouquetTreeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (isSection(index)) {
        if (static_cast<size_t>(index.row()) >= m_sections.size())
            return {};
        if (role != Qt::DisplayRole)
            return {};
        const QString &caption = m_sections[static_cast<size_t>(index.row())].caption;
        return m_translate ? m_translate(caption) : caption;
    }
    if (isSubBouquet(index)) {
        const Node *owner = bouquetNode(index);
        if (!owner || index.row() >= owner->subBouquets.size())
            return {};
        switch (role) {
        case Qt::DisplayRole: return owner->subBouquets.at(index.row());
        case Qt::ForegroundRole: return ListColours::described();
        default: return {};
        }
    }
    const Node *found = bouquetNode(index);
    if (!found)
        return {};
    const Node &node = *found;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return node.caption;
    case Qt::BackgroundRole:
        return node.locked ? QVariant(ListColours::locked(m_set.info().blacklistMode)) : QVariant();
    default: return {};
    }
}

// Repaints every section row so that data() runs the translator anew; nothing below the sections
// depends on it.
void BouquetTreeModel::retranslate()
{
    if (!m_sections.empty())
        emit dataChanged(index(0, 0), index(static_cast<int>(m_sections.size()) - 1, 0));
}

// Sections and sub-bouquets are selectable, but they are neither renamed nor dragged.
Qt::ItemFlags BouquetTreeModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Only bouquets are renamed in place and dragged.
    if (isBouquet(index))
        flags |= Qt::ItemIsEditable | Qt::ItemIsDragEnabled;
    return flags;
}

QStringList BouquetTreeModel::mimeTypes() const
{
    return {DragPayload::mimeType()};
}

// The indexes are not put into the payload, which records only that the drag came from the tree.
QMimeData *BouquetTreeModel::mimeData(const QModelIndexList &) const
{
    return DragPayload::make(DragSource::Bouquets);
}

// The model changes nothing itself: it reports success once the request is emitted, and the
// caption in the copy changes only when the set signals bouquetRenamed.
bool BouquetTreeModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !isBouquet(index))
        return false;
    emit renameRequested(bouquetId(index), value.toString());
    return true;
}

// Together with isSubBouquet and isSection, this splits valid indexes by internal id into 0, 1 to
// LastBouquetId, and anything above it.
bool BouquetTreeModel::isBouquet(const QModelIndex &index)
{
    return index.isValid() && index.internalId() != SectionId && index.internalId() <= LastBouquetId;
}

bool BouquetTreeModel::isSubBouquet(const QModelIndex &index)
{
    return index.isValid() && index.internalId() > LastBouquetId;
}

bool BouquetTreeModel::isSection(const QModelIndex &index)
{
    return index.isValid() && index.internalId() == SectionId;
}

// A section's own row, a bouquet's id - 1, or a sub-bouquet node's stored section row selects the
// section.
std::optional<Section> BouquetTreeModel::sectionOf(const QModelIndex &index) const
{
    if (!index.isValid())
        return std::nullopt;
    size_t row = static_cast<size_t>(index.row());
    if (isBouquet(index))
        row = index.internalId() - 1;
    else if (isSubBouquet(index))
        row = static_cast<size_t>(bouquetNode(index)->sectionRow);
    if (row >= m_sections.size())
        return std::nullopt;
    return m_sections[row].section;
}

BouquetId BouquetTreeModel::bouquetId(const QModelIndex &index) const
{
    if (!isBouquet(index))
        return {};
    const Node *node = bouquetNode(index);
    return node ? node->bouquet : BouquetId();
}

QModelIndex BouquetTreeModel::sectionIndex(Section section) const
{
    for (size_t row = 0; row < m_sections.size(); ++row) {
        if (m_sections[row].section == section)
            return index(static_cast<int>(row), 0);
    }
    return {};
}

// Goes through the section's current row and the bouquet's current row, so the result stays right
// after bouquets move.
QModelIndex BouquetTreeModel::bouquetIndex(BouquetId bouquet) const
{
    const QModelIndex parent = sectionIndex(bouquet.section);
    const int row = parent.isValid() ? bouquetRow(parent.row(), bouquet) : -1;
    return row >= 0 ? index(row, 0, parent) : QModelIndex();
}

// Counts only sub-bouquet entries until the count reaches the node's row; that entry's kept text
// gives the linked file name, read as UTF-8.
QString BouquetTreeModel::subBouquetFile(const QModelIndex &index) const
{
    if (!isSubBouquet(index))
        return {};
    const Node *owner = bouquetNode(index);
    const BouquetNode *node = owner ? m_set.bouquet(owner->bouquet) : nullptr;
    if (!node)
        return {};
    // The node's row counts the bouquet's sub-bouquet entries in their order.
    int row = 0;
    for (const BouquetEntry &entry : node->entries) {
        if (entry.kind == EntryKind::SubBouquet && row++ == index.row())
            return QString::fromUtf8(linkedFileName(entry.keptText()));
    }
    return {};
}

// The reverse mapping: the row is the number of sub-bouquet entries before the one with this id,
// while entries of other kinds are not counted.
QModelIndex BouquetTreeModel::subBouquetIndex(BouquetId bouquet, EntryId entry) const
{
    const BouquetNode *node = m_set.bouquet(bouquet);
    const QModelIndex parent = bouquetIndex(bouquet);
    if (!node || !parent.isValid())
        return {};
    int row = 0;
    for (const BouquetEntry &each : node->entries) {
        if (each.kind != EntryKind::SubBouquet)
            continue;
        if (each.id == entry)
            return index(row, 0, parent);
        ++row;
    }
    return {};
}

} // namespace kestrow
