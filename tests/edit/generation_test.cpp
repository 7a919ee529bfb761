/*
 * Tests the commands that fill bouquets from service data (per satellite, per package, for one
 * package or position, prefixing scanned bouquets by position) and the service numbering commands.
 * A `Fixture` builds a small Enigma 1 set in memory; `DemoSet` copies the demo Enigma 2 set into a
 * temporary directory and loads it. Each test runs a command through an `EditHistory`, then reads
 * the outcome back from the bouquet tree as text lines, the information texts the scripted UI
 * collected, and the log. Most tests end by undoing and checking that the set is as before; some
 * save, reopen and compare.
 */
#include "core/memorysecretstore.h"
#include "core/memorysettingsbackend.h"
#include "core/settings.h"
#include "core/text.h"
#include "edit/bouquetgeneration.h"
#include "edit/clipboardcommands.h"
#include "edit/dropcommands.h"
#include "edit/edithistory.h"
#include "edit/reorderentriescommand.h"
#include "edit/servicenumbering.h"
#include "formats/filesetloader.h"
#include "formats/filesetsaver.h"
#include "support/bouquetnumber.h"
#include "support/serviceids.h"
#include "support/testset.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

using namespace kestrow;
using kestrow::test::BouquetNumber;
using kestrow::test::TestSet;
using Kind = ScriptedUi::Kind;

namespace {

// The expected lines below show scanned provider bouquets keeping positive numbers such as 3,
// while bouquets made by the program have negative ones; each new bouquet takes the next free one,
// here -2, then -3, then -4.
constexpr BouquetNumber Favourites {Section::Tv, 0};
constexpr BouquetNumber Canal {Section::Provider, 3};
constexpr BouquetNumber OwnZdf {Section::Provider, -1};

// An Enigma 1 set of five services: Das Erste and ZDF on Astra 1 (192), Sky
// One at the unnamed position 3300, Sky Two and Radio X at 130 (known,
// without a name). TV: Favourites (Das Erste); Providers: "Canal" as the
// receiver scanned it (Sky Two, Das Erste, ZDF) and "ZDF" made in the
// program (ZDF).
struct Fixture
{
    // Members are initialised in declaration order, so `t` must come first: `context`, `set` and
    // `history` all refer into it.
    TestSet t;
    const Context &context = t.context;
    FileSet &set = t.set;
    EditHistory &history = *new EditHistory(set);

    Fixture()
    {
        // Version 2 keeps the set an Enigma 1 one; the last test switches the same fixture to 3 to
        // get Enigma 2 behaviour.
        set.setVersion(2);
        // With result messages on, the commands' summaries reach the scripted UI as Information
        // texts, which `information()` reads back.
        context.changeOptions([](ProgramOptions &options) { options.showResultMessages = true; });
        // The announced count of five matches the five `addService` calls made before
        // `endServicesLoad` closes the load.
        set.beginServicesLoad(5);
        addService(1, "Das Erste", "ARD", 192, 1);
        addService(2, "ZDF", "ZDF", 192, 1);
        addService(3, "Sky One", "SKY", 3300, 1);
        addService(4, "Sky Two", "Sky", 130, 1);
        addService(5, "Radio X", "", 130, 2);
        set.endServicesLoad();
        // Only 192 and 130 get position records, and 130 without a name, so generated captions
        // read "@Astra 1", "@Satellite at 130" and "@Satellite at 3300".
        set.addPosition({192, QStringLiteral("19,2"), QStringLiteral("Astra 1")});
        set.addPosition({130, QStringLiteral("13,0"), QString()});
        // Sections are added before any bouquet is appended to them.
        set.addSection(Section::Tv);
        set.addSection(Section::Radio);
        set.addSection(Section::Provider);
        bouquet(Favourites, "Favourites", {1});
        bouquet({Section::Radio, 0}, "Radio", {});
        bouquet(Canal, "Canal", {4, 1, 2});
        // A provider bouquet with a program number (-1), so it counts as made in the program
        // rather than scanned.
        bouquet(OwnZdf, "ZDF", {2});
        // Marks the set as freshly loaded; after this, only commands make it have unsaved changes,
        // which the first test checks after undo.
        set.setState(FileSet::State::Loaded);
        set.tablesRefilled();
        // Favourites is on show at the start; the satellite test checks that undo brings it back.
        set.showBouquet(Favourites.in(set));
    }

    // The id is used as `ServiceId`, `sid` and `number` alike, so a service's number equals its id
    // until renumbered; the renumbering test relies on this after undo.
    void addService(qint32 id, const char *name, const char *package, qint32 pos, qint32 type)
    {
        Service s;
        s.id = ServiceId(id);
        s.sid = id;
        s.tsid = 1;
        s.onid = 1;
        s.type = type;
        s.setNames(name, QString::fromLatin1(name));
        // An empty package, as Radio X gets, yields a package bouquet with an empty caption: "
        // (-3): Radio X".
        s.setPackage(package);
        s.position = pos;
        s.number = id;
        set.loadService(std::move(s));
    }

    // Looks the service up by id through `findId` and returns a copy of the stored service.
    Service service(ServiceId id) const { return set.services().at(set.services().findId(id)); }
    Service service(qint32 id) const { return service(ServiceId(id)); }

    void bouquet(BouquetNumber id, const char *caption, std::initializer_list<qint32> services)
    {
        // Caption, then data with no file name and the bouquet's number within its section.
        BouquetNode node {QString::fromLatin1(caption), {QString(), id.number, false}};
        for (const qint32 s : services)
            node.entries.push_back(BouquetEntry::forService(service(s)));
        set.appendLoadedBouquet(id.section, node);
    }

    // The provider bouquets as "caption (number): names".
    QStringList providers() const
    {
        QStringList lines;
        for (const BouquetNode &node : set.tree().section(Section::Provider)->children) {
            QStringList names;
            for (const BouquetEntry &e : node.entries)
                names.append(e.name);
            // For example "Canal (3): Sky Two,Das Erste,ZDF" for the scanned bouquet.
            lines.append(QStringLiteral("%1 (%2): %3").arg(node.caption).arg(node.data.number).arg(names.join(u',')));
        }
        return lines;
    }

    QStringList information() const { return t.ui.texts(Kind::Information); }
};

// The five fixture services, in id order.
const QList<ServiceId> All {1_id, 2_id, 3_id, 4_id, 5_id};

// Three positions give three new bouquets, numbered in the order met: 192 (Das Erste) -2, 3300
// (Sky One) -3, 130 (Sky Two) -4. The providers list shows them sorted by caption, while the
// message lists them in creation order.
TEST(BouquetGeneration, PerSatelliteMakesOneBouquetPerPositionAndAddsNothingTheSecondTime)
{
    Fixture f;
    const QStringList before = f.providers();
    EXPECT_EQ(BouquetGeneration::bouquetPerSatellite(f.context, f.history, All), 5);
    EXPECT_EQ(f.providers(),
        QStringList(
            {QStringLiteral("@Astra 1 (-2): Das Erste,ZDF"), QStringLiteral("@Satellite at 130 (-4): Sky Two,Radio X"),
                QStringLiteral("@Satellite at 3300 (-3): Sky One"), QStringLiteral("Canal (3): Sky Two,Das Erste,ZDF"),
                QStringLiteral("ZDF (-1): ZDF")}));
    EXPECT_EQ(f.information(),
        QStringList(
            f.context.msg(QStringLiteral("% services added to bouquets per satellite.~~% new bouquets created:~%"),
                {QStringLiteral("5"), QStringLiteral("3"),
                    QStringLiteral("@Astra 1, @Satellite at 3300, @Satellite at 130")})));
    EXPECT_TRUE(f.t.logContains(QStringLiteral("Service Sky One added to bouquet @Satellite at 3300 (-3)")));
    // All five additions form a single command.
    EXPECT_EQ(f.history.count(), 1);
    EXPECT_TRUE(f.set.hasUnsavedChanges());

    // The second time every service is in its bouquet already.
    const QStringList after = f.providers();
    // Nothing new to add: the command returns 0 and pushes no command, so the count stays 1.
    EXPECT_EQ(BouquetGeneration::bouquetPerSatellite(f.context, f.history, All), 0);
    EXPECT_EQ(f.providers(), after);
    EXPECT_EQ(f.history.count(), 1);
    // Only the second run logs the "already in bouquet" line, once for each of the five services.
    EXPECT_EQ(f.t.logLines().filter(QStringLiteral("Creating bouquet per position: service")).size(), 5);
    EXPECT_TRUE(
        f.t.logContains(QStringLiteral("Creating bouquet per position: service ZDF already in bouquet @Astra 1")));

    // Undo removes the created bouquets and also clears the unsaved state.
    f.history.undo();
    EXPECT_EQ(f.providers(), before);
    EXPECT_FALSE(f.set.hasUnsavedChanges());
}

TEST(BouquetGeneration, PerPackageFoldsCaseReusesBouquetsAndKeepsEmptyPackages)
{
    Fixture f;
    // Order 3,4,5,1,2: SKY (Sky One) becomes -2, Sky Two joins it despite the case, "" (Radio X)
    // becomes -3, ARD -4, and ZDF is found in the existing bouquet ZDF. That gives 4 added and 3
    // new.
    EXPECT_EQ(BouquetGeneration::bouquetPerPackage(f.context, f.history, {3_id, 4_id, 5_id, 1_id, 2_id}), 4);
    // Sky goes with SKY, met first; ZDF was in the bouquet named ZDF already.
    EXPECT_EQ(f.providers(),
        QStringList({QStringLiteral(" (-3): Radio X"), QStringLiteral("ARD (-4): Das Erste"),
            QStringLiteral("Canal (3): Sky Two,Das Erste,ZDF"), QStringLiteral("SKY (-2): Sky One,Sky Two"),
            QStringLiteral("ZDF (-1): ZDF")}));
    EXPECT_TRUE(f.t.logContains(QStringLiteral("Creating bouquet per package: service ZDF already in bouquet ZDF")));
    EXPECT_EQ(f.information(),
        QStringList(
            f.context.msg(QStringLiteral("% Services added to Bouquets per package.~~% new Bouquets created:~%"),
                {QStringLiteral("4"), QStringLiteral("3"), QStringLiteral("SKY, , ARD")})));
}

// Services of one package share its bytes, as those a services file gives
// do: they go into its bouquet as one written in another case or held in
// other bytes does, each with its log line, and a service named twice is
// added once.
TEST(BouquetGeneration, PerPackageTakesServicesSharingTheirPackageTogether)
{
    Fixture f;
    const QStringList before = f.providers();
    std::vector<Service> more;
    for (const qint32 id : {6, 7, 8}) {
        // Copies of Das Erste, so they take its package; id 8 gets the same package in lower case
        // instead.
        Service s = f.service(1);
        s.id = ServiceId(id);
        s.sid = id;
        s.number = id;
        const QByteArray name = "Erste " + QByteArray::number(id);
        s.setNames(name, QString::fromLatin1(name));
        if (id == 8)
            s.setPackage(QByteArrayLiteral("ard"));
        more.push_back(std::move(s));
    }
    ASSERT_EQ(f.set.insertServices(std::move(more)).ids.size(), 3);
    // The copied service shares the package bytes of the one it was copied from, the situation
    // this test needs.
    ASSERT_EQ(f.service(6).package().constData(), f.service(1).package().constData());

    // Service 6 is listed twice; the result of 4 counts 1, 6, 7 and 8 once each, and the repeat
    // only logs "already in bouquet".
    EXPECT_EQ(BouquetGeneration::bouquetPerPackage(f.context, f.history, {1_id, 6_id, 7_id, 6_id, 8_id}), 4);
    // ARD is -2 here, since it is the first bouquet this command creates.
    EXPECT_TRUE(f.providers().contains(QStringLiteral("ARD (-2): Das Erste,Erste 6,Erste 7,Erste 8")));
    EXPECT_TRUE(f.t.logContains(QStringLiteral("Service Erste 7 added to bouquet ARD (-2)")));
    EXPECT_TRUE(f.t.logContains(QStringLiteral("Service Erste 8 added to bouquet ARD (-2)")));
    EXPECT_TRUE(
        f.t.logContains(QStringLiteral("Creating bouquet per package: service Erste 6 already in bouquet ARD")));

    f.history.undo();
    EXPECT_EQ(f.providers(), before);
}

TEST(BouquetGeneration, ForPackageTakesOnlyThatPackageExactly)
{
    Fixture f;
    // Exact match only: "Sky" takes Sky Two, but not Sky One, whose package is "SKY".
    EXPECT_EQ(BouquetGeneration::bouquetForPackage(f.context, f.history, All, QStringLiteral("Sky")), 1);
    EXPECT_TRUE(f.providers().contains(QStringLiteral("Sky (-2): Sky Two")));
    EXPECT_EQ(f.information(), QStringList(QStringLiteral("1 Services added to Bouquet Sky")));
}

TEST(BouquetGeneration, ForSatelliteFillsTheChosenOrNewBouquet)
{
    Fixture f;
    // A new bouquet from the dialog is made, shown and filled with every
    // service at the selected service's position.
    EXPECT_EQ(BouquetGeneration::bouquetForSatellite(
                  f.context, f.history, All, 1_id, {std::nullopt, QStringLiteral("@Astra 1")}),
        2);
    EXPECT_TRUE(f.providers().contains(QStringLiteral("@Astra 1 (-2): Das Erste,ZDF")));
    EXPECT_EQ(f.set.shownBouquet(), f.set.bouquetId(Section::Provider, -2));
    EXPECT_TRUE(f.t.logContains(QStringLiteral("Service ZDF added to new bouquet @Astra 1")));
    EXPECT_EQ(f.information(), QStringList(QStringLiteral("2 Services added to Bouquet @Astra 1")));
    f.history.undo();
    // The undo also restores what was shown before.
    EXPECT_EQ(f.set.shownBouquet(), Favourites.in(f.set));

    // An existing bouquet that holds them already gets nothing.
    EXPECT_EQ(BouquetGeneration::bouquetForSatellite(f.context, f.history, All, 2_id, {Canal.in(f.set), {}}), 0);
    EXPECT_TRUE(f.t.logContains(QStringLiteral(
        "Create bouquet Canal for satellite position 19,2: service Das Erste already in bouquet Canal")));
    EXPECT_FALSE(f.history.canUndo());

    // The scanned bouquet on show, which the list shows by name, counts as
    // edited: it takes the list's order and a number of the program's.
    f.set.showBouquet(Canal.in(f.set));
    // Stands in for the order the list shows: the second entry first, giving Das Erste, Sky Two,
    // ZDF.
    f.history.setListOrder([&f] {
        const std::vector<EntryId> ids = ReorderEntriesCommand::idsOf(f.set, Canal.in(f.set));
        return std::vector<EntryId> {ids[1], ids[0], ids[2]};
    });
    // Sky One, at 3300, is the only service at that position; it is appended after the list order,
    // and Canal's number becomes -2.
    EXPECT_EQ(BouquetGeneration::bouquetForSatellite(f.context, f.history, All, 3_id, {Canal.in(f.set), {}}), 1);
    EXPECT_TRUE(f.providers().contains(QStringLiteral("Canal (-2): Das Erste,Sky Two,ZDF,Sky One")));
    EXPECT_TRUE(f.t.logContains(QStringLiteral("Service Sky One added to bouquet Canal")));
    // Undone, it is as the receiver scanned it again.
    f.history.undo();
    // Undo restores both the scanned number 3 and the scanned entry order.
    EXPECT_TRUE(f.providers().contains(QStringLiteral("Canal (3): Sky Two,Das Erste,ZDF")));
}

TEST(BouquetGeneration, PositionPrefix)
{
    // Positions are in tenths of a degree: the sign picks E or W, whole degrees are padded to two
    // digits, and one decimal follows a comma. For example, -50 gives W05,0 and 1300 gives E130,0.
    const std::pair<qint32, const char *> cases[]
        = {{192, "E19,2"}, {50, "E05,0"}, {1300, "E130,0"}, {-50, "W05,0"}, {0, "E00,0"}};
    for (const auto &[position, prefix] : cases)
        EXPECT_EQ(BouquetGeneration::positionPrefix(position), QLatin1String(prefix)) << position;
}

TEST(BouquetGeneration, PrefixSplitsScannedBouquetsByPosition)
{
    Fixture f;
    // Canal is on show so the test can check what becomes of the shown bouquet when Canal is
    // replaced.
    f.set.showBouquet(Canal.in(f.set));
    const QStringList before = f.providers();
    // Only the scanned Canal is split, into one bouquet per position; the result counts the two
    // bouquets made.
    EXPECT_EQ(BouquetGeneration::prefixProviderBouquets(f.context, f.history), 2);
    // Entries keep their scanned order; the program's own bouquet stays as it was.
    EXPECT_EQ(f.providers(),
        QStringList({QStringLiteral("E13,0 Canal (-3): Sky Two"), QStringLiteral("E19,2 Canal (-2): Das Erste,ZDF"),
            QStringLiteral("ZDF (-1): ZDF")}));
    // The shown Canal no longer exists, so nothing is on show.
    EXPECT_EQ(f.set.shownBouquet(), std::nullopt);
    const QStringList log = f.t.logLines();
    // "4 bouquet entries read" matches the entries of both provider bouquets, three in Canal and
    // one in ZDF.
    EXPECT_EQ(log,
        QStringList({QStringLiteral("Info Prefixing bouquet names: bouquet E19,2 Canal created"),
            QStringLiteral("Info Prefixing bouquet names: bouquet E13,0 Canal created"),
            QStringLiteral("Info Prefixing bouquetnames: 4 bouquet entries read,2 bouquetnames prefixed with satellite "
                           "position."),
            QStringLiteral("Info -- (Only (not empty) bouquets created via an original Dreambox transponderscan are "
                           "processed by this function.)")}));
    EXPECT_EQ(f.information().size(), 1);
    EXPECT_EQ(f.history.count(), 1);

    f.history.undo();
    EXPECT_EQ(f.providers(), before);
    // Undo brings Canal back and shows it again.
    EXPECT_EQ(f.set.shownBouquet(), Canal.in(f.set));

    // Nothing scanned is left the second time.
    f.history.redo();
    EXPECT_EQ(BouquetGeneration::prefixProviderBouquets(f.context, f.history), 0);
    EXPECT_EQ(f.history.count(), 1);
}

TEST(ServiceNumbering, MarksServicesNoUserBouquetHolds)
{
    Fixture f;
    // Service 1 starts marked, to check that the command sets the mark from bouquet membership
    // rather than only adding marks.
    f.set.updateService(1_id, [](Service &s) { s.isNew = true; });
    // Only Das Erste is in a user bouquet (Favourites), and the Radio bouquet is empty, so 2, 3, 4
    // and 5 are marked, which gives 4.
    EXPECT_EQ(ServiceNumbering::markServicesNotInUserBouquets(f.context, f.history, All), 4);
    // Provider bouquets do not count: ZDF is only in two of them.
    for (const auto &[id, marked] : {std::pair {1, false}, {2, true}, {3, true}, {4, true}, {5, true}})
        EXPECT_EQ(f.service(id).isNew, marked) << id;
    EXPECT_EQ(f.information(),
        QStringList(QStringLiteral("4 services were not found in any userbouquet and are marked as New")));
    f.history.undo();
    EXPECT_TRUE(f.service(1).isNew);
    EXPECT_FALSE(f.service(2).isNew);
}

TEST(ServiceNumbering, ClearsTheNewMarkOfTheChosenServices)
{
    Fixture f;
    f.set.updateServices({1_id, 2_id, 3_id}, [](Service &s) { s.isNew = true; });
    // 4 is not marked and 3 is repeated, so only 2 and 3 count: the result is 2.
    EXPECT_EQ(ServiceNumbering::clearNewFlags(f.context, f.history, {2_id, 3_id, 4_id, 3_id}), 2);
    for (const auto &[id, marked] : {std::pair {1, true}, {2, false}, {3, false}, {4, false}})
        EXPECT_EQ(f.service(id).isNew, marked) << id;
    EXPECT_EQ(f.information(), QStringList(QStringLiteral("\"New\" flag reset for 2 services")));
    EXPECT_EQ(f.history.count(), 1);
    f.history.undo();
    EXPECT_TRUE(f.service(2).isNew && f.service(3).isNew);
    // Nothing to clear is no command.
    EXPECT_EQ(ServiceNumbering::clearNewFlags(f.context, f.history, {4_id}), 0);
    EXPECT_EQ(f.history.index(), 0);
}

TEST(ServiceNumbering, RenumbersInTheOrderGivenFrom200)
{
    Fixture f;
    // Numbers follow the given order from 200: 3→200, 1→201, 2→202, 5→203, 4→204.
    EXPECT_EQ(ServiceNumbering::renumberServices(f.context, f.history, {3_id, 1_id, 2_id, 5_id, 4_id}), 5);
    for (const auto &[id, number] : {std::pair {3, 200}, {1, 201}, {2, 202}, {5, 203}, {4, 204}})
        EXPECT_EQ(f.service(id).number, number) << id;
    EXPECT_EQ(f.history.count(), 1);
    // Numbers that are right already are no change.
    EXPECT_EQ(ServiceNumbering::renumberServices(f.context, f.history, {3_id, 1_id, 2_id, 5_id, 4_id}), 0);
    EXPECT_EQ(f.history.count(), 1);
    f.history.undo();
    // Undo restores the fixture numbers, which equal the ids.
    for (const ServiceId id : All)
        EXPECT_EQ(f.service(id).number, id.value());
}

// Generated bouquets are provider bouquets, which the Enigma 1 "bouquets"
// file holds: they come back when the saved set is opened.
TEST(BouquetGeneration, SavedSetOpensWithTheGeneratedBouquets)
{
    const QString source = QDir(test::corpusDir()).filePath(QStringLiteral("e1-djgueto-listadecanales"));
    // The test needs an external corpus and is skipped when that directory is absent.
    if (test::corpusDir().isEmpty() || !QFileInfo(source).isDir())
        GTEST_SKIP() << "no Enigma 1 set with provider bouquets";
    MemorySettingsBackend backend;
    MemorySecretStore secrets;
    Settings settings {backend, secrets};
    TestSet edited;
    EditHistory &history = *new EditHistory(edited.set);
    // Messages off, so no information dialog needs a scripted answer.
    edited.context.changeOptions([&](ProgramOptions &options) { options.showResultMessages = false; });
    // The queued directory answers the directory prompt that `openChosen` raises.
    edited.ui.queueDirectory(source);
    ASSERT_TRUE(FileSetLoader::openChosen(edited.context, edited.set, settings));
    QList<ServiceId> all;
    for (const Service &s : edited.set.services())
        all.append(s.id);
    ASSERT_GT(BouquetGeneration::bouquetPerSatellite(edited.context, history, all), 0);
    // Generated bouquets are recognised by their leading '@' and recorded with their entry counts
    // for comparison after reopening.
    QMap<QString, int> made;
    for (const BouquetNode &node : edited.set.tree().section(Section::Provider)->children) {
        if (node.caption.startsWith(u'@'))
            made.insert(node.caption, static_cast<int>(node.entries.size()));
    }
    ASSERT_FALSE(made.isEmpty());

    QTemporaryDir target;
    // `SaveAs` asks for a target directory in the same way, and this queued path answers it.
    edited.ui.queueDirectory(target.path());
    ASSERT_TRUE(FileSetSaver::SaveAs(edited.context, edited.set, settings));
    TestSet reopened;
    reopened.ui.queueDirectory(target.path());
    ASSERT_TRUE(FileSetLoader::openChosen(reopened.context, reopened.set, settings));
    QMap<QString, int> read;
    for (const BouquetNode &node : reopened.set.tree().section(Section::Provider)->children) {
        if (node.caption.startsWith(u'@'))
            read.insert(node.caption, static_cast<int>(node.entries.size()));
    }
    EXPECT_EQ(read, made);
}

// The demo set, an Enigma 2 set, in a directory of its own.
struct DemoSet
{
    // Declared first so the directory exists for the whole life of the loaded set.
    QTemporaryDir dir;
    MemorySettingsBackend backend;
    MemorySecretStore secrets;
    // `backend` and `secrets` are declared above, so both are initialised before `settings` uses
    // them.
    Settings settings {backend, secrets};
    TestSet t;
    const Context &context = t.context;
    FileSet &set = t.set;
    EditHistory &history = *new EditHistory(set);

    DemoSet()
    {
        // Copies the demo files so that saving in the tests never writes into the demo directory.
        QDirIterator files(QStringLiteral(KESTROW_DEMO_SET_DIR), QDir::Files);
        while (files.hasNext()) {
            const QString path = files.next();
            EXPECT_TRUE(QFile::copy(path, QDir(dir.path()).filePath(QFileInfo(path).fileName())));
        }
        context.changeOptions([](ProgramOptions &options) { options.showResultMessages = false; });
        EXPECT_TRUE(FileSetLoader::load(context, set, dir.path()));
    }

    [[nodiscard]] QList<ServiceId> all() const
    {
        QList<ServiceId> ids;
        for (const Service &s : set.services())
            ids.append(s.id);
        return ids;
    }
    // On a missing name, records a test failure and returns 0_id, so the calling case goes on and
    // fails in its checks.
    [[nodiscard]] ServiceId named(const char *name) const
    {
        for (const Service &s : set.services()) {
            if (s.name() == QLatin1String(name))
                return s.id;
        }
        ADD_FAILURE() << "no service " << name;
        return 0_id;
    }
    // On a missing caption, records a failure and returns an empty id.
    [[nodiscard]] BouquetId bouquet(Section section, const char *caption) const
    {
        for (const BouquetNode &node : set.tree().section(section)->children) {
            if (node.caption == QLatin1String(caption))
                return node.id;
        }
        ADD_FAILURE() << "no bouquet " << caption;
        return {};
    }
};

// The bouquets of a section as "caption: entry names".
QStringList bouquetLines(const FileSet &set, Section section)
{
    QStringList lines;
    for (const BouquetNode &node : set.tree().section(section)->children) {
        QStringList names;
        for (const BouquetEntry &e : node.entries)
            names.append(e.name);
        lines.append(node.caption + QStringLiteral(": ") + names.join(u','));
    }
    return lines;
}

// An Enigma 2 set has no provider bouquets file: what the commands make are
// TV and Radio user bouquets, each service in the one of its kind, and they
// are there when the saved set is opened again.
TEST(BouquetGeneration, EnigmaTwoSetGetsUserBouquetsThatTheSavedSetKeeps)
{
    // Captions of the demo set's positions; `bouquetLines` joins caption and names after ": ", so
    // these already end with it.
    const QString astra19 = QStringLiteral("@Astra 1KR/1L/1M/1N (19.2E): ");
    const QString hotBird = QStringLiteral("@Hot Bird 13B/13C/13E (13.0E): ");
    const QString astra28 = QStringLiteral("@Astra 2E/2F/2G (28.2E): ");
    const QString tv19 = QStringLiteral("Das Erste HD,ZDF HD,3sat HD,arte HD,ORF1 HD,ORF2W HD,ServusTV HD");
    const QString radio19 = QStringLiteral("Deutschlandfunk,Bayern 1,SWR3");
    // A command to run, plus the bouquet lines it should append to TV and Radio.
    struct Case
    {
        const char *command;
        std::function<int(DemoSet &)> run;
        QStringList tv;
        QStringList radio;
        // The bouquet on show afterwards, when the command shows one.
        std::optional<std::pair<Section, QString>> shown;
    };
    const Case cases[] = {
        {"per satellite",
            [](DemoSet &d) { return BouquetGeneration::bouquetPerSatellite(d.context, d.history, d.all()); },
            {astra19 + tv19,
                hotBird
                    + QStringLiteral("Rai 1 HD,Rai 2 HD,Rai 3 HD,TV5MONDE Europe,Euronews,BBC World News,TVP Polonia"),
                astra28 + QStringLiteral("BBC One HD,BBC Two HD,ITV1 HD,Channel 4 HD,More4,Film4,E4")},
            {astra19 + radio19, hotBird + QStringLiteral("Rai Radio 1,Rai Radio 2,Radio Maria"),
                astra28 + QStringLiteral("BBC Radio 1,BBC Radio 2,BBC Radio 4")},
            std::nullopt},
        {"for a package",
            [](DemoSet &d) {
                return BouquetGeneration::bouquetForPackage(d.context, d.history, d.all(), QStringLiteral("ARD"));
            },
            {QStringLiteral("ARD: Das Erste HD,ORF1 HD")}, {QStringLiteral("ARD: Bayern 1")}, std::nullopt},
        {"for a satellite, new name",
            [](DemoSet &d) {
                return BouquetGeneration::bouquetForSatellite(
                    d.context, d.history, d.all(), d.named("Bayern 1"), {std::nullopt, QStringLiteral("Astra")});
            },
            {QStringLiteral("Astra: ") + tv19}, {QStringLiteral("Astra: ") + radio19},
            std::pair {Section::Radio, QStringLiteral("Astra")}},
        // The TV services are in Deutsch already; the Radio ones get a bouquet of that name.
        {"for a satellite, existing bouquet",
            [](DemoSet &d) {
                // ZDF HD is at 19.2E; its TV services are already in Deutsch, so only the radio
                // services go into a new Radio bouquet of that name.
                return BouquetGeneration::bouquetForSatellite(
                    d.context, d.history, d.all(), d.named("ZDF HD"), {d.bouquet(Section::Tv, "Deutsch"), {}});
            },
            {}, {QStringLiteral("Deutsch: ") + radio19}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        // Each case gets a fresh copy of the demo set and its own history.
        DemoSet d;
        const QStringList tvBefore = bouquetLines(d.set, Section::Tv);
        const QStringList radioBefore = bouquetLines(d.set, Section::Radio);
        const QStringList providersBefore = bouquetLines(d.set, Section::Provider);
        // The demo set's Providers hold a single empty bouquet, "Empty"; it must come through
        // every command unchanged.
        ASSERT_EQ(providersBefore, QStringList(QStringLiteral("Empty: ")));

        EXPECT_GT(c.run(d), 0);
        // New bouquets are appended after the existing ones, TV and Radio each getting the
        // services of their kind.
        EXPECT_EQ(bouquetLines(d.set, Section::Tv), tvBefore + c.tv);
        EXPECT_EQ(bouquetLines(d.set, Section::Radio), radioBefore + c.radio);
        EXPECT_EQ(bouquetLines(d.set, Section::Provider), providersBefore);
        if (c.shown) {
            ASSERT_TRUE(d.set.shownBouquet());
            EXPECT_EQ(d.set.shownBouquet()->section, c.shown->first);
            EXPECT_EQ(d.set.shownBouquetName(), c.shown->second);
        }
        EXPECT_EQ(d.history.count(), 1);

        // Saves back into the copied directory, which is then loaded afresh so the bouquets come
        // from the written files.
        ASSERT_TRUE(FileSetSaver::Save(d.context, d.set, d.settings));
        TestSet reopened;
        ASSERT_TRUE(FileSetLoader::load(reopened.context, reopened.set, d.dir.path()));
        for (const Section section : {Section::Tv, Section::Radio, Section::Provider})
            EXPECT_EQ(bouquetLines(reopened.set, section), bouquetLines(d.set, section)) << sectionLetter(section);

        // One command: one undo takes it all back.
        d.history.undo();
        EXPECT_EQ(bouquetLines(d.set, Section::Tv), tvBefore);
        EXPECT_EQ(bouquetLines(d.set, Section::Radio), radioBefore);
    }
}

// Whatever reaches the Providers of an Enigma 2 set would be gone after the
// save: no command puts entries there, also not into provider bouquets a
// set brought from Enigma 1 (switched to version 3).
TEST(BouquetGeneration, ProvidersOfAnEnigmaTwoSetTakeNoEntries)
{
    Fixture f;
    // Version 3 makes this Enigma 1 fixture an Enigma 2 set that still has provider bouquets.
    f.set.setVersion(3);
    f.context.changeOptions([](ProgramOptions &options) { options.showResultMessages = false; });
    // Each path is a way of putting entries into the Providers; all results are discarded, since
    // only the unchanged tree and history count.
    const std::pair<const char *, std::function<void()>> paths[] = {
        {"services onto a provider bouquet",
            [&f] { (void)DropCommands::servicesOntoBouquet(f.context, f.history, All, OwnZdf.in(f.set)); }},
        {"services onto the provider bouquet on show",
            [&f] {
                f.set.showBouquet(OwnZdf.in(f.set));
                (void)DropCommands::servicesOntoDetails(f.context, f.history, All, 0);
            }},
        {"entries onto a provider bouquet",
            [&f] {
                // Copies the first Favourites entry, Das Erste.
                f.set.showBouquet(Favourites.in(f.set));
                (void)DropCommands::copyEntries(
                    f.context, f.history, {f.set.shownEntries().front().id}, OwnZdf.in(f.set));
            }},
        {"a user bouquet into the Providers",
            [&f] { (void)DropCommands::dropBouquet(f.context, f.history, Favourites.in(f.set), OwnZdf.in(f.set)); }},
        {"a paste into the provider bouquet on show",
            [&f] {
                f.set.showBouquet(OwnZdf.in(f.set));
                (void)ClipboardCommands::pasteEntries(
                    f.context, f.history, *ClipboardCommands::servicesItems(f.context, f.set, {1_id, 3_id}), 0);
            }},
        {"the split by position", [&f] { (void)BouquetGeneration::prefixProviderBouquets(f.context, f.history); }},
    };
    // Taken once: the paths run in turn on the same fixture, and none may change the providers or
    // push a command.
    const QStringList before = f.providers();
    for (const auto &[path, run] : paths) {
        run();
        EXPECT_EQ(f.providers(), before) << path;
        EXPECT_EQ(f.history.count(), 0) << path;
    }
}

} // namespace
