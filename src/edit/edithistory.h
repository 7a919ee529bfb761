#pragma once

#include "core/changehistory.h"
#include "core/fileset.h"

#include <QUndoStack>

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

private:
    void onSetReplaced();

    FileSet &m_set;
};

} // namespace kestrow
