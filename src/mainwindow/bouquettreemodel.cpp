#include "mainwindow/bouquettreemodel.h"

#include "core/bouquetcommands.h"
#include "core/fileset.h"
#include "mainwindow/listcolours.h"

namespace kestrow {

namespace {

// Section nodes carry id 0; bouquet nodes carry their section's row + 1;
// sub-bouquet nodes carry a flag, their section's row and their bouquet's row.
constexpr quintptr SectionId = 0;
constexpr quintptr SubBouquetFlag = quintptr(1) << 30;
constexpr int SectionShift = 24;
constexpr quintptr BouquetRowMask = (quintptr(1) << SectionShift) - 1;

quintptr subBouquetId(int sectionRow, int bouquetRow)
{
    return SubBouquetFlag | (static_cast<quintptr>(sectionRow) << SectionShift) | static_cast<quintptr>(bouquetRow);
}

int sectionRowOf(quintptr id)
{
    return (id & SubBouquetFlag) ? static_cast<int>((id & ~SubBouquetFlag) >> SectionShift) : static_cast<int>(id - 1);
}

} // namespace

BouquetTreeModel::BouquetTreeModel(FileSet &set, QObject *parent)
    : QAbstractItemModel(parent)
    , m_set(set)
{
    connect(&set, &FileSet::treeChanged, this, &BouquetTreeModel::rebuild);
    connect(&set, &FileSet::bouquetAdded, this, &BouquetTreeModel::rebuild);
    connect(&set, &FileSet::bouquetRenamed, this, &BouquetTreeModel::rebuild);
    connect(&set, &FileSet::bouquetRemoved, this, &BouquetTreeModel::rebuild);
    connect(&set, &FileSet::bouquetMoved, this, &BouquetTreeModel::rebuild);
    connect(&set, &FileSet::bouquetsMoved, this, &BouquetTreeModel::rebuild);
    // Sub-bouquet entries are nodes of the tree.
    connect(&set, &FileSet::entriesInserted, this, &BouquetTreeModel::rebuild);
    connect(&set, &FileSet::entriesRemoved, this, &BouquetTreeModel::rebuild);
    connect(&set, &FileSet::entriesReordered, this, &BouquetTreeModel::rebuild);
    connect(&set, &FileSet::entriesChanged, this, &BouquetTreeModel::rebuild);
    m_sections = snapshot();
}

QList<BouquetTreeModel::Section> BouquetTreeModel::snapshot() const
{
    QList<Section> sections;
    for (const BouquetSection &section : m_set.tree().sections()) {
        Section copy {section.letter, section.caption, {}};
        copy.children.reserve(section.children.size());
        for (const BouquetNode &node : section.children) {
            Node child {node.caption, node.data.SetNr, node.data.Locked, {}};
            for (const BouquetEntry &entry : node.entries) {
                if (entry.T == 'b')
                    child.subBouquets.append(entry.Name);
            }
            copy.children.append(child);
        }
        sections.append(copy);
    }
    return sections;
}

bool BouquetTreeModel::sameShape(const QList<Section> &a, const QList<Section> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a.at(i).letter != b.at(i).letter || a.at(i).children.size() != b.at(i).children.size())
            return false;
        for (qsizetype j = 0; j < a.at(i).children.size(); ++j) {
            if (a.at(i).children.at(j).setNr != b.at(i).children.at(j).setNr
                || a.at(i).children.at(j).subBouquets.size() != b.at(i).children.at(j).subBouquets.size())
                return false;
        }
    }
    return true;
}

void BouquetTreeModel::rebuild()
{
    m_rebuildQueued = false;
    QList<Section> fresh = snapshot();
    if (sameShape(fresh, m_sections)) {
        // Captions or locks only: the view keeps its selection and editors.
        m_sections = std::move(fresh);
        for (int row = 0; row < m_sections.size(); ++row) {
            const QModelIndex section = index(row, 0);
            emit dataChanged(section, section);
            const QList<Node> &children = m_sections.at(row).children;
            if (!children.isEmpty())
                emit dataChanged(index(0, 0, section), index(static_cast<int>(children.size()) - 1, 0, section));
            for (int child = 0; child < children.size(); ++child) {
                if (children.at(child).subBouquets.isEmpty())
                    continue;
                const QModelIndex bouquet = index(child, 0, section);
                emit dataChanged(index(0, 0, bouquet),
                    index(static_cast<int>(children.at(child).subBouquets.size()) - 1, 0, bouquet));
            }
        }
        return;
    }
    if (m_inSetData) {
        // A rename moved a bouquet; the editor that sent it is still closing.
        if (!m_rebuildQueued) {
            m_rebuildQueued = true;
            QMetaObject::invokeMethod(this, &BouquetTreeModel::rebuild, Qt::QueuedConnection);
        }
        return;
    }
    beginResetModel();
    m_sections = std::move(fresh);
    endResetModel();
}

QModelIndex BouquetTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0 || row < 0)
        return {};
    if (!parent.isValid())
        return row < m_sections.size() ? createIndex(row, 0, SectionId) : QModelIndex();
    if (isBouquet(parent)) {
        const Node *node = bouquetNode(parent);
        if (!node || row >= node->subBouquets.size())
            return {};
        return createIndex(row, 0, subBouquetId(sectionRowOf(parent.internalId()), parent.row()));
    }
    if (parent.internalId() != SectionId || parent.row() >= m_sections.size())
        return {};
    if (row >= m_sections.at(parent.row()).children.size())
        return {};
    return createIndex(row, 0, static_cast<quintptr>(parent.row()) + 1);
}

QModelIndex BouquetTreeModel::parent(const QModelIndex &child) const
{
    if (!child.isValid() || child.internalId() == SectionId)
        return {};
    if (isSubBouquet(child)) {
        const int sectionRow = sectionRowOf(child.internalId());
        return createIndex(
            static_cast<int>(child.internalId() & BouquetRowMask), 0, static_cast<quintptr>(sectionRow) + 1);
    }
    return createIndex(static_cast<int>(child.internalId() - 1), 0, SectionId);
}

int BouquetTreeModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return static_cast<int>(m_sections.size());
    if (parent.internalId() == SectionId && parent.row() < m_sections.size())
        return static_cast<int>(m_sections.at(parent.row()).children.size());
    if (isBouquet(parent)) {
        const Node *node = bouquetNode(parent);
        return node ? static_cast<int>(node->subBouquets.size()) : 0;
    }
    return 0;
}

const BouquetTreeModel::Node *BouquetTreeModel::bouquetNode(const QModelIndex &index) const
{
    if (!index.isValid() || isSection(index))
        return nullptr;
    const int section = sectionRowOf(index.internalId());
    const int row = isSubBouquet(index) ? static_cast<int>(index.internalId() & BouquetRowMask) : index.row();
    if (section < 0 || section >= m_sections.size() || row >= m_sections.at(section).children.size())
        return nullptr;
    return &m_sections.at(section).children.at(row);
}

int BouquetTreeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant BouquetTreeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (isSection(index)) {
        if (index.row() >= m_sections.size())
            return {};
        return role == Qt::DisplayRole ? QVariant(m_sections.at(index.row()).caption) : QVariant();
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
    case Qt::BackgroundRole: return node.locked ? QVariant(ListColours::locked(m_set.BlacklistMode)) : QVariant();
    default: return {};
    }
}

Qt::ItemFlags BouquetTreeModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Only bouquets are renamed in place.
    if (isBouquet(index))
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool BouquetTreeModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !isBouquet(index))
        return false;
    const char section = sectionLetter(index);
    const qint32 number = setNr(index);
    m_inSetData = true;
    BouquetCommands::renameBouquet(m_set, section, number, value.toString());
    m_inSetData = false;
    return true;
}

bool BouquetTreeModel::isBouquet(const QModelIndex &index)
{
    return index.isValid() && index.internalId() != SectionId && !(index.internalId() & SubBouquetFlag);
}

bool BouquetTreeModel::isSubBouquet(const QModelIndex &index)
{
    return index.isValid() && (index.internalId() & SubBouquetFlag);
}

bool BouquetTreeModel::isSection(const QModelIndex &index)
{
    return index.isValid() && index.internalId() == SectionId;
}

char BouquetTreeModel::sectionLetter(const QModelIndex &index) const
{
    if (!index.isValid())
        return 0;
    const int row = isSection(index) ? index.row() : sectionRowOf(index.internalId());
    return row >= 0 && row < m_sections.size() ? m_sections.at(row).letter : char(0);
}

qint32 BouquetTreeModel::setNr(const QModelIndex &index) const
{
    if (!isBouquet(index))
        return 0;
    const Node *node = bouquetNode(index);
    return node ? node->setNr : 0;
}

QModelIndex BouquetTreeModel::sectionIndex(char section) const
{
    for (int row = 0; row < m_sections.size(); ++row) {
        if (m_sections.at(row).letter == section)
            return index(row, 0);
    }
    return {};
}

QModelIndex BouquetTreeModel::bouquetIndex(char section, qint32 number) const
{
    const QModelIndex parent = sectionIndex(section);
    if (!parent.isValid())
        return {};
    const QList<Node> &children = m_sections.at(parent.row()).children;
    for (int row = 0; row < children.size(); ++row) {
        if (children.at(row).setNr == number)
            return index(row, 0, parent);
    }
    return {};
}

} // namespace kestrow
