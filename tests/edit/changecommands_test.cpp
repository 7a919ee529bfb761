/*
 * Tests ChangeServicesCommand and ChangeEntriesCommand on a small set: each applies its change on
 * redo, emits one change signal per call, and on undo puts back the records it replaced. The tests
 * check that unknown ids are passed over, and that a service whose key changes is found under the
 * new key and no longer under the old one. They also check that entries keep their position and
 * id, and that a service change carrying matching entries is reported as one services event.
 */
#include "core/fileset.h"
#include "edit/changeentriescommand.h"
#include "edit/changeservicescommand.h"
#include "support/bouquetnumber.h"
#include "support/serviceids.h"
#include "support/smallbouquetset.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace kestrow;
using kestrow::test::BouquetNumber;
using kestrow::test::SmallBouquetSet;

namespace {

// Favourites names the first TV bouquet by number. in(set) turns it into the BouquetId the set
// uses.
constexpr BouquetNumber Favourites {Section::Tv, 0};

const Service &serviceOf(const FileSet &set, ServiceId id)
{
    // Looks the service up by id through the set's index and returns its record from the list.
    return set.services().at(set.services().findId(id));
}

TEST(ChangeCommands, ServicesChangeOnceEachAndUndoGivesTheRecordsBack)
{
    SmallBouquetSet t;
    QList<QList<ServiceId>> changed;
    QObject::connect(&t.set, &FileSet::servicesChanged, [&](const QList<ServiceId> &ids) { changed.append(ids); });
    // A change of the key must re-index the service; an unknown id is passed over.
    ChangeServicesCommand command(t.set, {1_id, 4_id, 77_id}, [](Service &service) {
        service.flags |= 0x01;
        service.sid += 1000;
    });
    // One redo gives one servicesChanged signal, listing only the ids that were found, in the
    // order given.
    command.redo();
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.first(), (QList<ServiceId> {1_id, 4_id}));
    EXPECT_EQ(serviceOf(t.set, 4_id).sid, 1004);
    // The sid is part of the lookup key, so after service 1 changes from sid 1 to 1001, the key
    // with 1001 must lead to service 1's index.
    EXPECT_EQ(t.set.services().findKey({1001, 0xC00000, 0x400, 1, 1}), t.set.services().findId(1_id));

    command.undo();
    EXPECT_EQ(serviceOf(t.set, 1_id).flags, 0);
    EXPECT_EQ(serviceOf(t.set, 4_id).sid, 4);
    EXPECT_EQ(t.set.services().findKey({4, 0xC00000, 0x400, 1, 1}), t.set.services().findId(4_id));
    // Undo restores the old key and removes the index entry for the changed one.
    EXPECT_LT(t.set.services().findKey({1004, 0xC00000, 0x400, 1, 1}), 0);

    // A second redo gives 1001 again rather than 2001, so a redo after an undo does not stack the
    // change.
    command.redo();
    EXPECT_EQ(serviceOf(t.set, 1_id).sid, 1001);
    EXPECT_EQ(serviceOf(t.set, 1_id).flags, 1);
}

TEST(ChangeCommands, EntriesKeepTheirPlaceAndIds)
{
    SmallBouquetSet t;
    const std::vector<BouquetEntry> original = t.set.bouquet(Favourites.in(t.set))->entries;
    BouquetEntry marker = original[2];
    marker.name = QStringLiteral("Sport");
    BouquetEntry renamed = original[0];
    renamed.kind = EntryKind::RenamedService;
    renamed.setDescription("First");
    BouquetEntry stranger;
    stranger.id = EntryId {999999};

    QList<QList<int>> changed;
    QObject::connect(
        &t.set, &FileSet::entriesChanged, [&](BouquetId, const QList<int> &rows) { changed.append(rows); });
    // The entry with id 999999 is not in the bouquet and is skipped. The signal lists rows in the
    // order the entries were given, 2 then 0.
    ChangeEntriesCommand command(t.set, Favourites.in(t.set), {marker, renamed, stranger});
    command.redo();
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.first(), (QList<int> {2, 0}));
    const auto &entries = t.set.bouquet(Favourites.in(t.set))->entries;
    EXPECT_EQ(entries[2].name, QStringLiteral("Sport"));
    EXPECT_EQ(entries[0].kind, EntryKind::RenamedService);
    EXPECT_EQ(entries.size(), original.size());

    command.undo();
    const auto &back = t.set.bouquet(Favourites.in(t.set))->entries;
    ASSERT_EQ(back.size(), original.size());
    for (size_t i = 0; i < back.size(); ++i) {
        EXPECT_EQ(back[i].id, original[i].id);
        EXPECT_EQ(back[i].name, original[i].name);
        EXPECT_EQ(back[i].kind, original[i].kind);
        EXPECT_EQ(back[i].description(), original[i].description());
    }
}

} // namespace

TEST(ChangeCommands, AServiceNamedTwiceIsChangedTwiceAndUndoneToItsFirstRecord)
{
    SmallBouquetSet t;
    ChangeServicesCommand command(t.set, {2_id, 2_id}, [](Service &service) { service.frequency += 1000; });
    command.redo();
    // The id given twice is changed twice: 11494000 plus 1000, twice, is 11496000. Undo goes back
    // to the record held before the first change.
    EXPECT_EQ(serviceOf(t.set, 2_id).frequency, 11496000);
    command.undo();
    EXPECT_EQ(serviceOf(t.set, 2_id).frequency, 11494000);
}

TEST(ChangeCommands, AServiceAndTheEntriesStandingForItChangeAsOneEvent)
{
    SmallBouquetSet t;
    const BouquetId favourites = Favourites.in(t.set);
    const std::vector<BouquetEntry> original = t.set.bouquet(favourites)->entries;
    const auto standing = std::find_if(
        original.cbegin(), original.cend(), [](const BouquetEntry &entry) { return entry.serviceId == 1_id; });
    ASSERT_NE(standing, original.cend());
    BouquetEntry rekeyed = *standing;
    rekeyed.sid = 1001;

    int servicesEvents = 0;
    int entriesEvents = 0;
    QObject::connect(&t.set, &FileSet::servicesChanged, [&] { ++servicesEvents; });
    QObject::connect(&t.set, &FileSet::entriesChanged, [&] { ++entriesEvents; });
    // Whoever hears of the change finds the service and its entry under the same key.
    QObject::connect(&t.set, &FileSet::servicesChanged, [&] {
        EXPECT_EQ(serviceOf(t.set, 1_id).sid, t.set.bouquet(favourites)->entries[standing - original.cbegin()].sid);
    });
    ChangeServicesCommand command(
        t.set, {1_id}, [](Service &service) { service.sid = 1001; }, {{favourites, {rekeyed}}});
    command.redo();
    EXPECT_EQ(servicesEvents, 1);
    // Entry replacements that come with a service change are reported through servicesChanged
    // only, on redo and on undo alike.
    EXPECT_EQ(entriesEvents, 0);

    command.undo();
    EXPECT_EQ(servicesEvents, 2);
    EXPECT_EQ(entriesEvents, 0);
    EXPECT_EQ(serviceOf(t.set, 1_id).sid, 1);
    EXPECT_EQ(t.set.bouquet(favourites)->entries[standing - original.cbegin()].sid, standing->sid);

    // Entries that follow services replaced elsewhere, with no service changed, are told as entries.
    ChangeServicesCommand entriesOnly(t.set, {}, {}, {{favourites, {rekeyed}}});
    entriesOnly.redo();
    EXPECT_EQ(servicesEvents, 2);
    EXPECT_EQ(entriesEvents, 1);
}
