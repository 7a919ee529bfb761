#pragma once

#include <QAbstractItemModel>
#include <QList>
#include <QStringList>

namespace kestrow {

class FileSet;

// The bouquet tree of the set: sections with their bouquets. It keeps a
// copy of the tree's shape taken at each change signal, so the view never
// sees the tree half-built while a command fills it. Renaming in place
// hands the new caption to the rename command.
class BouquetTreeModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    explicit BouquetTreeModel(FileSet &set, QObject *parent = nullptr);

    // Takes the tree of the set again.
    void rebuild();

    [[nodiscard]] QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    [[nodiscard]] QModelIndex parent(const QModelIndex &child) const override;
    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    [[nodiscard]] static bool isBouquet(const QModelIndex &index);
    [[nodiscard]] static bool isSection(const QModelIndex &index);
    // A sub-bouquet shown under the bouquet that points to it; it is not edited here.
    [[nodiscard]] static bool isSubBouquet(const QModelIndex &index);
    // Section letter of a section node or of a bouquet's section; 0 for none.
    [[nodiscard]] char sectionLetter(const QModelIndex &index) const;
    [[nodiscard]] qint32 setNr(const QModelIndex &index) const;
    [[nodiscard]] QModelIndex bouquetIndex(char section, qint32 setNr) const;
    [[nodiscard]] QModelIndex sectionIndex(char section) const;

private:
    struct Node
    {
        QString caption;
        qint32 setNr = 0;
        bool locked = false;
        // Captions of the sub-bouquets the bouquet's entries point to, in entry order.
        QStringList subBouquets;
    };
    struct Section
    {
        char letter = 0;
        QString caption;
        QList<Node> children;
    };

    [[nodiscard]] QList<Section> snapshot() const;
    // The section row and bouquet row of a bouquet node or of a sub-bouquet's bouquet.
    [[nodiscard]] const Node *bouquetNode(const QModelIndex &index) const;
    [[nodiscard]] static bool sameShape(const QList<Section> &a, const QList<Section> &b);

    FileSet &m_set;
    QList<Section> m_sections;
    bool m_inSetData = false;
    bool m_rebuildQueued = false;
};

} // namespace kestrow
