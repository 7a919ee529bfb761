#include "edit/edithistory.h"
#include "support/testset.h"

#include <QUndoCommand>

#include <gtest/gtest.h>

using namespace kestrow;
using kestrow::test::TestSet;

namespace {

// A command that only counts: the history's bookkeeping is what is tested.
class CountingCommand : public QUndoCommand
{
public:
    explicit CountingCommand(int &counter)
        : QUndoCommand(QStringLiteral("Count"))
        , m_counter(counter)
    { }
    void redo() override { ++m_counter; }
    void undo() override { --m_counter; }

private:
    int &m_counter;
};

struct Opened
{
    TestSet t;
    EditHistory &history = *new EditHistory(t.set);
    int counter = 0;

    Opened()
    {
        t.set.setState(FileSet::State::Loaded);
        t.set.tablesRefilled();
    }
};

TEST(EditHistory, ChangedFollowsTheSavedPoint)
{
    Opened o;
    EXPECT_FALSE(o.t.set.hasUnsavedChanges());
    o.history.push(new CountingCommand(o.counter));
    o.history.push(new CountingCommand(o.counter));
    EXPECT_TRUE(o.t.set.hasUnsavedChanges());
    o.history.undo();
    o.history.undo();
    EXPECT_EQ(o.counter, 0);
    EXPECT_EQ(o.t.set.fileSetState(), FileSet::State::Loaded);
    o.history.redo();
    EXPECT_TRUE(o.t.set.hasUnsavedChanges());

    // Saving makes this the unchanged point; undoing leaves it again.
    o.t.set.setState(FileSet::State::Loaded);
    EXPECT_TRUE(o.history.isClean());
    o.history.undo();
    EXPECT_TRUE(o.t.set.hasUnsavedChanges());
    o.history.redo();
    EXPECT_FALSE(o.t.set.hasUnsavedChanges());
}

TEST(EditHistory, AWholeSetChangeEndsTheHistory)
{
    Opened o;
    o.history.push(new CountingCommand(o.counter));
    o.t.set.tablesRefilled();
    EXPECT_EQ(o.history.count(), 0);
    EXPECT_FALSE(o.history.canUndo());

    // A version switch changes the set and ends the history: there is no way back by undo.
    o.history.push(new CountingCommand(o.counter));
    o.t.set.setState(FileSet::State::Changed);
    o.t.set.replaced();
    EXPECT_EQ(o.history.count(), 0);
    EXPECT_TRUE(o.t.set.hasUnsavedChanges());
    o.history.push(new CountingCommand(o.counter));
    o.history.undo();
    EXPECT_TRUE(o.t.set.hasUnsavedChanges());
}

TEST(EditHistory, ASetOpenedWithCorrectionsStaysChangedAfterUndo)
{
    Opened o;
    o.t.set.setState(FileSet::State::Changed);
    o.history.push(new CountingCommand(o.counter));
    o.history.undo();
    EXPECT_TRUE(o.t.set.hasUnsavedChanges());
}

} // namespace

// Each command on the history has a number no other command of it had: one
// pushed after an undo, in the place of the undone one, or one merged into
// the command on top. Whoever hears the push announced finds the new number.
TEST(EditHistory, EachCommandHasANumberOfItsOwn)
{
    Opened o;
    QList<quint64> announced;
    QObject::connect(&o.history, &QUndoStack::indexChanged,
        [&o, &announced](int index) { announced.append(o.history.serialAt(index - 1)); });
    o.history.push(new CountingCommand(o.counter));
    o.history.push(new CountingCommand(o.counter));
    const quint64 first = o.history.serialAt(0);
    const quint64 undone = o.history.serialAt(1);
    o.history.undo();
    o.history.push(new CountingCommand(o.counter));
    const quint64 pushed = o.history.serialAt(1);
    EXPECT_NE(pushed, undone);
    EXPECT_TRUE(o.history.holds(first));
    EXPECT_FALSE(o.history.holds(undone));
    EXPECT_TRUE(o.history.holds(pushed));
    EXPECT_EQ(announced.back(), pushed);

    o.t.set.tablesRefilled();
    EXPECT_FALSE(o.history.holds(first));
    EXPECT_EQ(o.history.serialAt(0), 0U);
}
