#pragma once

#include "core/bouquetid.h"

#include <QUndoCommand>

#include <optional>

namespace kestrow {

class FileSet;

// Puts a bouquet on show; undo shows again the bouquet that was on show
// before (or none). A command that makes a bouquet ends with it, so that
// undoing the command leaves the details list as the user had it.
class ShowBouquetCommand : public QUndoCommand
{
public:
    ShowBouquetCommand(FileSet &set, BouquetId bouquet, QUndoCommand *parent = nullptr);

    void redo() override;
    void undo() override;

private:
    FileSet &m_set;
    BouquetId m_bouquet;
    std::optional<BouquetId> m_before;
};

} // namespace kestrow
