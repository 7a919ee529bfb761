/*
 * Checks SetComparer, which reads an original and a saved set directory and sorts what differs
 * between them into named kinds with counts. Each table case starts from BaseSet and uses writeSet
 * to put one file's own content, or no file, into both directories. The test then expects the
 * sorted kind names to match exactly, so a missed finding fails just as an extra one does. A
 * second test checks how report cuts a long list, and a third compares each corpus set with
 * itself.
 */
#include "support/setcomparer.h"
#include "support/testset.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrow::test;

namespace {

// A small version-4 set; 0438 is a transponder no service uses.
const QByteArray Lamedb = "eDVB services /4/\ntransponders\n"
                          "00c00000:0437:0001\n\ts 11778000:27500000:1:2:192:2:0:1:2:0:2:-1:0:1\n/\n"
                          "00c00000:0438:0001\n\ts 11800000:27500000:1:2:192:2:0\n/\n"
                          "end\nservices\n"
                          "6d66:00c00000:0437:0001:1:0:0\nORF1 \np:ORF, Radio,c:000100,c:09abcd,C:0d95,C:0500,f:40\n"
                          "6d67:00c00000:0437:0001:2:0:0\nOE1\np:ORF\n"
                          "end\nHave a lot of bugs!\n";

// The same data as lamedb5 writes it: MIS/PLS -1:0:1 left out, no empty
// groups, the unused transponder gone.
const QByteArray Lamedb5
    = "eDVB services /5/\n# Transponders: t:dvb_namespace:transport_stream_id:original_network_id\n"
      "t:00c00000:0437:0001,s:11778000:27500000:1:2:192:2:0:1:2:0:2\n"
      "s:6d66:00c00000:0437:0001:1:0:0,\"ORF1 \",p:ORF, Radio,c:00100,c:09abcd,C:d95,C:500,f:40\n"
      "s:6d67:00c00000:0437:0001:2:0:0,\"OE1\",p:ORF\n"
      "# done. 1 channels and 2 services\n";

// The TV index, with CRLF line ends, whose only entry refers to userbouquet.a.tv and so makes that
// bouquet part of the set.
const QByteArray Index = "#NAME User - bouquets (TV)\r\n"
                         "#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.a.tv\" ORDER BY bouquet\r\n";

// Each line is an entry some case alters: a 1:64 line with its description, a plain reference to
// service 6d66, the same reference followed by a URL and a name (the relay entry of the cases), a
// 4097 stream entry with a description, and a reference to subbouquet.b.tv.
const QByteArray BouquetA = "#NAME A\n"
                            "#SERVICE 1:64:1:0:0:0:0:0:0:0:\n#DESCRIPTION News\n"
                            "#SERVICE 1:0:1:6d66:437:1:c00000:0:0:0:\n"
                            "#SERVICE 1:0:1:6d66:437:1:c00000:0:0:0:http%3a//127.0.0.1%3a8001/x:ORF1\n"
                            "#SERVICE 4097:0:1:0:0:0:0:0:0:0:http%3a//example.com/live.m3u8:Live\n#DESCRIPTION Live\n"
                            "#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"subbouquet.b.tv\" ORDER BY bouquet\n";

// Written with no final line end, so the case that adds a single newline shows that this file
// counts as changed by one byte.
const QByteArray Satellites = "<?xml version=\"1.0\" ?>\n<satellites>\n</satellites>";

// The base set's files; a case puts its own versions over them.
const QMap<QString, QByteArray> BaseSet {
    {QStringLiteral("lamedb"), Lamedb},
    {QStringLiteral("bouquets.tv"), Index},
    {QStringLiteral("userbouquet.a.tv"), BouquetA},
    {QStringLiteral("subbouquet.b.tv"), "#NAME B\n#SERVICE 1:0:2:6d67:437:1:c00000:0:0:0:\n"},
    {QStringLiteral("blacklist"), "1:0:1:6D66:437:1:C00000:0:0:0:\n"},
    {QStringLiteral("satellites.xml"), Satellites},
};

// A file content that stands for no file at all.
const QByteArray Absent = "(absent)";

// One table row: which file to replace, its content on each side, and the kinds the comparer must
// report.
struct Case
{
    // Label given to SCOPED_TRACE so a failure names its case.
    const char *what;
    // Empty only for the case that changes nothing, where neither side gets its own content.
    QString file;
    // The Absent content leaves the file out of the original directory.
    QByteArray original; // null: the base set's
    QByteArray saved; // null: the original's
    // It is compared with comparer.kinds().keys(), and QMap keys come out sorted, so a row listing
    // them out of order would fail.
    QStringList kinds; // what the comparer must find, sorted
};

// Writes BaseSet into dir, with content under file unless content is null. Absent removes a base
// file or adds nothing, while a non-null empty array such as "" writes an empty file; the lock
// line case relies on this.
void writeSet(const QString &dir, const QString &file, const QByteArray &content)
{
    // A copy, so BaseSet stays the same for every case.
    QMap<QString, QByteArray> files = BaseSet;
    if (!content.isNull())
        files.insert(file, content);
    // QMap order, so files are written by name; no case depends on that order.
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        if (it.value() != Absent)
            writeFile(QDir(dir).filePath(it.key()), it.value());
    }
}

} // namespace

// Each case builds fresh original and saved directories that differ in at most one file.
TEST(SetComparer, FindsWhatChangedAndNothingElse)
{
    const QString lamedb = QStringLiteral("lamedb");
    const QString lamedb5 = QStringLiteral("lamedb5");
    const QString bouquetA = QStringLiteral("userbouquet.a.tv");
    // An empty name; with null original and saved, writeSet inserts nothing and both sides are the
    // plain BaseSet.
    const QString none;
    // The first lamedb case and the first bouquet case rewrite content without changing meaning
    // and expect no kind. Those rewrites use upper-case hex, short ids such as 437:1, 01 for 1,
    // reordered service data, an added f:0, CRLF with a blank line, a colon after #SERVICE and
    // other trailing text. The comparer must treat all of these as equal.
    const QList<Case> cases {
        {"another spelling of the same services", lamedb, {},
            "eDVB services /4/\ntransponders\n"
            "00C00000:437:1\n\ts 11778000:27500000:01:2:192:2:0:1:2:0:2:-1:0:1\n/\n"
            "end\nservices\n"
            "6D66:00C00000:0437:0001:1:0:0\nORF1 \nf:0040,C:500,c:09ABCD,c:000100,p:ORF, Radio,C:D95\n"
            "6D67:00C00000:0437:0001:2:0:0\nOE1\nf:0,p:ORF\n"
            "end\nEdited with another program\n",
            {}},
        {"trailing blank of a name cut", lamedb, {}, QByteArray(Lamedb).replace("ORF1 \n", "ORF1\n"),
            {QStringLiteral("name changed")}},
        {"package cut at its comma", lamedb, {}, QByteArray(Lamedb).replace("p:ORF, Radio,", "p:ORF,"),
            {QStringLiteral("package changed")}},
        {"cache entry, CAID and flags dropped", lamedb, {},
            QByteArray(Lamedb).replace(",c:09abcd,C:0d95,C:0500,f:40", ",C:0d95"),
            {QStringLiteral("CAIDs lost"), QStringLiteral("cache entries lost"), QStringLiteral("flags lost")}},
        {"seventh key field dropped", lamedb, {},
            QByteArray(Lamedb).replace("6d66:00c00000:0437:0001:1:0:0", "6d66:00c00000:0437:0001:1:0"),
            {QStringLiteral("service key changed")}},
        {"transponder remainder cut", lamedb, {}, QByteArray(Lamedb).replace(":2:0:1:2:0:2:-1:0:1", ":2:0"),
            {QStringLiteral("transponder changed")}},
        {"a used transponder left out", lamedb, {},
            QByteArray(Lamedb).replace("00c00000:0437:0001\n\ts 11778000:27500000:1:2:192:2:0:1:2:0:2:-1:0:1\n/\n", ""),
            {QStringLiteral("transponder lost")}},
        {"service lost", lamedb, {}, QByteArray(Lamedb).replace("6d67:00c00000:0437:0001:2:0:0\nOE1\np:ORF\n", ""),
            {QStringLiteral("service lost")}},
        {"services in another order", lamedb, {},
            QByteArray(Lamedb)
                .replace("6d67:00c00000:0437:0001:2:0:0\nOE1\np:ORF\n", "")
                .replace("services\n", "services\n6d67:00c00000:0437:0001:2:0:0\nOE1\np:ORF\n"),
            {QStringLiteral("service moved")}},
        {"version 4 written as 3", lamedb, {}, QByteArray(Lamedb).replace("/4/", "/3/"),
            {QStringLiteral("header changed")}},
        {"lamedb5 as receivers write it", lamedb5, Lamedb5, Lamedb5, {}},
        {"lamedb5 without a service", lamedb5, Lamedb5,
            QByteArray(Lamedb5).replace("s:6d67:00c00000:0437:0001:2:0:0,\"OE1\",p:ORF\n", ""),
            {QStringLiteral("service lost")}},
        {"lamedb5 not written", lamedb5, Lamedb5, Absent, {QStringLiteral("file missing")}},
        {"another spelling of the same bouquet", bouquetA, {},
            "#NAME A\r\n"
            "#SERVICE: 1:64:7:0:0:0:0:0:0:0:\r\n#DESCRIPTION: News\r\n\r\n"
            "#SERVICE 1:0:1:6D66:437:1:C00000:0:0:0:\r\n"
            "#SERVICE 1:0:1:6D66:0437:1:C00000:0:0:0:http%3a//127.0.0.1%3a8001/x:ORF1\r\n"
            "#SERVICE 4097:0:1:0:0:0:0:0:0:0:http%3a//example.com/live.m3u8:Live\r\n#DESCRIPTION Live\r\n"
            "#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"subbouquet.b.tv\" ORDER BY bouquet\r\n",
            {}},
        {"stream entry dropped", bouquetA, {},
            QByteArray(BouquetA).replace(
                "#SERVICE 4097:0:1:0:0:0:0:0:0:0:http%3a//example.com/live.m3u8:Live\n#DESCRIPTION Live\n", ""),
            {QStringLiteral("stream entry lost")}},
        {"stream-relay URL stripped", bouquetA, {},
            QByteArray(BouquetA).replace("c00000:0:0:0:http%3a//127.0.0.1%3a8001/x:ORF1", "c00000:0:0:0:"),
            {QStringLiteral("relay entry: text after the reference lost")}},
        {"description cleaned", bouquetA, {}, QByteArray(BouquetA).replace("#DESCRIPTION Live\n", "#DESCRIPTION Liv\n"),
            {QStringLiteral("stream entry: description changed")}},
        {"bouquet name changed", bouquetA, {}, QByteArray(BouquetA).replace("#NAME A\n", "#NAME A \n"),
            {QStringLiteral("#NAME changed")}},
        {"sub-bouquet file not written", QStringLiteral("subbouquet.b.tv"), {}, Absent,
            {QStringLiteral("file missing")}},
        {"hidden bouquet flag lost", QStringLiteral("bouquets.tv"), QByteArray(Index).replace("1:7:1:", "1:519:1:"),
            Index, {QStringLiteral("bouquet entry: reference fields changed")}},
        {"index entry of a missing file dropped", QStringLiteral("bouquets.tv"),
            Index + "#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.gone.tv\" ORDER BY bouquet\r\n", Index,
            {QStringLiteral("bouquet entry lost")}},
        {"lock line in lower case", QStringLiteral("blacklist"), {}, "1:0:1:6d66:437:1:c00000:0:0:0:\r\n", {}},
        {"lock line lost", QStringLiteral("blacklist"), {}, "", {QStringLiteral("lock line lost")}},
        {"list of only a byte order mark not written", QStringLiteral("whitelist"), "\xEF\xBB\xBF", Absent, {}},
        {"empty list written", QStringLiteral("whitelist"), Absent, "", {}},
        {"satellites.xml with a final line end", QStringLiteral("satellites.xml"), {}, Satellites + '\n',
            {QStringLiteral("content changed")}},
        {"a bouquet the set did not have", QStringLiteral("userbouquet.new.tv"), Absent, "#NAME New\n",
            {QStringLiteral("file added")}},
        {"the default bouquet of a section without one", QStringLiteral("userbouquet.ace00.tv"), Absent,
            "#NAME Favorites\r\n", {}},
        {"a default-named bouquet with entries", QStringLiteral("userbouquet.ace00.tv"), Absent,
            "#NAME Favorites\r\n#SERVICE 1:0:1:6d66:437:1:c00000:0:0:0:\r\n", {QStringLiteral("file added")}},
        {"nothing changed", none, {}, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir original;
        QTemporaryDir saved;
        // A null original means the base set's file.
        writeSet(original.path(), c.file, c.original);
        // A null saved falls back to c.original, not to the base. The hidden bouquet case sets
        // only original (1:519:1) and saved (Index), while a case with both null compares the base
        // with itself.
        writeSet(saved.path(), c.file, c.saved.isNull() ? c.original : c.saved);
        const SetComparer comparer(original.path(), saved.path());
        // Joined strings make the gtest message print both lists side by side, and report(5) adds
        // the differences themselves to that message.
        EXPECT_EQ(comparer.kinds().keys().join(QStringLiteral(", ")).toStdString(),
            c.kinds.join(QStringLiteral(", ")).toStdString())
            << comparer.report(5).join(QLatin1Char('\n')).toStdString();
    }
}

// Long lists are cut in the report, with a count of the rest.
TEST(SetComparer, ReportListsAFewAndCountsTheRest)
{
    QTemporaryDir original;
    QTemporaryDir saved;
    // Thirty stream entries that differ in service id (hex, fourth field) and URL (decimal). sid
    // 16 gives "10" in the reference and "/16" in the URL, so no two lines are equal.
    QByteArray entries = "#NAME A\n";
    for (int sid = 1; sid <= 30; ++sid)
        entries += "#SERVICE 4097:0:1:" + QByteArray::number(sid, 16) + ":0:0:0:0:0:0:http%3a//x/"
            + QByteArray::number(sid) + ":Name\n";
    writeSet(original.path(), QStringLiteral("userbouquet.a.tv"), entries);
    // The saved bouquet keeps only its name, so all thirty entries count as lost.
    writeSet(saved.path(), QStringLiteral("userbouquet.a.tv"), "#NAME A\n");
    // report(20) lists at most twenty differences of a file.
    const QStringList report = SetComparer(original.path(), saved.path()).report(20);
    // Only one file differs, so the list has one element; that element holds its lines joined by
    // newlines.
    ASSERT_EQ(report.size(), 1);
    const QStringList lines = report.first().split(QLatin1Char('\n'));
    // The header gives the file, the total count, and each kind with its count.
    EXPECT_EQ(lines.first(), QStringLiteral("userbouquet.a.tv: 30 difference(s): stream entry lost 30"));
    EXPECT_EQ(
        lines.value(1), QStringLiteral("  line 2: stream entry lost: \"4097:0:1:1:0:0:0:0:0:0:http%3a//x/1:Name\""));
    // 22 lines = header + 20 listed + one closing line; 30 - 20 = 10 remain unlisted.
    EXPECT_EQ(lines.size(), 22);
    EXPECT_EQ(lines.last(), QStringLiteral("  ... and 10 more"));
}

// The comparer reads the real sets as they are: a set compared with itself
// shows no difference, and a lamedb5 the receiver wrote together with its
// lamedb says the same (khaledali65's lamedb5 is of another day: 14 more services).
TEST(SetComparer, RealSetsReadAlike)
{
    // corpusSets gives the directories of real sets; when there are none the test is skipped, not
    // failed.
    const QStringList sets = corpusSets();
    if (sets.isEmpty())
        GTEST_SKIP() << "no corpus";
    for (const QString &set : sets) {
        SCOPED_TRACE(set.toStdString());
        // The same path on both sides, so any difference can only come from reading files of one
        // set against each other, for example lamedb5 against lamedb.
        const SetComparer comparer(set, set);
        if (QDir(set).dirName() != QStringLiteral("e2-khaledali65-channels")) {
            EXPECT_TRUE(comparer.differences().isEmpty()) << comparer.report(5).join(QLatin1Char('\n')).toStdString();
            continue;
        }
        // kinds() maps each kind to its count; exactly 14 services must be added.
        EXPECT_EQ(comparer.kinds().value(QStringLiteral("service added")), 14);
        // Every difference of that set must lie in lamedb5, so its lamedb and bouquets still read
        // alike.
        for (const SetComparer::Difference &d : comparer.differences())
            EXPECT_TRUE(d.file.startsWith(QStringLiteral("lamedb5"))) << d.file.toStdString();
    }
}
