#pragma once

namespace kestrow {

// The history of edits a document keeps its "changed" state by: the set
// matches its files exactly when the history stands at its saved point.
class ChangeHistory
{
public:
    virtual ~ChangeHistory() = default;

    [[nodiscard]] virtual bool atSavedPoint() const = 0;
    // The set now matches its files (it was opened or saved).
    virtual void markSavedPoint() = 0;
    // No undo or redo leads back to the files any more (the set was
    // changed outside the history, as by corrections made while opening).
    virtual void loseSavedPoint() = 0;
};

} // namespace kestrow
