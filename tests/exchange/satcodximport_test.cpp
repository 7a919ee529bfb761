/*
 * Tests the SatcoDX import against the demo set and against sets built on the spot: adding,
 * leaving out or replacing services, filling bouquets, naming new positions, and undoing all of it
 * as one command. Each test opens a Document, hands a vector of SatcoDXEntry records to
 * SatcoDXImport::process with some Options, and then checks the service list, the bouquet tree,
 * the log and the edit history. A save taken before the import is compared byte for byte with one
 * taken after undo, so the test proves the undo leaves nothing behind. The entry helper builds
 * records whose namespace is computed the same way a record would carry it, so the key lookups in
 * the set can find them.
 */
#include "exchange/satcodximport.h"

#include "core/reference.h"
#include "edit/edithistory.h"
#include "exchange/satcodxexport.h"
#include "exchange/satcodxreader.h"
#include "exchange/satcodxservicematch.h"
#include "exchange/satcodxtranslationtable.h"
#include "formats/newfileset.h"
#include "support/openedset.h"
#include "support/testset.h"

#include <QDirIterator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace kestrow;
using namespace kestrow::test;

namespace {

// The demo set opened from its folder, with an edit history attached to that set, a way to read
// back what a save writes, and a lookup of services by key.
struct Document : OpenedSet
{
    EditHistory &history = *new EditHistory(set);

    // Tests must check loaded first, because the constructor cannot fail a test on its own.
    Document() { loaded = open(QStringLiteral(KESTROW_DEMO_SET_DIR)); }

    // The files a save writes, without the lines that carry the date. The
    // folders stay: a save copies satellites.xml from the set's last one.
    QMap<QString, QByteArray> saved()
    {
        // The folder goes into m_folders rather than a local variable, so it outlives this call.
        const QTemporaryDir &dir = *m_folders.emplace_back(std::make_unique<QTemporaryDir>());
        EXPECT_TRUE(saveAs(dir.path()));
        QMap<QString, QByteArray> files;
        QDirIterator it(dir.path(), QDir::Files);
        while (it.hasNext()) {
            const QString path = it.next();
            // The date lines are removed so that two saves taken at different times still compare
            // equal.
            files.insert(QFileInfo(path).fileName(), withoutDateLines(readFile(path)));
        }
        return files;
    }

    // Looks the key up in the service list and gives null when the row is negative, so a test can
    // tell a missing service from a present one.
    [[nodiscard]] const Service *service(const ServiceKey &key) const
    {
        const int row = set.services().findKey(key);
        return row < 0 ? nullptr : &set.services().at(row);
    }

    bool loaded = false;

private:
    std::vector<std::unique_ptr<QTemporaryDir>> m_folders;
};

// A satellite record on one fixed transponder (onid 1, 11303000, 22000000, polarisation 1, fec 5);
// only the service id, transport id, position code, name and package vary. The satellite name
// becomes part of the bouquet captions the import makes.
SatcoDXEntry entry(qint32 sid, qint32 tsid, qint32 positionCode, const char *name, const char *package = "")
{
    SatcoDXEntry e;
    e.sid = sid;
    e.tsid = tsid;
    e.onid = 1;
    e.positionCode = positionCode;
    e.frequency = 11303000;
    e.symbolRate = 22000000;
    e.polarisation = 1;
    e.fec = 5;
    // The namespace is computed from the same tsid, frequency and position code as the record, so
    // its upper bits carry the position; the SatcoDXServiceMatch test below relies on that.
    e.dvbNamespace = CalcNamespace(QStringLiteral("s"), QString::number(tsid), QString::number(e.frequency),
        QString::number(positionCode), QStringLiteral("1"))
                         .toInt();
    e.name = QString::fromUtf8(name);
    e.package = QString::fromUtf8(package);
    e.satelliteName = QStringLiteral("Astra 1 (19.2E)");
    return e;
}

// Das Erste HD of the demo set.
SatcoDXEntry knownEntry()
{
    return entry(0x1c0, 0x4c0, 192, "Das Erste");
}

TEST(SatcoDXImport, AddsServicesAndBouquetsInOneCommandThatUndoesExactly)
{
    Document doc;
    ASSERT_TRUE(doc.loaded);
    const QMap<QString, QByteArray> before = doc.saved();
    const int services = doc.set.services().size();
    const ServiceId lastId = doc.set.lastServiceId();

    SatcoDXEntry radio = entry(9001, 7, 3300, "Radio West");
    radio.typeLetter = 'R';
    const std::vector<SatcoDXEntry> entries {entry(9000, 7, 192, "Neu Eins"), radio,
        entry(9002, 8, 130, "Paket", "Sky"), entry(9003, 8, 192, "Paket Zwei", "Sky")};
    SatcoDXImport::Options options;
    options.bouquets = true;
    // Four records give four services, all in one history command. With bouquets on, the two Sky
    // records go to a "Sky" bouquet and the rest to bouquets named after the satellite.
    ASSERT_EQ(SatcoDXImport::process(doc.context, doc.history, entries, options), 4);
    EXPECT_EQ(doc.history.count(), 1);
    EXPECT_EQ(doc.set.services().size(), services + 4);

    const Service *west = doc.service(entries[1].serviceKey());
    ASSERT_TRUE(west);
    // Position code 3300 is stored as position -300, the same west position that the satellites
    // file test names "Hispasat 30.0W".
    EXPECT_EQ(west->position, -300);
    // Ids are handed out in record order after the set's last id, so the second record gets the
    // second new id.
    EXPECT_EQ(west->id, lastId.next().next());
    EXPECT_EQ(west->name(), QStringLiteral("Radio West"));
    EXPECT_EQ(west->transponderExtra(), ":2:0");
    EXPECT_EQ(west->fec(), 5);
    EXPECT_EQ(west->flags, 0);
    EXPECT_EQ(doc.service(entries[3].serviceKey())->package(), "Sky");
    EXPECT_TRUE(doc.set.positions().contains(-300));

    // An Enigma 2 set has no provider bouquets file: the bouquets are TV and Radio user bouquets.
    QStringList tv, radios;
    for (const BouquetNode &node : doc.set.tree().section(Section::Tv)->children)
        tv.append(node.caption + QLatin1Char(' ') + QString::number(node.entries.size()));
    for (const BouquetNode &node : doc.set.tree().section(Section::Radio)->children)
        radios.append(node.caption + QLatin1Char(' ') + QString::number(node.entries.size()));
    // Each caption ends with its entry count. The satellite TV bouquet holds only Neu Eins,
    // because Paket Zwei, also at 192, went to Sky instead, and Sky holds both packaged records.
    EXPECT_TRUE(tv.contains(QStringLiteral("@SDX Astra 1 (19.2E) 1"))) << tv.join(u',').toStdString();
    EXPECT_TRUE(tv.contains(QStringLiteral("Sky 2"))) << tv.join(u',').toStdString();
    EXPECT_TRUE(radios.contains(QStringLiteral("@SDX Astra 1 (19.2E) 1"))) << radios.join(u',').toStdString();
    EXPECT_TRUE(doc.logContains(QStringLiteral("SatcoDX entry Paket Zwei added to bouquet Sky")));

    doc.history.undo();
    EXPECT_EQ(doc.set.services().size(), services);
    // Undo also restores the last service id, so a later import hands out the same ids again.
    EXPECT_EQ(doc.set.lastServiceId(), lastId);
    EXPECT_EQ(doc.saved(), before);
}

TEST(SatcoDXImport, KnownServicesAreLeftOutOrReplacedWithTheirBouquetEntries)
{
    Document doc;
    ASSERT_TRUE(doc.loaded);
    const ServiceKey key = knownEntry().serviceKey();
    const ServiceId oldId = doc.service(key)->id;
    const auto entriesOf = [&](ServiceId id) {
        int count = 0;
        for (const BouquetSection &section : doc.set.tree().sections()) {
            for (const BouquetNode &node : section.children) {
                count += static_cast<int>(std::count_if(node.entries.cbegin(), node.entries.cend(),
                    [&](const BouquetEntry &e) { return e.serviceId == id; }));
            }
        }
        return count;
    };
    const int standing = entriesOf(oldId);
    ASSERT_GT(standing, 0);

    // With default options a known service is left out, and an import that adds nothing pushes no
    // command onto the history.
    EXPECT_EQ(SatcoDXImport::process(doc.context, doc.history, {knownEntry()}, {}), 0);
    EXPECT_EQ(doc.history.count(), 0);

    const QMap<QString, QByteArray> before = doc.saved();
    SatcoDXImport::Options options;
    options.replace = true;
    options.pids = true;
    SatcoDXEntry withPids = knownEntry();
    withPids.videoPid = 101;
    withPids.audioPid = 102;
    withPids.pcrPid = 101;
    // With replace, the old service is deleted and a new one with a new id takes its place. Its
    // bouquet entries move over, so the count of entries pointing at the new id equals the old
    // count.
    ASSERT_EQ(SatcoDXImport::process(doc.context, doc.history, {withPids}, options), 1);
    const Service *replaced = doc.service(key);
    ASSERT_TRUE(replaced);
    EXPECT_NE(replaced->id, oldId);
    EXPECT_EQ(replaced->name(), QStringLiteral("Das Erste"));
    EXPECT_EQ(replaced->videoPid, 101);
    EXPECT_EQ(replaced->flags, 4);
    EXPECT_EQ(doc.set.services().findId(oldId), -1);
    EXPECT_EQ(entriesOf(oldId), 0);
    EXPECT_EQ(entriesOf(replaced->id), standing);
    // The log names the deleted service by its name in the set, "Das Erste HD", not by the
    // record's name "Das Erste".
    EXPECT_TRUE(doc.logContains(QStringLiteral("SatcoDX entry Das Erste HD deleted")));

    doc.history.undo();
    EXPECT_EQ(doc.service(key)->id, oldId);
    EXPECT_EQ(entriesOf(oldId), standing);
    EXPECT_EQ(doc.saved(), before);
}

TEST(SatcoDXImport, ARecordIsTheSetsServiceWhateverTheNamespacesLowBits)
{
    Document doc;
    ASSERT_TRUE(doc.loaded);
    const Service *known = doc.service(knownEntry().serviceKey());
    ASSERT_TRUE(known);
    const ServiceId knownId = known->id;
    const int services = doc.set.services().size();
    // The receiver chose other low bits than the record's, and the record
    // knows the service as TV only; another position is another service.
    SatcoDXEntry otherBits = knownEntry();
    // 0x2F9B fits in the low 16 bits, so the upper bits still read 192 and the record still
    // matches the known service.
    otherBits.dvbNamespace ^= 0x2F9B;
    SatcoDXEntry otherPosition = knownEntry();
    // Upper bits 130 with the same low bits form a different position, so the record counts as a
    // new service.
    otherPosition.dvbNamespace = (130 << 16) | (otherBits.dvbNamespace & 0xFFFF);
    EXPECT_EQ(SatcoDXImport::process(doc.context, doc.history, {otherBits}, {}), 0);
    EXPECT_EQ(SatcoDXImport::process(doc.context, doc.history, {otherPosition}, {}), 1);
    EXPECT_EQ(doc.set.services().size(), services + 1);
    doc.history.undo();

    SatcoDXImport::Options options;
    options.replace = true;
    SatcoDXEntry again = otherBits;
    again.dvbNamespace ^= 0x0101;
    // Both records match the one known service, since they differ only in low bits. Replace
    // deletes it and adds one service, the second record counts as a duplicate, and the size stays
    // as it was.
    EXPECT_EQ(SatcoDXImport::process(doc.context, doc.history, {otherBits, again}, options), 1);
    EXPECT_EQ(doc.set.services().findId(knownId), -1);
    EXPECT_EQ(doc.set.services().size(), services);
}

TEST(SatcoDXImport, TheOrbitalPositionComesFromTheNamespacesUpperBits)
{
    const qint32 westAsCalculated = CalcNamespace(QStringLiteral("s"), QStringLiteral("1"), QStringLiteral("11000000"),
        QStringLiteral("3300"), QStringLiteral("1"))
                                        .toInt();
    // Position comes from the upper 16 bits: 0x00C0 is 192, 0x0CE4 is 3300, 0x0E0F is 3599; zero
    // gives zero, and the low bits never matter.
    const std::pair<qint32, qint32> cases[] = {
        {0x00C02F9B, 192}, {0x00C00000, 192}, {0x0CE40000, 3300}, {westAsCalculated, 3300}, {0, 0}, {0x0E0F1234, 3599}};
    for (const auto &[dvbNamespace, position] : cases)
        EXPECT_EQ(SatcoDXServiceMatch::positionOfNamespace(dvbNamespace), position) << dvbNamespace;
}

// Exports each corpus set to SatcoDX and reads the result back. Every record must then resolve to
// a service of that set and the import must add nothing. The test is skipped when no corpus is
// present.
TEST(SatcoDXImport, ASetsOwnExportAddsNothing)
{
    const QStringList sets = corpusSets();
    if (sets.isEmpty())
        GTEST_SKIP() << "no corpus";
    for (const QString &directory : sets) {
        SCOPED_TRACE(directory.toStdString());
        OpenedSet document;
        if (!document.open(directory) || document.set.services().isEmpty())
            continue;
        EditHistory history(document.set);
        int errors = 0;
        const QByteArray content = SatcoDXExport::content(document.context, document.set, errors);
        const SatcoDXTranslationTable table;
        std::vector<SatcoDXEntry> entries;
        SatcoDXReader reader(document.context, table, document.set, entries);
        reader.readData(content);
        // A set of cable services has no record.
        EXPECT_EQ(reader.counts().added, 0);
        for (const SatcoDXEntry &entry : entries) {
            // Only the first unmatched record is reported per set, to keep the output short.
            if (entry.nameInSet.isEmpty()) {
                ADD_FAILURE() << entry.name.toStdString() << " " << entry.sid << " " << entry.dvbNamespace;
                break;
            }
        }
        const int services = document.set.services().size();
        EXPECT_EQ(SatcoDXImport::process(document.context, history, entries, {}), 0);
        EXPECT_EQ(document.set.services().size(), services);
    }
}

TEST(SatcoDXImport, TheSameServiceTwiceIsAddedOnce)
{
    Document doc;
    ASSERT_TRUE(doc.loaded);
    const int services = doc.set.services().size();
    // Two records with the same key: without replace the first one wins; with replace the second
    // one overwrites it, and the set still grows by one.
    const std::vector<SatcoDXEntry> twice {entry(9000, 7, 192, "First"), entry(9000, 7, 192, "Second")};
    EXPECT_EQ(SatcoDXImport::process(doc.context, doc.history, twice, {}), 1);
    EXPECT_EQ(doc.service(twice[0].serviceKey())->name(), QStringLiteral("First"));
    doc.history.undo();

    SatcoDXImport::Options options;
    options.replace = true;
    EXPECT_EQ(SatcoDXImport::process(doc.context, doc.history, twice, options), 1);
    EXPECT_EQ(doc.set.services().size(), services + 1);
    EXPECT_EQ(doc.service(twice[0].serviceKey())->name(), QStringLiteral("Second"));
}

// Positions the import adds take their names from the satellites.xml in the set folder. A position
// missing from that file gets a formatted number, 235 giving "23,5".
TEST(SatcoDXImport, NewPositionsAreNamedAsTheSetsSatellitesFileNamesThem)
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("satellites.xml")),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<satellites>\n"
        "\t<sat name=\"Hispasat 30.0W\" flags=\"0\" position=\"-300\">\n\t</sat>\n"
        "\t<sat name=\"Hot Bird 13.0E\" flags=\"0\" position=\"130\">\n\t</sat>\n</satellites>\n");
    TestSet t;
    NewFileSet::make(t.set, dir.path());
    EditHistory &history = *new EditHistory(t.set);
    const std::vector<SatcoDXEntry> entries {
        entry(9000, 7, 3300, "West"), entry(9001, 7, 130, "Hot"), entry(9002, 7, 235, "Astra 3")};
    ASSERT_EQ(SatcoDXImport::process(t.context, history, entries, {}), 3);
    const auto name = [&t](qint32 position) {
        const int row = t.set.positions().find(position);
        return row < 0 ? QStringLiteral("(none)") : t.set.positions().at(row).name;
    };
    EXPECT_EQ(name(-300), QStringLiteral("Hispasat 30.0W"));
    EXPECT_EQ(name(130), QStringLiteral("Hot Bird 13.0E"));
    EXPECT_EQ(name(235), QStringLiteral("23,5"));

    history.undo();
    // Undo takes back the naming, and -300 then reads as its formatted number. Redo brings the
    // satellites file name back.
    EXPECT_EQ(name(-300), QStringLiteral("-30,0"));
    history.redo();
    EXPECT_EQ(name(-300), QStringLiteral("Hispasat 30.0W"));
}

} // namespace
