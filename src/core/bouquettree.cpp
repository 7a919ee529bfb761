/*
 * Keeps the bouquet tree as an ordered list of sections, each with its bouquet nodes in tree
 * order. Sections and nodes are found by a linear search from the front. A node lookup, by number
 * or by BouquetId, first finds its section. The const lookups call the non-const ones, which
 * change nothing.
 */
#include "core/bouquettree.h"

namespace kestrow {

QString BouquetTree::sectionCaption(Section section)
{
    // Provider, and any value outside the enum, falls through to "Providers".
    switch (section) {
    case Section::Tv: return QStringLiteral("TV User Bouquets");
    case Section::Radio: return QStringLiteral("Radio User Bouquets");
    case Section::Provider: break;
    }
    return QStringLiteral("Providers");
}

BouquetSection &BouquetTree::addSection(Section section, std::optional<Section> before)
{
    // Without a match, and always when before is nullopt, the section goes at the end. For
    // example, with Tv, Provider, addSection(Radio, Provider) inserts at 1, giving Tv, Radio,
    // Provider.
    qsizetype at = m_sections.size();
    for (qsizetype i = 0; i < m_sections.size(); ++i) {
        if (m_sections.at(i).section == before) {
            at = i;
            break;
        }
    }
    // The returned reference points into m_sections, so a later insertion may move it.
    m_sections.insert(at, BouquetSection {section, sectionCaption(section), {}, {}, {}});
    return m_sections[at];
}

BouquetSection *BouquetTree::section(Section section)
{
    for (BouquetSection &candidate : m_sections) {
        // The first section with this value wins; a second one with the same value is never found.
        if (candidate.section == section)
            return &candidate;
    }
    return nullptr;
}

const BouquetSection *BouquetTree::section(Section section) const
{
    return const_cast<BouquetTree *>(this)->section(section);
}

BouquetNode *BouquetTree::node(Section section, qint32 bouquetNumber)
{
    BouquetSection *owner = this->section(section);
    if (!owner)
        return nullptr;
    for (BouquetNode &child : owner->children) {
        // Matches the file number, not the id; the first node with that number is returned.
        if (child.data.number == bouquetNumber)
            return &child;
    }
    return nullptr;
}

const BouquetNode *BouquetTree::node(Section section, qint32 bouquetNumber) const
{
    return const_cast<BouquetTree *>(this)->node(section, bouquetNumber);
}

BouquetNode *BouquetTree::node(BouquetId id)
{
    BouquetSection *owner = section(id.section);
    // An id with serial 0 finds nothing, even when a node still holds the default id.
    if (!owner || !id.isValid())
        return nullptr;
    for (BouquetNode &child : owner->children) {
        if (child.id == id)
            return &child;
    }
    return nullptr;
}

const BouquetNode *BouquetTree::node(BouquetId id) const
{
    return const_cast<BouquetTree *>(this)->node(id);
}

int BouquetTree::bouquetCount() const
{
    // With any of the three sections missing, the count is 0 even if the other sections have
    // bouquets.
    if (!section(Section::Tv) || !section(Section::Radio) || !section(Section::Provider))
        return 0;
    int count = 0;
    for (const BouquetSection &s : m_sections)
        count += static_cast<int>(s.children.size());
    return count;
}

} // namespace kestrow
