#pragma once

#include "core/fileset.h"

#include <QUndoStack>

namespace kestrow {

// The edits of a set, in order, and the point where the set matches its
// files: every editing command is pushed here and can be undone and redone.
// The set owns its history (it is the set's child object). The set's
// "changed" state follows the history: leaving the saved point makes the set
// changed, coming back to it makes it unchanged. Opening another set or
// switching its version forgets the history.
class EditHistory : public QUndoStack
{
    Q_OBJECT

public:
    explicit EditHistory(FileSet &set);
    ~EditHistory() override;

    [[nodiscard]] FileSet &set() const { return m_set; }

private:
    void onCleanChanged(bool clean);
    void onStateChanged(FileSet::State state);
    void onSetReplaced();

    FileSet &m_set;
    // Set while the history itself changes the set's state, so that change
    // is not taken for one made outside the history.
    bool m_followingHistory = false;
};

} // namespace kestrow
