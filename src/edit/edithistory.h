#pragma once

#include "core/changehistory.h"
#include "core/fileset.h"

#include <QUndoStack>

#include <functional>
#include <vector>

namespace kestrow {

// The edits of a set, in order, and the point where the set matches its
// files: every editing command is pushed here and can be undone and redone.
// The set owns its history (it is the set's child object), and its
// "changed" state is this history's: leaving the saved point makes the set
// changed, coming back to it makes it unchanged. Opening another set or
// switching its version forgets the history.
class EditHistory : public QUndoStack, public ChangeHistory
{
    Q_OBJECT

public:
    explicit EditHistory(FileSet &set);
    ~EditHistory() override;

    [[nodiscard]] FileSet &set() const { return m_set; }

    [[nodiscard]] bool atSavedPoint() const override { return isClean(); }
    void markSavedPoint() override { setClean(); }
    void loseSavedPoint() override { resetClean(); }

    // The entries of the bouquet on show in the order the details list shows
    // them, which may differ from the bouquet's own (the list shows a
    // provider bouquet as the receiver scanned it sorted); the list tells
    // it. Without a list: the bouquet's order.
    using ListOrder = std::function<std::vector<EntryId>()>;
    void setListOrder(ListOrder order) { m_listOrder = std::move(order); }
    [[nodiscard]] std::vector<EntryId> listOrder() const;

private:
    void onSetReplaced();

    FileSet &m_set;
    ListOrder m_listOrder;
};

} // namespace kestrow
