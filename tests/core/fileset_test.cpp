/*
 * Checks FileSet: how service types read as texts, its state and settings type, how a new user
 * bouquet finds a free number and file name, and how entry, bouquet and service edits announce
 * themselves and are taken back exactly. Each removal returns a record that the matching restore
 * call puts back at the same place with the same ids, as an undo does. The fixture gives every
 * test a fresh set and a Context over a ScriptedUi that records the messages shown. It also has
 * helpers that add loaded bouquets and make service entries.
 */
#include "core/context.h"
#include "core/fileset.h"
#include "core/messages.h"
#include "core/newuserbouquet.h"
#include "core/programlog.h"
#include "support/scriptedui.h"
#include "support/serviceids.h"
#include "support/testset.h"

#include <gtest/gtest.h>

using namespace kestrow;

namespace {

class FileSetTest : public ::testing::Test
{
protected:
    // Adds the section on first use, then appends a loaded bouquet. With an empty file name, as
    // provider bouquets have, the caption comes from the number, for example "Bouquet 5".
    void addBouquet(Section section, const QString &fileName, qint32 bouquetNumber)
    {
        if (!set.tree().section(section))
            set.addSection(section);
        set.appendLoadedBouquet(section,
            {fileName.isEmpty() ? QStringLiteral("Bouquet %1").arg(bouquetNumber) : fileName,
                {fileName, bouquetNumber, false}});
    }

    // Makes a service entry whose dvbNamespace, tsid, onid and serviceType are fixed, so entries
    // differ only by name, kind and sid. Its serviceId equals the sid.
    static BouquetEntry entry(const char *name, qint32 sid, EntryKind kind = EntryKind::Service)
    {
        BouquetEntry e;
        e.kind = kind;
        e.name = QString::fromLatin1(name);
        e.sid = sid;
        e.dvbNamespace = 0xC00000;
        e.tsid = 0x437;
        e.onid = 1;
        e.serviceType = 1;
        e.serviceId = ServiceId(sid);
        return e;
    }

    ProgramLog log;
    Messages messages;
    ScriptedUi ui;
    // Declared after log, messages and ui, so those exist before the Context is built from them.
    Context context {log, messages, ui};
    FileSet set;
};

} // namespace

TEST_F(FileSetTest, ServTypeTextLooksInTvThenRadioTypes)
{
    // Types 1, 4 and 25 read as TV, and 2 and 10 as Radio. Any other type, a negative one too,
    // reads as Data.
    EXPECT_EQ(set.serviceTypeText(1), QStringLiteral("TV"));
    EXPECT_EQ(set.serviceTypeText(4), QStringLiteral("TV"));
    EXPECT_EQ(set.serviceTypeText(25), QStringLiteral("TV"));
    EXPECT_EQ(set.serviceTypeText(2), QStringLiteral("Radio"));
    EXPECT_EQ(set.serviceTypeText(10), QStringLiteral("Radio"));
    EXPECT_EQ(set.serviceTypeText(12), QStringLiteral("Data"));
    EXPECT_EQ(set.serviceTypeText(-1), QStringLiteral("Data"));
    // With 25 in both lists it still reads as TV, since the TV list is looked at first. Type 4 is
    // in neither list now and falls to Data. The TV list comes back in ascending order.
    set.setTypeLists({QStringLiteral("25"), QStringLiteral("1")}, {QStringLiteral("2"), QStringLiteral("25")});
    EXPECT_EQ(set.serviceTypeText(25), QStringLiteral("TV"));
    EXPECT_EQ(set.serviceTypeText(4), QStringLiteral("Data"));
    EXPECT_EQ(set.info().tvTypes, (QStringList {QStringLiteral("1"), QStringLiteral("25")}));
}

// Without a history of edits the set keeps the state it is given.
TEST_F(FileSetTest, StateWithoutAHistoryIsTheOneGiven)
{
    // Collects every state the set announces, so the test can check that each setState call
    // signals once.
    QList<FileSet::State> signalled;
    QObject::connect(
        &set, &FileSet::fileSetStateChanged, &set, [&signalled](FileSet::State state) { signalled.append(state); });
    EXPECT_EQ(set.fileSetState(), FileSet::State::Off);
    set.setState(FileSet::State::Loaded);
    EXPECT_FALSE(set.hasUnsavedChanges());
    set.setState(FileSet::State::Changed);
    EXPECT_TRUE(set.hasUnsavedChanges());
    set.setState(FileSet::State::Off);
    EXPECT_EQ(set.fileSetState(), FileSet::State::Off);
    EXPECT_EQ(
        signalled, (QList<FileSet::State> {FileSet::State::Loaded, FileSet::State::Changed, FileSet::State::Off}));
}

TEST_F(FileSetTest, SetSettingsTypeChoosesTheFileNames)
{
    QList<int> announced;
    // Records the version each time the settings type is announced.
    QObject::connect(&set, &FileSet::settingsTypeChanged, &set, [&] { announced.append(set.info().version); });
    // blacklistMode is cleared first so the check below shows that setVersion leaves it alone.
    set.changeInfo([&](SetInfo &info) { info.blacklistMode = false; });
    set.setVersion(2);
    EXPECT_EQ(set.info().version, 2);
    EXPECT_EQ(set.info().servicesFileName, QStringLiteral("services"));
    EXPECT_EQ(set.info().tvIndexFileName, QStringLiteral("userbouquets.tv.epl"));
    EXPECT_EQ(set.info().radioIndexFileName, QStringLiteral("userbouquets.radio.epl"));
    EXPECT_EQ(announced, QList<int> {2});
    // The mode is the parental-control file's to say.
    EXPECT_FALSE(set.info().blacklistMode);

    // Every version other than 2, including 0 and negative ones, is taken as 3. Each round sets 2
    // first so that both calls change the type.
    for (const int other : {3, 4, 0, -2}) {
        set.setVersion(2);
        set.setVersion(other);
        EXPECT_EQ(set.info().version, 3) << other;
        EXPECT_EQ(set.info().servicesFileName, QStringLiteral("lamedb"));
        EXPECT_EQ(set.info().tvIndexFileName, QStringLiteral("bouquets.tv"));
        EXPECT_EQ(set.info().radioIndexFileName, QStringLiteral("bouquets.radio"));
    }
    // One announcement for the first setVersion(2), then two in each of the four rounds: 1 + 8 =
    // 9.
    EXPECT_EQ(announced.size(), 9);
    EXPECT_EQ(announced.last(), 3);
}

TEST_F(FileSetTest, NewUserBouquetFillsTheFirstGap)
{
    // File names ace00 and ace02 and numbers 0 and 1 are taken. The new bouquet gets the free name
    // ace01 and the number 2, one above the highest.
    addBouquet(Section::Tv, QStringLiteral("userbouquet.ace00.tv"), 0);
    addBouquet(Section::Tv, QStringLiteral("userbouquet.ace02.tv"), 1);
    // The result starts with other values, so the checks show that every field is written.
    BouquetNodeData result {QStringLiteral("old"), 77, true};
    ASSERT_EQ(set.newUserBouquet(Section::Tv, result), FileSet::NewBouquet::Made);
    EXPECT_EQ(result.fileName, QStringLiteral("userbouquet.ace01.tv"));
    EXPECT_EQ(result.number, 2);
    EXPECT_FALSE(result.locked);

    // Another section's names and numbers do not count; a kept sub-bouquet file's name does.
    set.addLinkedBouquetFile({QStringLiteral("userbouquet.ace00.radio"), QStringLiteral("Sub"), "#NAME Sub\n"});
    ASSERT_EQ(set.newUserBouquet(Section::Radio, result), FileSet::NewBouquet::Made);
    EXPECT_EQ(result.fileName, QStringLiteral("userbouquet.ace01.radio"));
    EXPECT_EQ(result.number, 0);

    // Without provider bouquets the number is -1 and no file name is given. With -1 and -2 taken
    // the next is -3, and the positive 5 plays no part.
    ASSERT_EQ(set.newUserBouquet(Section::Provider, result), FileSet::NewBouquet::Made);
    EXPECT_EQ(result.fileName, QString());
    EXPECT_EQ(result.number, -1);
    addBouquet(Section::Provider, QString(), 5);
    addBouquet(Section::Provider, QString(), -1);
    addBouquet(Section::Provider, QString(), -2);
    ASSERT_EQ(set.newUserBouquet(Section::Provider, result), FileSet::NewBouquet::Made);
    EXPECT_EQ(result.number, -3);
}

TEST_F(FileSetTest, NewUserBouquetRefusesWhenNoNumberIsFree)
{
    // Numbers 0 to 1000 are taken, each with its own file name made by writing 0xACE00 + n in hex,
    // starting at ace00. No number is left for a new one.
    for (qint32 bouquetNumber = 0; bouquetNumber <= 1000; ++bouquetNumber)
        addBouquet(Section::Tv, QStringLiteral("userbouquet.%1.tv").arg(0xACE00 + bouquetNumber, 0, 16), bouquetNumber);
    BouquetNodeData result {QStringLiteral("kept"), 42, true};
    EXPECT_EQ(set.newUserBouquet(Section::Tv, result), FileSet::NewBouquet::NoNumber);
    // The set's newUserBouquet only reports NoNumber and shows nothing. The free function of the
    // same name shows the error, and neither changes the result.
    EXPECT_TRUE(ui.messages().empty());
    // The caller tells the user why.
    EXPECT_FALSE(newUserBouquet(context, set, Section::Tv, result));
    EXPECT_EQ(result.fileName, QStringLiteral("kept"));
    EXPECT_EQ(result.number, 42);
    ASSERT_EQ(ui.count(ScriptedUi::Kind::Error), 1);
    EXPECT_EQ(ui.messages().back().text,
        QStringLiteral("No new bouquet possible. Maximum number of 1001 tv user bouquets is reached."));

    // Provider numbers -1 down to -999 are all taken, so no negative number is left.
    for (qint32 bouquetNumber = -1; bouquetNumber >= -999; --bouquetNumber)
        addBouquet(Section::Provider, QString(), bouquetNumber);
    EXPECT_EQ(set.newUserBouquet(Section::Provider, result), FileSet::NewBouquet::NoNumber);
    EXPECT_FALSE(newUserBouquet(context, set, Section::Provider, result));
    EXPECT_EQ(result.number, 42);
    EXPECT_EQ(ui.messages().back().text,
        QStringLiteral("No new bouquet possible. Maximum number of 1000 bouquets is reached."));
}

TEST_F(FileSetTest, NewUserBouquetRefusesWhenEveryFileNameIsTaken)
{
    set.addSection(Section::Radio);
    // Every five-hex-digit name from ace00 to fffff is taken, all with number 0. A number is still
    // free, but no file name is, so the answer is NoFileName.
    for (int number = 0xACE00; number <= 0xFFFFF; ++number)
        set.appendLoadedBouquet(Section::Radio,
            {QString(), {QStringLiteral("userbouquet.%1.radio").arg(number, 5, 16, QLatin1Char('0')), 0, false}});
    BouquetNodeData result {QStringLiteral("kept"), 42, false};
    EXPECT_EQ(set.newUserBouquet(Section::Radio, result), FileSet::NewBouquet::NoFileName);
    EXPECT_FALSE(newUserBouquet(context, set, Section::Radio, result));
    EXPECT_EQ(result.fileName, QStringLiteral("kept"));
    EXPECT_EQ(result.number, 42);
    EXPECT_EQ(ui.texts(ScriptedUi::Kind::Error),
        QStringList {QStringLiteral("Maximum number of 340.479 radio user bouquets reached.")});
}

namespace {

// The names of a bouquet's entries in order, and the events the document sent.
QStringList names(const FileSet &set, BouquetId id)
{
    QStringList list;
    for (const BouquetEntry &e : set.bouquet(id)->entries)
        list.append(e.name);
    return list;
}

// Joins the rows with commas, so an event reads, for example, "removing 1,3,5".
QString rowsText(const QList<int> &rows)
{
    QStringList parts;
    for (const int row : rows)
        parts.append(QString::number(row));
    return parts.join(QLatin1Char(','));
}

} // namespace

TEST_F(FileSetTest, EntryOperationsAnnounceOnceAndPutBackExactly)
{
    addBouquet(Section::Tv, QStringLiteral("userbouquet.ace00.tv"), 0);
    addBouquet(Section::Tv, QStringLiteral("userbouquet.ace01.tv"), 1);
    const BouquetId tv = set.bouquetId(Section::Tv, 0);
    // Six entries go in at row 0 of the first tv bouquet. F is a marker.
    const std::vector<EntryId> ids = set.insertEntries(tv, 0,
        {entry("A", 1), entry("B", 2), entry("C", 3), entry("D", 4), entry("E", 5), entry("F", 6, EntryKind::Marker)});
    ASSERT_EQ(ids.size(), 6u);

    QStringList events;
    QObject::connect(&set, &FileSet::entriesAboutToBeRemoved, &set,
        [&](BouquetId, const QList<int> &rows) { events.append(QStringLiteral("removing ") + rowsText(rows)); });
    QObject::connect(&set, &FileSet::entriesRemoved, &set,
        [&](BouquetId, const QList<int> &rows) { events.append(QStringLiteral("removed ") + rowsText(rows)); });
    QObject::connect(&set, &FileSet::entriesInserted, &set,
        [&](BouquetId, const QList<int> &rows) { events.append(QStringLiteral("inserted ") + rowsText(rows)); });
    // The order lists, for each new row, the row the entry had before, so "1,0,4" means the new
    // rows 0, 1 and 2 were rows 1, 0 and 4.
    QObject::connect(&set, &FileSet::entriesReordered, &set, [&](BouquetId, const std::vector<int> &order) {
        QStringList parts;
        for (const int old : order)
            parts.append(QString::number(old));
        events.append(QStringLiteral("reordered ") + parts.join(QLatin1Char(',')));
    });

    // Scattered rows go in one call and come back where they were, with their ids.
    const RemovedEntries removed = set.removeEntries(tv, {ids[5], ids[1], ids[3], EntryId {9999}});
    EXPECT_EQ(names(set, tv), (QStringList {QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("E")}));
    set.restoreEntries(removed);
    EXPECT_EQ(names(set, tv).join(QString()), QStringLiteral("ABCDEF"));
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(set.bouquet(tv)->entries[i].id, ids[i]);
    EXPECT_EQ(events,
        (QStringList {
            QStringLiteral("removing 1,3,5"), QStringLiteral("removed 1,3,5"), QStringLiteral("inserted 1,3,5")}));
    events.clear();

    // Moved entries keep their order among themselves, whatever order they are named in.
    set.moveEntries(tv, {ids[4], ids[0]}, 2);
    EXPECT_EQ(names(set, tv).join(QString()), QStringLiteral("BAECDF"));
    // Destination 0 brings F to the front. Destination -1 sends it to the end.
    set.moveEntries(tv, {ids[5]}, 0);
    EXPECT_EQ(names(set, tv).join(QString()), QStringLiteral("FBAECD"));
    set.moveEntries(tv, {ids[5]}, -1);
    EXPECT_EQ(names(set, tv).join(QString()), QStringLiteral("BAECDF"));
    EXPECT_EQ(events,
        (QStringList {QStringLiteral("reordered 1,0,4,2,3,5"), QStringLiteral("reordered 5,0,1,2,3,4"),
            QStringLiteral("reordered 1,2,3,4,5,0")}));

    // A change keeps the id; the duplicate check
    // sees services only, and the other bouquet is apart.
    BouquetEntry renamed = set.bouquet(tv)->entries[0];
    renamed.name = QStringLiteral("b");
    EXPECT_TRUE(set.changeEntry(tv, renamed));
    EXPECT_EQ(set.bouquet(tv)->entries[0].name, QStringLiteral("b"));
    EXPECT_FALSE(set.changeEntry(set.bouquetId(Section::Tv, 1), renamed));
    const QSet<ServiceKey> keys = set.serviceKeys(tv);
    // Five keys for b, A, E, C and D; the marker F gives none.
    EXPECT_EQ(keys.size(), 5);
    EXPECT_TRUE(keys.contains(entry("", 2).serviceKey()));
    EXPECT_FALSE(keys.contains(entry("", 6).serviceKey()));
    EXPECT_TRUE(set.serviceKeys(set.bouquetId(Section::Tv, 1)).isEmpty());

    // Entries inserted later get ids of their own.
    const std::vector<EntryId> more = set.insertEntries(tv, 1, {entry("G", 7)});
    EXPECT_EQ(names(set, tv).join(QString()), QStringLiteral("bGAECDF"));
    for (const EntryId id : ids)
        EXPECT_FALSE(id == more.front());
}

TEST_F(FileSetTest, BouquetOperationsPutBackExactly)
{
    // Three tv bouquets numbered 0 to 2 and provider bouquet 5. The second tv bouquet gets two
    // entries and is put on show.
    for (qint32 number = 0; number < 3; ++number)
        addBouquet(Section::Tv, QStringLiteral("userbouquet.ace0%1.tv").arg(number), number);
    addBouquet(Section::Provider, QString(), 5);
    const BouquetId second = set.bouquetId(Section::Tv, 1);
    set.insertEntries(second, 0, {entry("A", 1), entry("B", 2)});
    set.showBouquet(second);
    // The tv bouquets' numbers in tree order as one string, for example "012".
    const auto order = [this] {
        QStringList list;
        for (const BouquetNode &node : set.tree().section(Section::Tv)->children)
            list.append(QString::number(node.data.number));
        return list.join(QString());
    };

    std::optional<RemovedBouquet> removed = set.removeBouquet(second);
    ASSERT_TRUE(removed.has_value());
    // Position 1 is where the bouquet stood; restoreBouquet puts it back there.
    EXPECT_EQ(removed->position, 1);
    EXPECT_EQ(order(), QStringLiteral("02"));
    // The bouquet on show goes out of view with it.
    EXPECT_FALSE(set.shownBouquet().has_value());
    // Removing the same bouquet again gives nothing.
    EXPECT_FALSE(set.removeBouquet(second).has_value());
    set.restoreBouquet(*removed);
    EXPECT_EQ(order(), QStringLiteral("012"));
    EXPECT_EQ(names(set, second), (QStringList {QStringLiteral("A"), QStringLiteral("B")}));

    // Moving bouquet 0 to position 2 gives 120. A second move of it to the same place changes
    // nothing and returns false.
    EXPECT_TRUE(set.moveBouquet(set.bouquetId(Section::Tv, 0), 2));
    EXPECT_EQ(order(), QStringLiteral("120"));
    EXPECT_FALSE(set.moveBouquet(set.bouquetId(Section::Tv, 0), 2));
    EXPECT_TRUE(set.moveBouquet(set.bouquetId(Section::Tv, 0), 0));
    EXPECT_EQ(order(), QStringLiteral("012"));

    // A sort is taken back by the order of the numbers before it.
    set.renameBouquet(set.bouquetId(Section::Tv, 0), QStringLiteral("Z"));
    set.sortBouquets(Section::Tv);
    EXPECT_EQ(order(), QStringLiteral("120"));
    // reorderBouquets takes the numbers in their new order. A repeated or missing number is
    // refused, and the order stays as it was.
    EXPECT_FALSE(set.reorderBouquets(Section::Tv, {0, 1, 1}));
    EXPECT_FALSE(set.reorderBouquets(Section::Tv, {0, 1}));
    EXPECT_EQ(order(), QStringLiteral("120"));
    EXPECT_TRUE(set.reorderBouquets(Section::Tv, {0, 1, 2}));
    EXPECT_EQ(order(), QStringLiteral("012"));
    EXPECT_EQ(names(set, second), (QStringList {QStringLiteral("A"), QStringLiteral("B")}));
    // Providers keep the order of their captions.
    EXPECT_FALSE(set.moveBouquet(set.bouquetId(Section::Provider, 5), 0));
}

TEST_F(FileSetTest, RenumberedBouquetTakesItsEntriesAndTheShowAlong)
{
    // Provider bouquets 5 and -1; bouquet 5 gets two entries and is put on show.
    addBouquet(Section::Provider, QString(), 5);
    addBouquet(Section::Provider, QString(), -1);
    const BouquetId scanned = set.bouquetId(Section::Provider, 5);
    set.insertEntries(scanned, 0, {entry("A", 1), entry("B", 2)});
    set.showBouquet(scanned);
    // A number the section has, or the same one, is refused.
    EXPECT_FALSE(set.renumberBouquet(scanned, -1));
    EXPECT_FALSE(set.renumberBouquet(scanned, 5));

    // -1 is taken, so the new user bouquet's number is -2.
    BouquetNodeData fresh;
    ASSERT_EQ(set.newUserBouquet(Section::Provider, fresh), FileSet::NewBouquet::Made);
    EXPECT_EQ(fresh.number, -2);
    // After renumbering, 5 finds no bouquet. -2 finds it, still on show and still with both
    // entries.
    EXPECT_TRUE(set.renumberBouquet(scanned, fresh.number));
    EXPECT_EQ(set.bouquet(set.bouquetId(Section::Provider, 5)), nullptr);
    EXPECT_EQ(set.shownBouquet(), set.bouquetId(Section::Provider, -2));
    ASSERT_EQ(set.shownEntries().size(), 2u);
    EXPECT_EQ(set.bouquet(*set.shownBouquet())->data.number, -2);
    // Back again, as an undo does.
    EXPECT_TRUE(set.renumberBouquet(set.bouquetId(Section::Provider, -2), 5));
    EXPECT_EQ(set.shownBouquet(), scanned);
    EXPECT_EQ(set.bouquet(scanned)->data.number, 5);
}

// A bouquet's id is no file number: a renumbered bouquet and one put back
// after its removal are found by the id they had, and no other bouquet ever
// gets it.
TEST_F(FileSetTest, ABouquetKeepsItsIdWhateverItsNumberBecomes)
{
    // One provider and one tv bouquet. Their ids are valid and differ, and no tv bouquet has
    // number 5.
    addBouquet(Section::Provider, QString(), 5);
    addBouquet(Section::Tv, QStringLiteral("userbouquet.ace00.tv"), 0);
    const BouquetId scanned = set.bouquetId(Section::Provider, 5);
    const BouquetId tv = set.bouquetId(Section::Tv, 0);
    ASSERT_TRUE(scanned.isValid());
    ASSERT_TRUE(tv.isValid());
    EXPECT_NE(scanned, tv);
    EXPECT_FALSE(set.bouquetId(Section::Tv, 5).isValid());

    set.showBouquet(scanned);
    ASSERT_TRUE(set.renumberBouquet(scanned, -2));
    EXPECT_EQ(set.bouquetId(Section::Provider, -2), scanned);
    EXPECT_EQ(set.bouquet(scanned)->data.number, -2);
    EXPECT_EQ(set.shownBouquet(), scanned);

    std::optional<RemovedBouquet> removed = set.removeBouquet(tv);
    ASSERT_TRUE(removed.has_value());
    EXPECT_EQ(set.bouquet(tv), nullptr);
    // A bouquet added while tv bouquet 0 is gone gets a new id, not the one that was freed.
    set.addBouquet(Section::Tv, {QStringLiteral("New"), {QStringLiteral("userbouquet.ace01.tv"), 1, false}});
    const BouquetId added = set.bouquetId(Section::Tv, 1);
    EXPECT_NE(added, tv);
    EXPECT_NE(added, scanned);
    set.restoreBouquet(*removed);
    // Once restored, number 0 leads to the old id again, with the old caption.
    EXPECT_EQ(set.bouquetId(Section::Tv, 0), tv);
    EXPECT_EQ(set.bouquet(tv)->caption, QStringLiteral("userbouquet.ace00.tv"));
}

TEST(FileSetServicesTest, RemoveAndRestoreGiveTheSetBackExactly)
{
    test::TestSet t;
    std::vector<Service> services;
    // Six services with ids and sids 1 to 6 and raw names "1" to "6". Put into the empty set, they
    // get ids 1 to 6, and the last id is 6.
    for (qint32 id = 1; id <= 6; ++id) {
        Service s;
        s.id = ServiceId(id);
        s.sid = id;
        s.setRawName(QByteArray::number(id));
        services.push_back(s);
    }
    QList<QList<ServiceId>> events;
    QObject::connect(&t.set, &FileSet::servicesRemoved, [&events](const QList<ServiceId> &ids) { events.append(ids); });
    QObject::connect(
        &t.set, &FileSet::servicesInserted, [&events](const QList<ServiceId> &ids) { events.append(ids); });
    EXPECT_EQ(t.set.insertServices(services).ids, (QList<ServiceId> {1_id, 2_id, 3_id, 4_id, 5_id, 6_id}));
    EXPECT_EQ(t.set.lastServiceId(), 6_id);

    // Unknown and repeated ids are passed over.
    const RemovedServices removed = t.set.removeServices({5_id, 2_id, 99_id, 5_id, 6_id});
    EXPECT_EQ(removed.positions, (std::vector<int> {1, 4, 5}));
    ASSERT_EQ(removed.services.size(), 3u);
    EXPECT_EQ(removed.services[0].id, 2_id);
    EXPECT_EQ(t.set.services().size(), 3);
    // With services 1, 3 and 4 left, service 4 stands at position 2, and the key of service 2 is
    // no longer found.
    EXPECT_EQ(t.set.services().findId(4_id), 2);
    EXPECT_EQ(t.set.services().findKey(services[1].key()), -1);
    EXPECT_EQ(t.set.removeServices({99_id}).services.size(), 0u);

    // Each service goes back to its old position, so position, id and key line up again as before.
    t.set.restoreServices(removed);
    ASSERT_EQ(t.set.services().size(), 6);
    for (int row = 0; row < 6; ++row) {
        EXPECT_EQ(t.set.services().at(row).rawName(), services[static_cast<size_t>(row)].rawName());
        EXPECT_EQ(t.set.services().findId(ServiceId(row + 1)), row);
        EXPECT_EQ(t.set.services().findKey(services[static_cast<size_t>(row)].key()), row);
    }
    // The insert, the removal and the restore each signal once, with the ids in ascending order.
    EXPECT_EQ(events,
        (QList<QList<ServiceId>> {{1_id, 2_id, 3_id, 4_id, 5_id, 6_id}, {2_id, 5_id, 6_id}, {2_id, 5_id, 6_id}}));

    // A key change re-indexes: the service is found under its new key only.
    const ServiceKey before = t.set.services().at(0).key();
    EXPECT_TRUE(t.set.updateService(1_id, [](Service &s) { s.sid = 0x77; }));
    EXPECT_EQ(t.set.services().findKey(before), -1);
    EXPECT_EQ(t.set.services().findKey(t.set.services().at(0).key()), 0);
    EXPECT_FALSE(t.set.updateService(99_id, [](Service &s) { s.sid = 1; }));
}
