#pragma once

#include "core/bouquetid.h"
#include "core/bouquettree.h"
#include "core/section.h"

#include <QUndoCommand>

namespace kestrow {

class FileSet;

// Adds a bouquet with its entries before a position of its section (the
// Providers keep their order of caption). The bouquet has its id from the
// start (the set gives one to a node without), and its entries keep the ids
// they get the first time.
class InsertBouquetCommand : public QUndoCommand
{
public:
    InsertBouquetCommand(FileSet &set, Section section, int position, BouquetNode node, QUndoCommand *parent = nullptr);

    void redo() override;
    void undo() override;

    [[nodiscard]] BouquetId bouquet() const { return m_node.id; }

private:
    FileSet &m_set;
    Section m_section;
    int m_position;
    BouquetNode m_node;
};

} // namespace kestrow
