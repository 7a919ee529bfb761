#include "core/bouquettree.h"

namespace kestrow {

QString BouquetTree::sectionCaption(char letter)
{
    switch (letter) {
    case 'T': return QStringLiteral("TV User Bouquets");
    case 'R': return QStringLiteral("Radio User Bouquets");
    default: return QStringLiteral("Providers");
    }
}

BouquetSection &BouquetTree::addSection(char letter, char before)
{
    BouquetSection section {letter, sectionCaption(letter), {}, {}, {}};
    qsizetype at = m_sections.size();
    for (qsizetype i = 0; i < m_sections.size(); ++i) {
        if (m_sections.at(i).letter == before) {
            at = i;
            break;
        }
    }
    m_sections.insert(at, section);
    return m_sections[at];
}

BouquetSection *BouquetTree::section(char letter)
{
    for (BouquetSection &section : m_sections) {
        if (section.letter == letter)
            return &section;
    }
    return nullptr;
}

const BouquetSection *BouquetTree::section(char letter) const
{
    return const_cast<BouquetTree *>(this)->section(letter);
}

BouquetNode *BouquetTree::node(char letter, qint32 bouquetNumber)
{
    BouquetSection *owner = section(letter);
    if (!owner)
        return nullptr;
    for (BouquetNode &child : owner->children) {
        if (child.data.number == bouquetNumber)
            return &child;
    }
    return nullptr;
}

const BouquetNode *BouquetTree::node(char letter, qint32 bouquetNumber) const
{
    return const_cast<BouquetTree *>(this)->node(letter, bouquetNumber);
}

int BouquetTree::bouquetCount() const
{
    if (!section('T') || !section('R') || !section('P'))
        return 0;
    int count = 0;
    for (const BouquetSection &s : m_sections)
        count += static_cast<int>(s.children.size());
    return count;
}

} // namespace kestrow
