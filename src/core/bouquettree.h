#pragma once

#include "core/bouquetentry.h"
#include "core/bouquetid.h"
#include "core/bouquetnodedata.h"
#include "core/section.h"

#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace kestrow {

// What an Enigma 2 index file said about a bouquet, kept so that a save
// gives the receiver the same lines: the lines before its own (markers,
// their descriptions, entries naming files that are not there), its own
// line with its flags (radio, hidden) and the description after it.
struct IndexLines
{
    QList<QByteArray> before;
    QByteArray line;
    QByteArray description;
};

struct BouquetNode
{
    QString caption;
    BouquetNodeData data;
    // Empty for bouquets made in the program and for Enigma 1 sets.
    IndexLines index {};
    // The bouquet's entries in their order.
    std::vector<BouquetEntry> entries {};
    // Lines of its Enigma 2 file that mean nothing to the program, before
    // its first entry and after its last: they belong to the file rather
    // than to an entry, so they stay at its head and at its end whatever
    // happens to the entries. (Lines between entries go with the entry
    // after them, BouquetEntry::linesBefore.)
    QList<QByteArray> headLines {};
    QList<QByteArray> tailLines {};
    // Given by the document when the bouquet enters its tree.
    BouquetId id {};
};

// A top node of the tree: "TV User Bouquets" (T), "Radio User Bouquets" (R)
// or "Providers" (P), with its bouquets in tree order.
struct BouquetSection
{
    Section section = Section::Tv;
    QString caption;
    QList<BouquetNode> children;
    // The "#NAME" line of the section's Enigma 2 index file and the lines
    // after its last bouquet, as read; empty when the program writes its own.
    QByteArray indexName;
    QList<QByteArray> indexTrailer;
    // Files that kept index lines name but that were not there when read.
    QList<QByteArray> indexMissingFiles {};
};

// The bouquet tree of a set: the document keeps it, the window's tree view
// only shows it.
class BouquetTree
{
public:
    static QString sectionCaption(Section section);

    void clear() { m_sections.clear(); }
    // Adds a section before the section `before` (at the end without one).
    BouquetSection &addSection(Section section, std::optional<Section> before = std::nullopt);

    [[nodiscard]] const QList<BouquetSection> &sections() const { return m_sections; }
    [[nodiscard]] BouquetSection *section(Section section);
    [[nodiscard]] const BouquetSection *section(Section section) const;

    // The node of a section with this number, or nullptr.
    [[nodiscard]] BouquetNode *node(Section section, qint32 bouquetNumber);
    [[nodiscard]] const BouquetNode *node(Section section, qint32 bouquetNumber) const;
    [[nodiscard]] BouquetNode *node(BouquetId id);
    [[nodiscard]] const BouquetNode *node(BouquetId id) const;

    // Sum of the children of the three sections, 0 unless all three exist.
    [[nodiscard]] int bouquetCount() const;

private:
    QList<BouquetSection> m_sections;
};

} // namespace kestrow
