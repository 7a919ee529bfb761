/*
 * Tests importing user bouquet files from a second directory into an opened set with
 * UserBouquetImport::apply, which takes the set's context, its edit history, a directory and a
 * list of file names, and returns per-section counts. The fixture opens a one-transponder set
 * holding a type 1 and a type 25 service; importTv then writes one TV file and returns the bouquet
 * it produced. The tests cover how each #SERVICE line maps to an entry kind, which references are
 * skipped and logged, and that an import is one undoable command. They also cover the refusal of
 * unsafe names, services brought in from another set, and the import-bouquets command line.
 */
#include "core/fileset.h"
#include "edit/edithistory.h"
#include "exchange/userbouquetimport.h"
#include "exchange/userbouquetlisting.h"
#include "formats/servicesfile.h"
#include "support/clirun.h"
#include "support/openedset.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrow;
using namespace kestrow::test;

namespace {

// An Enigma 2 set with a type 1 and a type 25 service on one transponder.
constexpr char Lamedb[] = "eDVB services /3/\n"
                          "transponders\n"
                          "00c00000:04c0:0001\n"
                          "\ts 11019200:27500000:0:3:192:2:0\n"
                          "/\n"
                          "end\n"
                          "services\n"
                          "01c0:00c00000:04c0:0001:1:0\n"
                          "Das Erste HD\n"
                          "p:ARD\n"
                          "0200:00c00000:04c0:0001:25:0\n"
                          "Sky Cinema HD\n"
                          "p:Sky\n"
                          "end\n";

struct Import : ::testing::Test
{
    // ASSERT_TRUE inside SetUp ends the test before its body runs, so no test body sees a set that
    // failed to open.
    void SetUp() override
    {
        writeFile(setDir.filePath(QStringLiteral("lamedb")), Lamedb);
        ASSERT_TRUE(doc.open(setDir.path()));
    }

    // Imports one TV file of these lines; the new bouquet, or null.
    const BouquetNode *importTv(const QByteArray &lines)
    {
        // The "#NAME Other" header becomes the new bouquet's caption. Each call overwrites the
        // same file, so a case only sees its own lines.
        writeFile(other.filePath(QStringLiteral("userbouquet.other.tv")), "#NAME Other\n" + lines);
        // The result is kept in counts so that tests can check the entries and errors of the last
        // import.
        counts = UserBouquetImport::apply(doc.context, history, other.path(), {QStringLiteral("userbouquet.other.tv")});
        const BouquetSection *tv = doc.set.tree().section(Section::Tv);
        // The opened set already has one TV bouquet, so a second child means the import added one.
        // Anything less returns null, which lets callers ASSERT on it.
        return tv->children.size() > 1 ? &tv->children.constLast() : nullptr;
    }

    QTemporaryDir setDir;
    QTemporaryDir other;
    OpenedSet doc;
    // The member order matters: history takes doc.set, so doc must be declared above it and be
    // built first.
    EditHistory history {doc.set};
    UserBouquetImport::Counts counts;
};

TEST_F(Import, EachLineBecomesAnEntryOfItsKind)
{
    const struct
    {
        const char *lines;
        EntryKind kind;
        const char *name;
        qint32 type;
        const char *description;
    } cases[] = {
        {"#SERVICE 1:0:1:1c0:4c0:1:c00000:0:0:0:\n", EntryKind::Service, "Das Erste HD", 1, ""},
        {"#SERVICE 1:0:1:1c0:4c0:1:c00000:0:0:0:\n#DESCRIPTION My channel\n", EntryKind::RenamedService, "Das Erste HD",
            1, "My channel"},
        {"#SERVICE: 1:0:1:1c0:4c0:1:c00000:0:0:0:\n#DESCRIPTION: My channel \n", EntryKind::RenamedService,
            "Das Erste HD", 1, "My channel"},
        // In an Enigma 2 set the type is hexadecimal: "19" is the type 25 service.
        {"#SERVICE 1:0:19:200:4c0:1:c00000:0:0:0:\n#DESCRIPTION Sky\n", EntryKind::RenamedService, "Sky Cinema HD", 25,
            "Sky"},
        {"#SERVICE 1:0:19:200:4c0:1:c00000:0:0:0:\n", EntryKind::Service, "Sky Cinema HD", 25, ""},
        {"#SERVICE 1:0:19:201:4c0:1:c00000:0:0:0:\n#DESCRIPTION Gone\n", EntryKind::MissingService, "Gone", 25, "Gone"},
        {"#SERVICE 1:0:19:201:4c0:1:c00000:0:0:0:\n", EntryKind::MissingService, "1:0:19:201:4c0:1:c00000:0:0:0:", 25,
            ""},
        {"#SERVICE 4097:0:1:0:0:0:0:0:0:0:http%3a//host/live:Stream One\n", EntryKind::Stream, "Stream One", 0, ""},
        {"#SERVICE 1:0:1:1c0:4c0:1:c00000:0:0:0:http%3a//relay/1c0:Relay\n", EntryKind::Stream, "Relay", 0, ""},
        {"#SERVICE 1:64:1:0:0:0:0:0:0:0:\n#DESCRIPTION --- News ---\n", EntryKind::Marker, "--- News ---", 0,
            "--- News ---"},
        {"#SERVICE 1:64:1:0:0:0:0:0:0:0:\n", EntryKind::Marker, "", 0, ""},
    };
    // Each case is imported and then undone, so the set goes back to its one TV bouquet and the
    // next import's bouquet is again the last child.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lines);
        const BouquetNode *node = importTv(c.lines);
        ASSERT_TRUE(node);
        EXPECT_EQ(node->caption, QStringLiteral("Other"));
        ASSERT_EQ(node->entries.size(), 1U);
        const BouquetEntry &entry = node->entries.front();
        EXPECT_EQ(entry.kind, c.kind);
        EXPECT_EQ(entry.name, QString::fromUtf8(c.name));
        EXPECT_EQ(entry.serviceType, c.type);
        EXPECT_EQ(entry.description(), QByteArray(c.description));
        // The counts belong to the last import only, so every case expects exactly one entry and
        // no error.
        EXPECT_EQ(counts.tvEntries, 1);
        EXPECT_EQ(counts.tvErrors, 0);
        history.undo();
    }
    // After the table, the hexadecimal fields of one reference are checked as numbers: "1c0" must
    // become sid 0x1c0, and so on.
    const BouquetNode *node = importTv("#SERVICE 1:0:1:1c0:4c0:1:c00000:0:0:0:\n");
    ASSERT_TRUE(node);
    const BouquetEntry &entry = node->entries.front();
    EXPECT_EQ(entry.sid, 0x1c0);
    EXPECT_EQ(entry.tsid, 0x4c0);
    EXPECT_EQ(entry.onid, 1);
    EXPECT_EQ(entry.dvbNamespace, 0xc00000);
}

TEST_F(Import, BouquetReferencesAreSkippedWithTheirWarning)
{
    // The referenced file exists, so the skip at 127 comes from the kind of reference and not from
    // a missing file.
    writeFile(other.filePath(QStringLiteral("userbouquet.sub.tv")), "#NAME Sub\n");
    const BouquetNode *node = importTv("#SERVICE 1:0:1:1c0:4c0:1:c00000:0:0:0:\n"
                                       "#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.sub.tv\" ORDER BY "
                                       "bouquet\n"
                                       "#SERVICE 1:15:fffffffd:0:0:0:0:0:0:0:\n"
                                       "#SERVICE 1:15:1:0:0:0:0:0:0:0:\n"
                                       "#SERVICE 1:0:1:xyz:4c0:1:c00000:0:0:0:\n");
    // Of the five lines only the first becomes an entry. The other four are errors: the bouquet
    // reference, the two 1:15 lines and the sid "xyz", which is not hexadecimal.
    ASSERT_TRUE(node);
    EXPECT_EQ(node->entries.size(), 1U);
    EXPECT_EQ(counts.tvEntries, 1);
    EXPECT_EQ(counts.tvErrors, 4);
    // The referenced sub-bouquet is not brought in as a bouquet of its own: only the original
    // bouquet and "Other" are there.
    EXPECT_EQ(doc.set.tree().section(Section::Tv)->children.size(), 2);
    EXPECT_TRUE(
        doc.logContains(QStringLiteral("Reference in TV User Bouquet (userbouquet.other.tv) to bouquet skipped:")));
    EXPECT_TRUE(doc.logContains(QStringLiteral("--data: #SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET")));
    EXPECT_TRUE(
        doc.logContains(QStringLiteral("Unsupported reference in TV User Bouquet (userbouquet.other.tv) skipped:")));
    // The summary text reports the same error count as counts.tvErrors.
    EXPECT_NE(UserBouquetImport::summary(doc.context, counts).indexOf(QStringLiteral("errors: 4")), -1);
}

TEST_F(Import, IsOneEditThatUndoesExactlyAndSavesEntriesAsRead)
{
    const QByteArray stream = "#SERVICE 4097:0:1:0:0:0:0:0:0:0:http%3a//host/live:Stream One";
    const QByteArray missing = "#SERVICE 1:0:19:201:4c0:1:c00000:0:0:0:";
    // Upper-case hex with a name after "::"; it is compared without regard to case at 164.
    const QByteArray named = "1:0:1:1C0:4C0:1:C00000:0:0:0::Das Erste";
    writeFile(other.filePath(QStringLiteral("userbouquet.b.radio")), "#NAME Radio one\n");
    writeFile(other.filePath(QStringLiteral("userbouquet.a.tv")),
        "#NAME Films\n" + stream + "\n" + missing + "\n#SERVICE " + named + "\n");
    // A save made before the import is the baseline that the save after undo must match byte for
    // byte.
    QTemporaryDir before;
    ASSERT_TRUE(doc.saveAs(before.path()));
    const QMap<QString, QByteArray> saved = filesOf(before.path());

    const int commands = history.count();
    // The three names include gone.tv, which does not exist. The call must still add exactly one
    // history command for all the files.
    counts = UserBouquetImport::apply(doc.context, history, other.path(),
        {QStringLiteral("userbouquet.a.tv"), QStringLiteral("userbouquet.b.radio"), QStringLiteral("gone.tv")});
    EXPECT_EQ(history.count(), commands + 1);
    EXPECT_EQ(counts.tvEntries, 3);
    EXPECT_EQ(counts.radioEntries, 0);
    // The radio file has only a #NAME line, yet it still becomes a Radio bouquet with no entries.
    EXPECT_EQ(doc.set.tree().section(Section::Radio)->children.constLast().caption, QStringLiteral("Radio one"));
    QTemporaryDir after;
    ASSERT_TRUE(doc.saveAs(after.path()));
    QByteArray written;
    // A saved bouquet's file name need not match the imported one, so the file is found by its
    // #NAME line instead.
    for (const QString &name : QDir(after.path()).entryList({QStringLiteral("userbouquet.*.tv")})) {
        const QByteArray content = readFile(after.filePath(name));
        if (content.startsWith("#NAME Films"))
            written = content;
    }
    EXPECT_TRUE(written.contains(stream)) << written.toStdString();
    // sliced(9) drops "#SERVICE " (9 bytes), leaving the reference, which must be written as read
    // and end in "\r\n".
    EXPECT_TRUE(written.contains(missing.sliced(9) + "\r\n")) << written.toStdString();
    EXPECT_TRUE(written.toUpper().contains(named.toUpper())) << written.toStdString();

    // Undoing the one command must leave the saved files identical to the baseline.
    history.undo();
    QTemporaryDir undone;
    ASSERT_TRUE(doc.saveAs(undone.path()));
    EXPECT_EQ(filesOf(undone.path()), saved);
}

TEST_F(Import, NamesLeadingOutOfTheDirectoryOrToLinksAreRefused)
{
    QTemporaryDir outside;
    writeFile(outside.filePath(QStringLiteral("userbouquet.secret.tv")), "#NAME Secret\n");
    writeFile(other.filePath(QStringLiteral("userbouquet.plain.tv")), "#NAME Plain\n");
    writeFile(other.filePath(QStringLiteral("sub/userbouquet.deep.tv")), "#NAME Deep\n");
    writeFile(other.filePath(QStringLiteral("notes.tv")), "just text\n");
    ASSERT_TRUE(QFile::link(outside.filePath(QStringLiteral("userbouquet.secret.tv")),
        other.filePath(QStringLiteral("userbouquet.link.tv"))));

    // Only notes.tv and userbouquet.plain.tv are listed: the link, the file in sub/ and the file
    // outside the directory are not.
    const QList<UserBouquetListing::Row> rows = UserBouquetListing::read(other.path());
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0).fileName, QStringLiteral("notes.tv"));
    EXPECT_EQ(rows.at(0).bouquetName, QStringLiteral("** Not a User Bouquet file"));
    // notes.tv lacks a #NAME header, so it gets no section.
    EXPECT_FALSE(rows.at(0).section);
    EXPECT_EQ(rows.at(1).bouquetName, QStringLiteral("Plain"));
    EXPECT_EQ(rows.at(1).section, Section::Tv);
    // 12 is the byte length of "#NAME Plain\n": 11 characters plus the newline.
    EXPECT_EQ(rows.at(1).size, 12);

    // This path climbs out of the directory and goes back in through the outside directory's name
    // to reach its file.
    const QString escape
        = QStringLiteral("../") + QDir(outside.path()).dirName() + QStringLiteral("/userbouquet.secret.tv");
    // Each name, whether it escapes, is a link or lies in a subdirectory, must add no command and
    // must log the directory and the name.
    for (const QString &name :
        {escape, QStringLiteral("userbouquet.link.tv"), QStringLiteral("sub/userbouquet.deep.tv")}) {
        SCOPED_TRACE(name.toStdString());
        const int commands = history.count();
        (void)UserBouquetImport::apply(doc.context, history, other.path(), {name});
        EXPECT_EQ(history.count(), commands);
        EXPECT_TRUE(doc.logContains(QStringLiteral("Unsafe file name in %1 skipped: %2").arg(other.path(), name)));
    }
    // After the refused imports, only the set's own TV bouquet remains.
    EXPECT_EQ(doc.set.tree().section(Section::Tv)->children.size(), 1);
}

// Bouquets of another set name services the loaded set lacks: with the
// other set's services they come along with their transponders, in the
// one edit of the import, and are named in the result.
TEST_F(Import, ServicesTheBouquetsNameComeFromTheOtherSet)
{
    // The other set's version 4 lamedb has two Rai services on one transponder. Its transponder
    // line carries fields after the usual seven, which must survive the copy at 229.
    writeFile(other.filePath(QStringLiteral("lamedb")),
        "eDVB services /4/\ntransponders\n"
        "00820000:0001:013e\n\ts 10719000:27500000:0:3:130:2:0:1:2:0:2\n/\nend\nservices\n"
        "0a01:00820000:0001:013e:1:0\nRai 1\np:RAI\n"
        "0a02:00820000:0001:013e:1:0\nRai 2\np:RAI\nend\n");
    // The lines name a service the loaded set has, the same Rai 1 reference twice, and sid a09,
    // which neither set has.
    writeFile(other.filePath(QStringLiteral("userbouquet.other.tv")),
        "#NAME Other\n#SERVICE 1:0:1:1c0:4c0:1:c00000:0:0:0:\n#SERVICE 1:0:1:a01:1:13e:820000:0:0:0:\n"
        "#SERVICE 1:0:1:a01:1:13e:820000:0:0:0:\n#SERVICE 1:0:1:a09:1:13e:820000:0:0:0:\n");
    FileSet from;
    // The other set's services are read into their own FileSet and passed to apply as its last
    // argument.
    ASSERT_TRUE(ServicesFile::read(doc.context, from, other.filePath(QStringLiteral("lamedb"))).usable());
    const int servicesBefore = doc.set.services().size();
    const int steps = history.count();
    counts
        = UserBouquetImport::apply(doc.context, history, other.path(), {QStringLiteral("userbouquet.other.tv")}, &from);
    EXPECT_EQ(history.count(), steps + 1);
    // The duplicate reference adds Rai 1 only once, so one service is added.
    EXPECT_EQ(counts.servicesAdded, 1);
    ASSERT_EQ(doc.set.services().size(), servicesBefore + 1);
    // The key is built from Rai 1's reference values, and findKey returns a negative number when
    // it finds no match.
    const int rai = doc.set.services().findKey({0xa01, 0x820000, 1, 0x13e, 1});
    ASSERT_GE(rai, 0);
    EXPECT_EQ(doc.set.services().at(rai).frequency, 10719000);
    EXPECT_EQ(doc.set.services().at(rai).transponderExtra(), QByteArray(":2:0:1:2:0:2"));
    const BouquetNode &made = doc.set.tree().section(Section::Tv)->children.constLast();
    ASSERT_EQ(made.entries.size(), 4U);
    EXPECT_EQ(made.entries.at(1).kind, EntryKind::Service);
    // Both references to Rai 1 point to the one service that was added.
    EXPECT_EQ(made.entries.at(1).serviceId, doc.set.services().at(rai).id);
    EXPECT_EQ(made.entries.at(2).serviceId, doc.set.services().at(rai).id);
    // A service neither set has stays an entry without its service.
    EXPECT_EQ(made.entries.at(3).kind, EntryKind::MissingService);
    EXPECT_TRUE(
        UserBouquetImport::summary(doc.context, counts).contains(QStringLiteral("1 services the bouquets name")));

    // Undo also removes the added service, because it was part of the import's single command.
    history.undo();
    EXPECT_EQ(doc.set.services().size(), servicesBefore);
}

// The command line imports one TV and one Radio file into the demo set and saves the result to
// out. Its printed counts must match what apply counts.
TEST(ImportBouquetsCli, AddsTheFilesAndPrintsTheCounts)
{
    QTemporaryDir dir;
    const QString tv = dir.filePath(QStringLiteral("userbouquet.x.tv"));
    const QString radio = dir.filePath(QStringLiteral("userbouquet.y.radio"));
    writeFile(tv,
        "#NAME X\n#SERVICE 1:0:1:1c0:4c0:1:c00000:0:0:0:\n#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET "
        "\"s.tv\" ORDER BY bouquet\n");
    writeFile(radio, "#NAME Y\n#SERVICE 1:0:2:1:1:1:c00000:0:0:0:\n#DESCRIPTION Radio\n");
    const QString out = dir.filePath(QStringLiteral("out"));
    const CliRun run = runCli(QStringLiteral(KESTROW_CLI),
        {QStringLiteral("import-bouquets"), QStringLiteral(KESTROW_DEMO_SET_DIR), out, tv, radio});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    // The TV error is the bouquet reference line. The radio reference still counts as an imported
    // entry.
    for (const char *line : {"TV entries imported: 1", "TV errors: 1", "Radio entries imported: 1", "Radio errors: 0"})
        EXPECT_TRUE(run.output.contains(QLatin1String(line))) << run.output.toStdString();
    EXPECT_TRUE(readFile(out + QStringLiteral("/bouquets.radio")).contains("userbouquet."));
    // With only two directory arguments and no bouquet file named, the command must exit with 1.
    EXPECT_EQ(runCli(QStringLiteral(KESTROW_CLI), {QStringLiteral("import-bouquets"), out, out}).exitCode, 1);

    // The files' folder holds the services they name.
    writeFile(dir.filePath(QStringLiteral("lamedb")),
        "eDVB services /4/\ntransponders\n00c00000:0001:0001\n\ts 11494000:22000000:1:2:192:2:0\n/\nend\n"
        "services\n0001:00c00000:0001:0001:2:0\nRadio One\np:R\nend\n");
    const QString again = dir.filePath(QStringLiteral("again"));
    const CliRun adding = runCli(QStringLiteral(KESTROW_CLI),
        {QStringLiteral("import-bouquets"), QStringLiteral(KESTROW_DEMO_SET_DIR), again, radio,
            QStringLiteral("--add-services")});
    ASSERT_EQ(adding.exitCode, 0) << adding.output.toStdString();
    EXPECT_TRUE(adding.output.contains(QLatin1String("services added: 1"))) << adding.output.toStdString();
    EXPECT_TRUE(readFile(again + QStringLiteral("/lamedb")).contains("Radio One"));
}

} // namespace
