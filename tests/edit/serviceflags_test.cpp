/*
 * Tests for the service, entry and bouquet lock toggles, the keep flag and the clearing of all
 * locks. Each test builds a fresh Flags fixture on the small bouquet set and calls ServiceFlags
 * with the fixture's context and history. It then checks the service fields, the kept lock lines,
 * the text ParentalControlFile::write gives and the history count. Most tests end by undoing, to
 * see the earlier state come back. Errors and information go to the scripted UI, and the tests
 * read those texts back from it.
 */
#include "core/entrylock.h"
#include "edit/edithistory.h"
#include "edit/lockbouquetscommand.h"
#include "edit/replacekeptlockscommand.h"
#include "edit/serviceflags.h"
#include "formats/parentalcontrolfile.h"
#include "support/bouquetnumber.h"
#include "support/serviceids.h"
#include "support/smallbouquetset.h"

#include <gtest/gtest.h>

using namespace kestrow;
using kestrow::test::BouquetNumber;
using kestrow::test::SmallBouquetSet;
using Kind = ScriptedUi::Kind;

namespace {

// A bouquet named by section and position, turned into the set's id by in(); Ard is the provider
// bouquet at 5.
constexpr BouquetNumber Favourites {Section::Tv, 0};
constexpr BouquetNumber Ard {Section::Provider, 5};

// The small set with Favourites on show: Das Erste (1), arte renamed (2), the
// marker "News", "Gone" (no service behind it) and Kabel eins (3).
struct Flags : SmallBouquetSet
{
    // Every edit goes through this history, so a test can count its steps and undo them.
    EditHistory &history = *new EditHistory(set);

    Flags()
    {
        // Showing Favourites makes shownEntries, and so row() and locked(), refer to its five
        // rows.
        set.showBouquet(Favourites.in(set));
        set.setState(FileSet::State::Loaded);
    }

    const Service &service(ServiceId id) const { return set.services().at(set.services().findId(id)); }
    // Positions are rows of the shown bouquet: 0 Das Erste, 1 arte, 2 the marker, 3 Gone, 4 Kabel
    // eins; a test may append more.
    EntryId row(int at) const { return set.shownEntries()[static_cast<size_t>(at)].id; }
    // True whether the lock comes from the entry's service or from a kept line, as the list would
    // show it.
    bool locked(int at) const { return isEntryLocked(set, set.shownEntries()[static_cast<size_t>(at)]); }
    // The parental control file a save would write with the current options; it is empty when
    // nothing is locked.
    QByteArray lockFile() const { return ParentalControlFile::write(set, context.options()); }
};

TEST(ServiceFlags, ToggleServiceLocksSwapsEachServiceAndUndoes)
{
    Flags t;
    // Service 1 starts unlocked, so this first step leaves it locked and service 4 unlocked.
    ServiceFlags::toggleServiceLocks(t.context, t.history, {1_id});
    ASSERT_EQ(t.history.count(), 1);
    // One locked, one not: both swap in one step.
    EXPECT_EQ(ServiceFlags::toggleServiceLocks(t.context, t.history, {1_id, 4_id}), 2);
    EXPECT_EQ(t.service(1_id).lock, 0);
    EXPECT_EQ(t.service(4_id).lock, 1);
    EXPECT_FALSE(t.locked(0));
    EXPECT_EQ(t.history.count(), 2);
    EXPECT_EQ(t.history.undoText(), QStringLiteral("Toggle Parental Lock"));
    // One undo reverses both swaps because they were made as a single command.
    t.history.undo();
    EXPECT_EQ(t.service(1_id).lock, 1);
    EXPECT_EQ(t.service(4_id).lock, 0);
    EXPECT_TRUE(t.locked(0));
}

TEST(ServiceFlags, AServiceThatIsNotThereStopsTheCommandAfterTheOnesBefore)
{
    Flags t;
    // Ids are handled in order: service 1 is toggled, then the missing 77 stops the loop before
    // service 4, so the call returns 1.
    EXPECT_EQ(ServiceFlags::toggleServiceLocks(t.context, t.history, {1_id, 77_id, 4_id}), 1);
    EXPECT_EQ(t.ui.texts(Kind::Error).join(QLatin1Char('|')).toStdString(),
        "Internal error finding service for toggle parental lock.\rOperation canceled.");
    EXPECT_EQ(t.service(1_id).lock, 1);
    EXPECT_EQ(t.service(4_id).lock, 0);

    EXPECT_EQ(ServiceFlags::setKeepFlag(t.context, t.history, {77_id}, true), 0);
    EXPECT_EQ(t.ui.texts(Kind::Error).last(),
        QStringLiteral("Internal error finding service for setting keep flag.\rOperation canceled."));
    // The partial toggle stays as one step; the failed keep flag call adds none.
    EXPECT_EQ(t.history.count(), 1);
}

TEST(ServiceFlags, EntryLocksGoToTheServiceOrToAKeptLine)
{
    Flags t;
    // Das Erste locks its service; the marker and the entry without a
    // service get lines of their own.
    ServiceFlags::toggleEntryLocks(t.context, t.history, {t.row(0), t.row(2), t.row(3)});
    EXPECT_EQ(t.history.count(), 1);
    EXPECT_EQ(t.service(1_id).lock, 1);
    ASSERT_EQ(t.set.keptLocks().size(), 2);
    // Index 1 is Gone, which has no service, so its line is built from the entry's own key fields
    // and has no path.
    const LockEntry &gone = t.set.keptLocks().at(1);
    EXPECT_EQ(gone.referenceType, 1);
    EXPECT_EQ(gone.referenceFlags, 0);
    EXPECT_EQ(gone.sid, 9);
    EXPECT_EQ(gone.dvbNamespace, 0xC00000);
    EXPECT_TRUE(gone.path.isEmpty());
    for (const int row : {0, 2, 3})
        EXPECT_TRUE(t.locked(row)) << row;
    EXPECT_FALSE(t.locked(1));
    // In this set the file holds the marker's line, then Gone's, then the lock of service 1.
    EXPECT_EQ(t.lockFile(),
        QByteArray("1:0:0:0:0:0:0:0:0:0:\n"
                   "1:0:1:9:400:1:C00000:0:0:0:\n"
                   "1:0:1:1:400:1:C00000:0:0:0:\n"));

    // Toggling the marker again takes its line away; the rest stays.
    ServiceFlags::toggleEntryLocks(t.context, t.history, {t.row(2)});
    // The marker's kept line goes away, Gone's stays.
    EXPECT_EQ(t.set.keptLocks().size(), 1);
    EXPECT_FALSE(t.locked(2));

    // The first undo brings back the marker's line and the second removes both kept lines and the
    // service lock.
    t.history.undo();
    t.history.undo();
    EXPECT_EQ(t.set.keptLocks().size(), 0);
    EXPECT_EQ(t.service(1_id).lock, 0);
    EXPECT_EQ(t.lockFile(), QByteArray());
}

TEST(ServiceFlags, AnEntryMetTwiceIsToggledTwice)
{
    Flags t;
    // A second entry for service 1, appended as row 5, so rows 0 and 5 share one service.
    t.addEntry(Section::Tv, 0, 1, "Das Erste", EntryKind::Service);
    ServiceFlags::toggleEntryLocks(t.context, t.history, {t.row(0), t.row(5)});
    ServiceFlags::toggleEntryLocks(t.context, t.history, {t.row(2), t.row(2)});
    // Each pair cancels out: service 1 is locked and unlocked, and the marker's line is added and
    // removed, and no step is left on the history.
    EXPECT_EQ(t.history.count(), 0);
    EXPECT_EQ(t.service(1_id).lock, 0);
    EXPECT_EQ(t.set.keptLocks().size(), 0);
}

TEST(ServiceFlags, AStreamIsLockedByItsWholeReference)
{
    Flags t;
    BouquetEntry stream;
    stream.kind = EntryKind::Stream;
    stream.name = QStringLiteral("Radio stream");
    stream.sid = 0x12;
    stream.serviceType = 1;
    // The whole kept text, name included, becomes the lock line, as the file check below shows.
    stream.setKeptText("4097:0:1:12:0:0:0:0:0:0:http%3a//example.org/live:Radio stream");
    // Index -1 appends, so after the five rows the stream is row 5.
    t.set.insertEntries(Favourites.in(t.set), -1, {stream});
    ServiceFlags::toggleEntryLocks(t.context, t.history, {t.row(5)});
    EXPECT_EQ(t.lockFile(), QByteArray("4097:0:1:12:0:0:0:0:0:0:http%3a//example.org/live:Radio stream\n"));
    EXPECT_TRUE(t.locked(5));
}

TEST(ServiceFlags, BouquetLocksAndClearingAllLocks)
{
    Flags t;
    // The bouquet lock lines carry this path, as the expected file shows.
    t.context.changeOptions([&](ProgramOptions &options) { options.servicesPath = QStringLiteral("/etc/enigma2/"); });
    EXPECT_TRUE(ServiceFlags::toggleBouquetLock(t.context, t.history, Favourites.in(t.set)));
    EXPECT_TRUE(ServiceFlags::toggleBouquetLock(t.context, t.history, Ard.in(t.set)));
    // This call returns false and, by the file below, adds no line.
    EXPECT_FALSE(ServiceFlags::toggleBouquetLock(t.context, t.history, t.set.bouquetId(Section::Radio, 0)));
    ServiceFlags::toggleServiceLocks(t.context, t.history, {3_id, 4_id});
    ServiceFlags::toggleEntryLocks(t.context, t.history, {t.row(2)});
    EXPECT_EQ(t.lockFile(),
        QByteArray("1:0:0:0:0:0:0:0:0:0:\n"
                   "1:0:1:3:400:1:C00000:0:0:0:\n"
                   "1:0:1:4:400:1:C00000:0:0:0:\n"
                   "4097:7:0:ace00:0:0:0:0:0:0:/etc/enigma2/userbouquet.ace00.tv\n"
                   "1:15:fffffffd:12:5:ffffffff:0:0:0:0:\n"));
    const QByteArray locked = t.lockFile();
    const int before = t.history.count();

    // With true the counts are also reported in one information message, with \r between its three
    // parts.
    const ServiceFlags::ClearedLocks cleared = ServiceFlags::clearAllLocks(t.context, t.history, true);
    EXPECT_EQ(cleared.services, 2);
    EXPECT_EQ(cleared.bouquets, 2);
    EXPECT_EQ(cleared.others, 1);
    EXPECT_EQ(t.ui.texts(Kind::Information).join(QLatin1Char('|')).toStdString(),
        "2 locks from services removed,\r2 locks from bouquets removed,\r1 other locks removed.");
    EXPECT_EQ(t.lockFile(), QByteArray());
    // All removals form a single step, so one undo below gives back the file byte for byte.
    EXPECT_EQ(t.history.count(), before + 1);
    t.history.undo();
    EXPECT_EQ(t.lockFile(), locked);
    EXPECT_TRUE(t.set.bouquet(Favourites.in(t.set))->data.locked);
}

TEST(ServiceFlags, ClearingWithoutLocksReportsNoughtsAndChangesNothing)
{
    Flags t;
    const ServiceFlags::ClearedLocks cleared = ServiceFlags::clearAllLocks(t.context, t.history, true);
    // Even with nothing to clear, one message still reports the zero counts.
    EXPECT_EQ(cleared.services + cleared.bouquets + cleared.others, 0);
    EXPECT_EQ(t.history.count(), 0);
    EXPECT_FALSE(t.set.hasUnsavedChanges());
    EXPECT_EQ(t.ui.count(Kind::Information), 1);
}

TEST(ServiceFlags, KeepFlagTouchesOnlyBitZero)
{
    // Starting flags, wanted state of bit 0, and the flags expected afterwards.
    struct Case
    {
        qint32 flags;
        bool on;
        qint32 expected;
    };
    // Example: 128 with on gives 129 and 0x4C1 with off gives 0x4C0. Setting a bit that is already
    // set, as in 1 with on, still counts one service and still marks the set as changed.
    const Case cases[] = {
        {0, true, 1},
        {128, true, 129},
        {129, false, 128},
        {1, true, 1},
        {0x4C0, true, 0x4C1},
        {0x4C1, false, 0x4C0},
    };
    for (const Case &c : cases) {
        // A fresh fixture for each case, so history and unsaved state do not carry over.
        Flags t;
        // isNew is set so the test can check the flag change leaves it alone.
        t.set.updateService(2_id, [&c](Service &s) {
            s.flags = c.flags;
            s.isNew = true;
        });
        EXPECT_EQ(ServiceFlags::setKeepFlag(t.context, t.history, {2_id}, c.on), 1);
        EXPECT_EQ(t.service(2_id).flags, c.expected) << c.flags << " " << c.on;
        EXPECT_TRUE(t.service(2_id).isNew);
        EXPECT_TRUE(t.set.hasUnsavedChanges());
        t.history.undo();
        EXPECT_EQ(t.service(2_id).flags, c.flags);
    }
}

TEST(LockPrimitives, UndoGivesTheLocksBackAsTheyWere)
{
    Flags t;
    // Two kept lines and a locked Ard make up the state the commands must restore.
    t.set.keepLock({1, 0, 1, 7, 1, 1, 1, {}, {}, {}});
    t.set.keepLock({4097, 7, 0, 0, 0, 0, 0, "/var/etc/userbouquet.x.tv", "userbouquet.x.tv", {}});
    t.set.setBouquetLocked(Ard.in(t.set), true);
    const QByteArray before = t.lockFile();

    // Built directly, not pushed, so the test controls the order of redo and undo.
    LockBouquetsCommand lock(t.set, {Favourites.in(t.set), Ard.in(t.set)}, true);
    ReplaceKeptLocksCommand replace(t.set, {{1, 0, 1, 8, 1, 1, 1, {}, {}, {}}});
    lock.redo();
    replace.redo();
    EXPECT_TRUE(t.set.bouquet(Favourites.in(t.set))->data.locked);
    EXPECT_EQ(t.set.keptLocks().size(), 1);
    // Undone in reverse order of the redos, as a history would.
    replace.undo();
    lock.undo();
    // Ard was locked before: the command did not change it, so undo leaves it locked.
    EXPECT_TRUE(t.set.bouquet(Ard.in(t.set))->data.locked);
    EXPECT_FALSE(t.set.bouquet(Favourites.in(t.set))->data.locked);
    EXPECT_EQ(t.lockFile(), before);
}

} // namespace
