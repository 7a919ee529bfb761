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

    // Carries out a command and puts it on the history, as QUndoStack::push
    // does, and numbers it. A number tells a command of the history apart
    // from any other it ever held, as its pointer (freed and used again) or
    // its text (two commands may read alike) cannot.
    void push(QUndoCommand *command);
    // The number of the command at a position; numbers grow with the position.
    [[nodiscard]] quint64 serialAt(int position) const;
    // Whether a command with this number is still on the history.
    [[nodiscard]] bool holds(quint64 serial) const;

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
    std::vector<quint64> m_serials;
    quint64 m_nextSerial = 1;
};

} // namespace kestrow
