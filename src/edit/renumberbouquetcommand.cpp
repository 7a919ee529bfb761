#include "edit/renumberbouquetcommand.h"

#include "core/fileset.h"

namespace kestrow {

RenumberBouquetCommand::RenumberBouquetCommand(FileSet &set, BouquetId bouquet, qint32 number, QUndoCommand *parent)
    : QUndoCommand(parent)
    , m_set(set)
    , m_bouquet(bouquet)
    , m_number(number)
{ }

void RenumberBouquetCommand::redo()
{
    m_set.renumberBouquet(m_bouquet, m_number);
}

void RenumberBouquetCommand::undo()
{
    m_set.renumberBouquet({m_bouquet.section, m_number}, m_bouquet.number);
}

BouquetId RenumberBouquetCommand::markChanged(FileSet &set, BouquetId bouquet, QUndoCommand *parent)
{
    if (bouquet.section != Section::Provider || bouquet.number < 0 || !set.bouquet(bouquet))
        return bouquet;
    BouquetNodeData fresh;
    if (!set.NewUserBouquet(sectionLetter(Section::Provider), fresh))
        return bouquet;
    new RenumberBouquetCommand(set, bouquet, fresh.SetNr, parent);
    return {bouquet.section, fresh.SetNr};
}

} // namespace kestrow
