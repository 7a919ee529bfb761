#pragma once

#include "core/bouquetid.h"
#include "core/entryid.h"

#include <QAbstractItemModel>
#include <QList>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace kestrow {

class FileSet;
struct BouquetNode;

// The bouquet tree of the set: sections with their bouquets, and under a
// bouquet the sub-bouquets its entries point to. It keeps a copy of the
// tree's shape and follows the document's bouquet and entry events with row
// inserts, removals and moves, so the view keeps its selection and open
// editors; only a refilled set resets it. Renaming in place hands the new
// caption to the rename command.
class BouquetTreeModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    explicit BouquetTreeModel(FileSet &set, QObject *parent = nullptr);

    // Shows the sections' captions ("TV User Bouquets") in the user's language.
    void setTranslator(std::function<QString(const QString &)> translate) { m_translate = std::move(translate); }
    // The sections' captions shown anew, after the language changed.
    void retranslate();

    [[nodiscard]] QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    [[nodiscard]] QModelIndex parent(const QModelIndex &child) const override;
    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex &index) const override;
    // A caption typed in place is handed on as a request to rename.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    // A bouquet is dragged onto another; the drag names the tree, the bouquet is its current node.
    [[nodiscard]] QStringList mimeTypes() const override;
    [[nodiscard]] QMimeData *mimeData(const QModelIndexList &indexes) const override;

    [[nodiscard]] static bool isBouquet(const QModelIndex &index);
    [[nodiscard]] static bool isSection(const QModelIndex &index);
    // A sub-bouquet shown under the bouquet that points to it; it is not edited here.
    [[nodiscard]] static bool isSubBouquet(const QModelIndex &index);
    // The section of a section node or of a bouquet; nothing for none.
    [[nodiscard]] std::optional<Section> sectionOf(const QModelIndex &index) const;
    // The bouquet of a bouquet node; an id of no bouquet for other nodes.
    [[nodiscard]] BouquetId bouquetId(const QModelIndex &index) const;
    [[nodiscard]] QModelIndex bouquetIndex(BouquetId bouquet) const;
    // The file a sub-bouquet node stands for; empty for other nodes.
    [[nodiscard]] QString subBouquetFile(const QModelIndex &index) const;
    // The node of the sub-bouquet a bouquet's entry points to, or an invalid index.
    [[nodiscard]] QModelIndex subBouquetIndex(BouquetId bouquet, EntryId entry) const;
    [[nodiscard]] QModelIndex sectionIndex(Section section) const;

signals:
    void renameRequested(kestrow::BouquetId bouquet, const QString &caption);

private:
    struct Node
    {
        QString caption;
        BouquetId bouquet;
        bool locked = false;
        int sectionRow = 0;
        // Captions of the sub-bouquets the bouquet's entries point to, in entry order.
        QStringList subBouquets;
    };
    struct SectionNode
    {
        Section section = Section::Tv;
        QString caption;
        // Owned one by one: a sub-bouquet's index points to its bouquet's node,
        // which must stay put while bouquets move.
        std::vector<std::unique_ptr<Node>> children;
    };

    void reset();
    void bouquetAdded(Section section, int position);
    void bouquetRemoved(Section section, int position);
    void bouquetMoved(Section section, int from, int to);
    void bouquetRenamed(BouquetId bouquet);
    void bouquetLockChanged(BouquetId bouquet);
    void bouquetsSorted(Section section);
    // The sub-bouquets of a bouquet whose entries changed.
    void entriesChanged(BouquetId bouquet);

    [[nodiscard]] static std::unique_ptr<Node> makeNode(const BouquetNode &node, int sectionRow);
    [[nodiscard]] static QStringList subBouquetsOf(const BouquetNode &node);
    [[nodiscard]] int sectionRow(Section section) const;
    // The row of a bouquet in the copy, or -1.
    [[nodiscard]] int bouquetRow(int sectionRow, BouquetId bouquet) const;
    [[nodiscard]] int rowOf(const Node *node) const;
    // The bouquet of a bouquet node, or the one a sub-bouquet node hangs under.
    [[nodiscard]] const Node *bouquetNode(const QModelIndex &index) const;

    FileSet &m_set;
    std::vector<SectionNode> m_sections;
    std::function<QString(const QString &)> m_translate;
};

} // namespace kestrow
