/*
 * Tests how SatellitesFile turns satellites XML text into a file set's positions and into a table
 * of transponder records, and how it writes those records back. The Satellites fixture bundles a
 * log, a messages object, a scripted UI, the context built from them, a file set, the record table
 * and the header lines, so each case starts from fresh state. readTransponderData fills the table
 * and header and returns a fault count. It logs warnings for invalid lines and info entries for
 * duplicates. write groups records by position and rewrites the program's line in the header
 * comment. Most tests read, write, read again and compare, and the corpus test runs only when
 * KESTROW_CORPUS names a directory.
 */
#include "core/context.h"
#include "core/fileset.h"
#include "core/messages.h"
#include "core/programlog.h"
#include "formats/satellitesfile.h"
#include "support/scriptedui.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kestrow {
namespace {

// Per-test state; every test makes its own instance, so log entries, table and header never leak
// between cases.
struct Satellites
{
    ProgramLog log;
    Messages messages;
    ScriptedUi ui;
    // Members initialise in declaration order, so context must stay below log, messages and ui;
    // declared above them, it would receive references to objects not yet constructed.
    Context context {log, messages, ui};
    FileSet set;
    Table<SatelliteTransponder> transponders;
    // Lines before the list start, without their line ends; reading fills it and write edits it in
    // place, as CommentLineRule checks.
    QList<QByteArray> header;

    // Keeps only the faults field of the result, the number of invalid lines skipped; duplicates
    // are logged but not counted here.
    [[nodiscard]] int read(const QByteArray &content)
    {
        return SatellitesFile::readTransponderData(context, transponders, content, header).faults;
    }

    // Texts of the log entries at one severity, in log order, so tests can compare a warning or
    // info pair exactly.
    [[nodiscard]] QStringList logLines(LogSeverity severity) const
    {
        QStringList lines;
        for (const LogEntry &entry : log.entries()) {
            if (entry.severity == severity)
                lines.append(entry.text);
        }
        return lines;
    }

    // Only name, position, frequency and sequence vary; flags "1", symbol rate 27500000,
    // polarisation 0 and fec 3 are fixed and appear verbatim in the expected output of
    // WriteGroupsRecordsByPosition.
    void add(const char *name, qint32 pos, qint32 freq, qint32 seqNr)
    {
        SatelliteTransponder record;
        record.name = name;
        record.flags = "1";
        record.position = pos;
        record.frequency = freq;
        record.symbolRate = 27500000;
        record.polarisation = 0;
        record.fec = 3;
        record.sequence = seqNr;
        transponders.append(record);
    }
};

// Fixed save times make the stamped header comment predictable; the corpus test swaps the second's
// text for the first's before comparing two saves.
const QDateTime FirstSave(QDate(2008, 3, 5), QTime(14, 22, 1));
const QDateTime SecondSave(QDate(2009, 11, 30), QTime(8, 5, 9));

// Returns an empty array when the file cannot be opened, so a missing file compares like empty
// content.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The ASSERT macros only return from this void helper, not from the calling test, which goes on
// after a failed write.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(content), content.size());
}

// Holds a header with an XML declaration and a multi-line comment, a satellite with two
// transponders (one carrying extra attributes and a space before the closing slash), a satellite
// with no transponders, and a name with entity references at a negative position.
const QByteArray Sample = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<!--\n"
                          "\tFile created on Monday\n"
                          "-->\n"
                          "<satellites>\n"
                          "\t<sat name=\"Astra 19.2E\" flags=\"1\" position=\"192\">\n"
                          "\t\t<transponder frequency=\"11778000\" symbol_rate=\"27500000\" polarization=\"1\" "
                          "fec_inner=\"3\" system=\"0\" modulation=\"1\" />\n"
                          "\t\t<transponder frequency=\"10714000\" symbol_rate=\"22000000\" polarization=\"0\" "
                          "fec_inner=\"2\"/>\n"
                          "\t</sat>\n"
                          "\t<sat name=\"Empty 1.0E\" flags=\"0\" position=\"10\">\n"
                          "\t</sat>\n"
                          "\t<sat name=\"Anik F3 &amp; T8 &quot;West&quot;\" flags=\"1\" position=\"-1190\">\n"
                          "\t\t<transponder frequency=\"3720000\" symbol_rate=\"30000000\" polarization=\"2\" "
                          "fec_inner=\"4\" />\n"
                          "\t</sat>\n"
                          "</satellites>\n";

// A position already in the set keeps its text and only gains the name; new ones get text from the
// position in tenths, so 10 gives "1,0" and -1190 gives "-119,0", and entity references in the
// name are decoded.
TEST(SatellitesFileTest, TakePositionsNamesKnownPositionsAndAddsOthers)
{
    Satellites sats;
    // Position 192 as the services left it.
    sats.set.addPosition(Position {192, QStringLiteral("19,2"), QStringLiteral("19,2")});
    SatellitesFile::takePositionsData(sats.set, Sample);

    ASSERT_EQ(sats.set.positions().size(), 3);
    // find gives an index into the positions, which at then resolves to the entry.
    const Position &astra = sats.set.positions().at(sats.set.positions().find(192));
    EXPECT_EQ(astra.text, QStringLiteral("19,2"));
    EXPECT_EQ(astra.name, QStringLiteral("Astra 19.2E"));
    const Position &empty = sats.set.positions().at(sats.set.positions().find(10));
    EXPECT_EQ(empty.text, QStringLiteral("1,0"));
    const Position &west = sats.set.positions().at(sats.set.positions().find(-1190));
    EXPECT_EQ(west.text, QStringLiteral("-119,0"));
    EXPECT_EQ(west.name, QStringLiteral("Anik F3 & T8 \"West\""));
}

TEST(SatellitesFileTest, TakePositionsCases)
{
    // Expected positions in set order, plus the name expected at 130; an empty name skips that
    // check.
    struct Case
    {
        const char *name;
        QByteArray content;
        QList<qint32> positions;
        QString nameOf130;
    };
    // The cases show that a position must be a plain integer, that a sat without a name is
    // dropped, that orbital_position is not taken for position, and that Latin-1 and UTF-8 names
    // decode alike. With a quote missing, the name runs to the next quote, so it becomes "A
    // position=" while the position is still found.
    const Case cases[] = {
        // The last line of the file counts, with or without its line end.
        {"last line",
            "<satellites>\n<sat name=\"A\" flags=\"1\" position=\"130\">\n<sat name=\"B\" position=\"160\">\n",
            {130, 160}, QStringLiteral("A")},
        {"last line without end", "<satellites>\n<sat name=\"A\" position=\"130\">\n<sat name=\"B\" position=\"160\">",
            {130, 160}, QStringLiteral("A")},
        {"single line", "<sat name=\"A\" position=\"130\">", {130}, QStringLiteral("A")},
        {"attribute order", "<sat flags=\"1\" position=\"130\" name=\"A\">\n</satellites>\n", {130},
            QStringLiteral("A")},
        {"not a number", "<sat name=\"A\" position=\"13,0\">\n<sat name=\"B\" position=\"\">\n</satellites>", {}, {}},
        {"no name", "<sat position=\"130\">\n</satellites>", {}, {}},
        {"longer attribute name", "<sat name=\"A\" orbital_position=\"130\">\n</satellites>", {}, {}},
        {"latin-1 name", "<sat name=\"T\xFCrksat\" position=\"130\">\n</satellites>", {130}, QStringLiteral("Türksat")},
        {"utf-8 name", "<sat name=\"T\xC3\xBCrksat\" position=\"130\">\n</satellites>", {130},
            QStringLiteral("Türksat")},
        {"crlf", "<sat name=\"A\" position=\"130\">\r\n</satellites>\r\n", {130}, QStringLiteral("A")},
        {"missing quote", "<sat name=\"A position=\"130\">\n</satellites>", {130}, QStringLiteral("A position=")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Satellites sats;
        SatellitesFile::takePositionsData(sats.set, c.content);
        QList<qint32> positions;
        for (const Position &p : sats.set.positions())
            positions.append(p.position);
        EXPECT_EQ(positions, c.positions);
        // Cases that expect no positions leave the name empty, so at is never called on a failed
        // find.
        if (!c.nameOf130.isEmpty()) {
            EXPECT_EQ(sats.set.positions().at(sats.set.positions().find(130)).name, c.nameOf130);
        }
    }
}

// The header ends before the list start, and sequence numbers count records across the whole file:
// the satellite without transponders uses none, so the third record gets 2.
TEST(SatellitesFileTest, ReadTranspondersKeepsHeaderAndRecords)
{
    Satellites sats;
    EXPECT_EQ(sats.read(Sample), 0);
    EXPECT_EQ(sats.header,
        (QList<QByteArray> {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<!--", "\tFile created on Monday", "-->"}));
    ASSERT_EQ(sats.transponders.size(), 3);
    const SatelliteTransponder &first = sats.transponders.at(0);
    EXPECT_EQ(first.name, QByteArray("Astra 19.2E"));
    EXPECT_EQ(first.flags, QByteArray("1"));
    EXPECT_EQ(first.position, 192);
    EXPECT_EQ(first.frequency, 11778000);
    EXPECT_EQ(first.symbolRate, 27500000);
    EXPECT_EQ(first.polarisation, 1);
    EXPECT_EQ(first.fec, 3);
    EXPECT_EQ(first.sequence, 0);
    const SatelliteTransponder &third = sats.transponders.at(2);
    EXPECT_EQ(third.name, QByteArray("Anik F3 & T8 \"West\""));
    EXPECT_EQ(third.position, -1190);
    EXPECT_EQ(third.sequence, 2);
}

// Write after read: the extra attributes are gone, the empty satellite is not
// written, the name is escaped again, the program's comment line closes the
// header comment; a second save replaces that line instead of adding one.
TEST(SatellitesFileTest, WriteBackAndSecondSave)
{
    Satellites sats;
    ASSERT_EQ(sats.read(Sample), 0);
    // The body expected from both saves; the spaces before the closing slashes are gone, the
    // satellite without transponders is absent and the name is escaped again.
    const QByteArray body = "<satellites>\n"
                            "\t<sat name=\"Astra 19.2E\" flags=\"1\" position=\"192\">\n"
                            "\t\t<transponder frequency=\"11778000\" symbol_rate=\"27500000\" polarization=\"1\" "
                            "fec_inner=\"3\" system=\"0\" modulation=\"1\"/>\n"
                            "\t\t<transponder frequency=\"10714000\" symbol_rate=\"22000000\" polarization=\"0\" "
                            "fec_inner=\"2\"/>\n"
                            "\t</sat>\n"
                            "\t<sat name=\"Anik F3 &amp; T8 &quot;West&quot;\" flags=\"1\" position=\"-1190\">\n"
                            "\t\t<transponder frequency=\"3720000\" symbol_rate=\"30000000\" polarization=\"2\" "
                            "fec_inner=\"4\"/>\n"
                            "\t</sat>\n"
                            "</satellites>\n";
    // The header's closing "-->" line loses its marker and becomes an empty line, and the program
    // line carrying the date and the comment close is appended, which produces the blank line
    // before it.
    const QByteArray first = SatellitesFile::write(sats.transponders, sats.header, FirstSave);
    EXPECT_EQ(first,
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!--\n\tFile created on Monday\n\n"
        "Edited with Varnell's Kestrow 3 on 05Mar2008 14:22:01 -->\n"
            + body);

    // Reading the first output and writing again must find the program line and replace it, so
    // only the date changes and no second line accumulates.
    Satellites again;
    ASSERT_EQ(again.read(first), 0);
    const QByteArray second = SatellitesFile::write(again.transponders, again.header, SecondSave);
    EXPECT_EQ(second,
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!--\n\tFile created on Monday\n\n"
        "Edited with Varnell's Kestrow 3 on 30Nov2009 08:05:09 -->\n"
            + body);
}

// write changes the header it is given; each case compares that header after one save at
// FirstSave.
TEST(SatellitesFileTest, CommentLineRule)
{
    struct Case
    {
        const char *name;
        QList<QByteArray> header;
        QList<QByteArray> expected;
    };
    // The program line write builds for FirstSave, ending with the comment close.
    const QByteArray fresh = "Edited with Varnell's Kestrow 3 on 05Mar2008 14:22:01 -->";
    // A comment closing on a text line is cut before its marker and the program line follows. A
    // one-line comment, a header without a comment and an empty header stay unchanged. An older
    // program line is replaced even when its version text and time format differ, and a later
    // one-line comment survives.
    const Case cases[] = {
        {"comment ends on a text line", {"<?xml?>", "<!--", "  made by hand -->"},
            {"<?xml?>", "<!--", "  made by hand ", fresh}},
        {"one-line comment stays", {"<?xml?>", "<!-- made by hand -->"}, {"<?xml?>", "<!-- made by hand -->"}},
        {"no comment", {"<?xml?>"}, {"<?xml?>"}},
        {"no header", {}, {}},
        {"old line replaced", {"<!--", "Edited with Varnell's Kestrow 3 on 01Jan2001 00:00:00 -->"}, {"<!--", fresh}},
        {"program line of another file replaced",
            {"<!--", "x", "Edited with Varnell's Kestrow 3 3.0.2 on 01Jan2001 -->", "<!-- y -->"},
            {"<!--", "x", fresh, "<!-- y -->"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Satellites sats;
        QList<QByteArray> header = c.header;
        (void)SatellitesFile::write(sats.transponders, header, FirstSave);
        EXPECT_EQ(header, c.expected);
    }
}

// One element per position, in the order the positions first come, named
// and flagged by its first transponder: a position never splits.
TEST(SatellitesFileTest, WriteGroupsRecordsByPosition)
{
    // Records at position 130 sit in rows 0, 1, 4 and 5 but must come out in one element, in row
    // order.
    Satellites sats;
    sats.add("Hot Bird", 130, 10719000, 0);
    sats.add("Hot Bird", 130, 10758000, 1);
    // The same name at another position is another satellite.
    sats.add("Hot Bird", 160, 11000000, 2);
    sats.add("Astra", 192, 12000000, 3);
    sats.add("Hot Bird", 130, 12500000, 4);
    // A copy of row 4 with other flags and frequency: its transponder is written, but the element
    // keeps the flags of the first record at that position.
    SatelliteTransponder added = sats.transponders.at(4);
    added.flags = "5";
    added.frequency = 12600000;
    sats.transponders.append(added);
    QList<QByteArray> header;
    const QByteArray out = SatellitesFile::write(sats.transponders, header, FirstSave);
    // Three positions give three elements, although one name occurs at two of them.
    EXPECT_EQ(out.count("<sat "), 3);
    EXPECT_EQ(out.count("</sat>"), 3);
    EXPECT_TRUE(out.contains(
        "\t<sat name=\"Hot Bird\" flags=\"1\" position=\"130\">\n"
        "\t\t<transponder frequency=\"10719000\" symbol_rate=\"27500000\" polarization=\"0\" fec_inner=\"3\"/>\n"
        "\t\t<transponder frequency=\"10758000\" symbol_rate=\"27500000\" polarization=\"0\" fec_inner=\"3\"/>\n"
        "\t\t<transponder frequency=\"12500000\" symbol_rate=\"27500000\" polarization=\"0\" fec_inner=\"3\"/>\n"
        "\t\t<transponder frequency=\"12600000\" symbol_rate=\"27500000\" polarization=\"0\" fec_inner=\"3\"/>\n"
        "\t</sat>\n"
        "\t<sat name=\"Hot Bird\" flags=\"1\" position=\"160\">\n"));
}

// The lines of today's receivers keep every attribute in its order;
// multistream lines that share the tuning stay apart; a satellite element
// keeps its own attributes.
TEST(SatellitesFileTest, TodaysAttributesSurvive)
{
    // The first two lines share every tuning value and differ only in is_id; the third lists its
    // attributes in another order and adds tsid and onid; the sat element carries a tuner
    // attribute.
    const QByteArray content
        = "<satellites>\n"
          "\t<sat name=\"Eutelsat 5 West B\" flags=\"0\" position=\"-50\" tuner=\"A\">\n"
          "\t\t<transponder frequency=\"11096000\" symbol_rate=\"30000000\" polarization=\"0\" fec_inner=\"9\" "
          "system=\"1\" modulation=\"2\" is_id=\"5\" pls_code=\"262140\" pls_mode=\"0\" t2mi_plp_id=\"1\" />\n"
          "\t\t<transponder frequency=\"11096000\" symbol_rate=\"30000000\" polarization=\"0\" fec_inner=\"9\" "
          "system=\"1\" modulation=\"2\" is_id=\"6\" pls_code=\"262140\" pls_mode=\"0\" />\n"
          "\t\t<transponder symbol_rate=\"27500000\" frequency=\"11200000\" system=\"0\" polarization=\"1\" "
          "fec_inner=\"3\" tsid=\"12\" onid=\"1\"/>\n"
          "\t</sat>\n"
          "</satellites>\n";
    Satellites sats;
    ASSERT_EQ(sats.read(content), 0);
    ASSERT_EQ(sats.transponders.size(), 3);
    // No info entries means the two multistream lines were not taken for duplicates.
    EXPECT_TRUE(sats.logLines(LogSeverity::Info).isEmpty());
    const QByteArray written = SatellitesFile::write(sats.transponders, sats.header, FirstSave);
    // Apart from the space before each closing slash, the output matches the input; with no header
    // there is no comment to stamp.
    EXPECT_EQ(written,
        "<satellites>\n"
        "\t<sat name=\"Eutelsat 5 West B\" flags=\"0\" position=\"-50\" tuner=\"A\">\n"
        "\t\t<transponder frequency=\"11096000\" symbol_rate=\"30000000\" polarization=\"0\" fec_inner=\"9\" "
        "system=\"1\" modulation=\"2\" is_id=\"5\" pls_code=\"262140\" pls_mode=\"0\" t2mi_plp_id=\"1\"/>\n"
        "\t\t<transponder frequency=\"11096000\" symbol_rate=\"30000000\" polarization=\"0\" fec_inner=\"9\" "
        "system=\"1\" modulation=\"2\" is_id=\"6\" pls_code=\"262140\" pls_mode=\"0\"/>\n"
        "\t\t<transponder symbol_rate=\"27500000\" frequency=\"11200000\" system=\"0\" polarization=\"1\" "
        "fec_inner=\"3\" tsid=\"12\" onid=\"1\"/>\n"
        "\t</sat>\n</satellites>\n")
        << written.constData();
    // A line equal in every attribute is still a duplicate.
    const qsizetype from = content.indexOf("\t\t<transponder");
    // The first transponder line with its line end; replacing it by two copies puts an exact
    // duplicate right after it.
    const QByteArray first = content.mid(from, content.indexOf('\n', from) + 1 - from);
    Satellites twice;
    EXPECT_EQ(twice.read(QByteArray(content).replace(first, first + first)), 0);
    // Still three records, and two info lines: one duplicate, logged as a title and a line.
    EXPECT_EQ(twice.transponders.size(), 3);
    EXPECT_EQ(twice.logLines(LogSeverity::Info).size(), 2);
}

// Each satellite as read, with its flags and its transponders in file order.
QStringList satelliteRecords(const Table<SatelliteTransponder> &transponders)
{
    QStringList records;
    for (const SatelliteTransponder &t : transponders) {
        records.append(QStringLiteral("%1|%2|%3|%4/%5/%6/%7")
                           .arg(QString::fromUtf8(t.name), QString::fromUtf8(t.flags))
                           .arg(t.position)
                           .arg(t.frequency)
                           .arg(t.polarisation)
                           .arg(t.symbolRate)
                           .arg(t.fec));
    }
    return records;
}

// A file read and written unchanged reads back with every satellite, its
// flags and its transponders.
TEST(SatellitesFileTest, WrittenFileReadsBackTheSame)
{
    // A minimal valid transponder line with the given frequency.
    const auto tp = [](const char *freq) {
        return "<transponder frequency=\"" + QByteArray(freq)
            + "\" symbol_rate=\"27500000\" polarization=\"0\" fec_inner=\"3\"/>\n";
    };
    struct Case
    {
        const char *name;
        QByteArray content;
    };
    // Values that contain quotes, equals signs or references; whatever the first read makes of
    // them, writing must escape them so a second read gives the same records.
    const Case cases[] = {
        {"name with an unclosed quote",
            "<satellites>\n<sat name=\"Astra position=\"192\" flags=\"1\">\n" + tp("1") + "</sat>\n</satellites>\n"},
        {"flags with an unclosed quote",
            "<satellites>\n<sat flags=\"1 position=\"192\" name=\"B\">\n" + tp("1") + "</sat>\n</satellites>\n"},
        {"name ending in an equals sign",
            "<satellites>\n<sat name=\"x=\" flags=\"1\" position=\"5\">\n" + tp("1") + "</sat>\n</satellites>\n"},
        {"references and quotes",
            "<satellites>\n<sat name=\"&quot;A&amp;B&#61;&quot; flags=\" flags=\"&lt;\" "
            "position=\"-50\">\n"
                + tp("1") + "</sat>\n</satellites>\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Satellites sats;
        ASSERT_EQ(sats.read(c.content), 0);
        ASSERT_FALSE(sats.transponders.isEmpty());
        const QByteArray written = SatellitesFile::write(sats.transponders, sats.header, FirstSave);
        Satellites again;
        EXPECT_EQ(again.read(written), 0) << written.constData();
        EXPECT_EQ(satelliteRecords(again.transponders), satelliteRecords(sats.transponders)) << written.constData();
    }
}

// With no records, the header is followed by an empty list; a header without a comment gets no
// program line.
TEST(SatellitesFileTest, EmptyTableWritesAWellFormedList)
{
    Satellites sats;
    QList<QByteArray> header {"<?xml version=\"1.0\"?>"};
    EXPECT_EQ(SatellitesFile::write(sats.transponders, header, FirstSave),
        QByteArray("<?xml version=\"1.0\"?>\n<satellites>\n</satellites>\n"));
}

// The same line twice at one position is a duplicate; at another position it is a new record.
TEST(SatellitesFileTest, DuplicatesAreLoggedNotCounted)
{
    Satellites sats;
    const QByteArray line
        = "\t\t<transponder frequency=\"11778000\" symbol_rate=\"27500000\" polarization=\"1\" fec_inner=\"3\"/>";
    const int skipped = sats.read("<satellites>\n<sat name=\"Astra\" flags=\"1\" position=\"192\">\n" + line + "\n"
        + line + "\n</sat>\n<sat name=\"Other\" flags=\"1\" position=\"235\">\n" + line + "\n</sat>\n</satellites>\n");
    EXPECT_EQ(skipped, 0);
    // The second record gets sequence 1, so the skipped duplicate used no sequence number.
    ASSERT_EQ(sats.transponders.size(), 2); // the same transponder at another position is no duplicate
    EXPECT_EQ(sats.transponders.at(1).position, 235);
    EXPECT_EQ(sats.transponders.at(1).sequence, 1);
    // The info pair names the satellite and its position, then the line trimmed, after "-->" with
    // no space.
    EXPECT_EQ(sats.logLines(LogSeverity::Info),
        (QStringList {QStringLiteral("Duplicate record skipped. Satellite: Astra (192):"),
            QStringLiteral("-->") + QString::fromLatin1(line).trimmed()}));
}

// Each bad line precedes a valid one: one fault, one record kept, and a warning pair of reason and
// "--> " plus the line without its leading tabs. With both missing, polarization is reported
// before fec. A value beyond 32 bits and a value running on past a missing quote both count as not
// a whole number.
TEST(SatellitesFileTest, InvalidTransponderLines)
{
    struct Case
    {
        const char *name;
        QByteArray line;
        QString warning;
    };
    const Case cases[] = {
        {"no symbol rate", "<transponder frequency=\"1\" polarization=\"1\" fec_inner=\"3\"/>",
            QStringLiteral("Invalid satellites.xml record skipped: symbol_rate not found")},
        {"no fec", "<transponder frequency=\"1\" symbol_rate=\"2\" polarization=\"1\"/>",
            QStringLiteral("Invalid satellites.xml record skipped: fec_inner not found")},
        {"no polarization", "<transponder frequency=\"1\" symbol_rate=\"2\" fec_inner=\"3\"/>",
            QStringLiteral("Invalid satellites.xml record skipped: polarization not found")},
        {"no polarization nor fec", "<transponder frequency=\"1\" symbol_rate=\"2\"/>",
            QStringLiteral("Invalid satellites.xml record skipped: polarization not found")},
        {"frequency not a number",
            "<transponder frequency=\"11.778\" symbol_rate=\"2\" polarization=\"1\" fec_inner=\"3\"/>",
            QStringLiteral("Invalid satellites.xml record skipped: frequency is not a whole number")},
        {"empty fec", "<transponder frequency=\"1\" symbol_rate=\"2\" polarization=\"1\" fec_inner=\"\"/>",
            QStringLiteral("Invalid satellites.xml record skipped: fec_inner is not a whole number")},
        {"beyond 32 bits",
            "<transponder frequency=\"99999999999\" symbol_rate=\"2\" polarization=\"1\" fec_inner=\"3\"/>",
            QStringLiteral("Invalid satellites.xml record skipped: frequency is not a whole number")},
        {"missing quote", "<transponder frequency=\"1 symbol_rate=\"2\" polarization=\"1\" fec_inner=\"3\"/>",
            QStringLiteral("Invalid satellites.xml record skipped: frequency is not a whole number")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Satellites sats;
        EXPECT_EQ(sats.read("<satellites>\n<sat name=\"A\" flags=\"1\" position=\"192\">\n\t\t" + c.line
                      + "\n<transponder frequency=\"9\" symbol_rate=\"2\" polarization=\"1\" "
                        "fec_inner=\"3\"/>\n</sat>\n</satellites>\n"),
            1);
        EXPECT_EQ(sats.transponders.size(), 1);
        EXPECT_EQ(sats.logLines(LogSeverity::Warning),
            (QStringList {c.warning, QStringLiteral("--> ") + QString::fromLatin1(c.line)}));
    }
}

// A transponder before any sat is refused with "sat not found", and so are the ones under a sat
// whose position is not a number; the three faults leave only the record of the valid satellite.
TEST(SatellitesFileTest, TranspondersWithoutAUsableSatellite)
{
    Satellites sats;
    const QByteArray tp = "<transponder frequency=\"9\" symbol_rate=\"2\" polarization=\"1\" fec_inner=\"3\"/>\n";
    const int skipped = sats.read("<satellites>\n" + tp + "<sat name=\"Bad\" flags=\"1\" position=\"west\">\n" + tp + tp
        + "</sat>\n<sat name=\"Good\" flags=\"1\" position=\"1\">\n" + tp + "</sat>\n</satellites>\n");
    EXPECT_EQ(skipped, 3);
    ASSERT_EQ(sats.transponders.size(), 1);
    EXPECT_EQ(sats.transponders.at(0).name, QByteArray("Good"));
    EXPECT_EQ(sats.logLines(LogSeverity::Warning).first(),
        QStringLiteral("Invalid satellites.xml record skipped: sat not found"));
    EXPECT_TRUE(sats.logLines(LogSeverity::Warning)
                    .contains(QStringLiteral("Invalid satellites.xml record skipped: position is not a whole number")));
}

// CRLF ends are stripped from header lines, attributes may come in any order, and a final line
// with no list end or line end is still read.
TEST(SatellitesFileTest, OtherAttributeOrderAndLastLine)
{
    Satellites sats;
    // Written by other tools: attributes in another order, no list end, no final line end.
    EXPECT_EQ(sats.read("<?xml version=\"1.0\" ?>\r\n<satellites>\r\n"
                        "\t<sat flags=\"1\" name=\"Express 3A (11.0W)\" position=\"-110\">\r\n"
                        "\t\t<transponder fec_inner=\"2\" frequency=\"11459500\" modulation=\"1\" polarization=\"1\" "
                        "symbol_rate=\"2848000\" system=\"0\"/>"),
        0);
    EXPECT_EQ(sats.header, QList<QByteArray> {"<?xml version=\"1.0\" ?>"});
    ASSERT_EQ(sats.transponders.size(), 1);
    const SatelliteTransponder &record = sats.transponders.at(0);
    EXPECT_EQ(record.name, QByteArray("Express 3A (11.0W)"));
    EXPECT_EQ(record.position, -110);
    EXPECT_EQ(record.frequency, 11459500);
    EXPECT_EQ(record.symbolRate, 2848000);
    EXPECT_EQ(record.polarisation, 1);
    EXPECT_EQ(record.fec, 2);
}

// Each input must give a non-negative fault count and, unless records is -1, the given record
// count; whatever was read must write and read back with no faults and as many records.
TEST(SatellitesFileTest, MalformedInputNeverBreaksTheReaders)
{
    QByteArray garbage;
    // A fixed 8192-byte sequence, the same on every run, so a failure repeats.
    for (int i = 0; i < 8192; ++i)
        garbage.append(static_cast<char>((i * 7919 + 13) % 256));
    const QByteArray tp = "<transponder frequency=\"9\" symbol_rate=\"2\" polarization=\"1\" fec_inner=\"3\"/>";
    // The name holds an embedded NUL; building the array with sizeof minus one keeps it and drops
    // only the terminator, whereas a plain char pointer would stop at the NUL.
    static const char nulName[] = "<satellites>\n<sat name=\"A\0\" position=\"1\">\n";
    struct Case
    {
        const char *name;
        QByteArray content;
        int records; // -1: any
    };
    // Truncated inputs keep the complete record before the cut, a byte order mark does not hide
    // the records, and the megabyte lines test very long lines and attribute names.
    const Case cases[] = {
        {"empty", QByteArray(), 0},
        {"no list", "<?xml version=\"1.0\"?>\n<!-- nothing -->\n", 0},
        {"truncated in a line",
            "<satellites>\n<sat name=\"A\" position=\"1\">\n" + tp + "\n<transponder frequency=\"12", 1},
        {"truncated in a value",
            "<satellites>\n<sat name=\"A\" position=\"1\">\n<transponder frequency=\"9\" symbol_rate=\"2\" "
            "polarization=\"1\" fec_inner=\"3",
            1},
        {"bom",
            "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<satellites>\n<sat name=\"A\" position=\"1\">\n" + tp
                + "\n</sat>\n</satellites>\n",
            1},
        {"crlf", "<satellites>\r\n<sat name=\"A\" position=\"1\">\r\n" + tp + "\r\n</sat>\r\n</satellites>\r\n", 1},
        {"quotes missing at line end", "<satellites>\n<sat name=\"A\" position=\"1\n<transponder frequency=\"9\n", 0},
        {"empty attribute names", "<satellites>\n<sat =\"\" name= position=>\n<transponder =\"\"=\"\" frequency=\"\n",
            0},
        {"binary garbage", garbage, -1},
        {"binary garbage after the list start", "<satellites>\n" + garbage, -1},
        {"one megabyte line",
            "<satellites>\n<sat name=\"" + QByteArray(1 << 20, 'x') + "\" position=\"1\">\n" + tp + "\n", 1},
        {"one megabyte of attribute names",
            "<satellites>\n<sat " + QByteArray(1 << 20, 'n') + "\n" + QByteArray(1 << 20, '<'), 0},
        {"nul bytes", QByteArray(nulName, sizeof(nulName) - 1) + tp + "\n", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Satellites sats;
        // The position reader gets the same input; this case only checks that it returns.
        SatellitesFile::takePositionsData(sats.set, c.content);
        const int skipped = sats.read(c.content);
        EXPECT_GE(skipped, 0);
        if (c.records >= 0) {
            EXPECT_EQ(sats.transponders.size(), c.records);
        }
        // Whatever was read writes and reads back the same.
        const QByteArray written = SatellitesFile::write(sats.transponders, sats.header, FirstSave);
        Satellites again;
        EXPECT_EQ(again.read(written), 0);
        EXPECT_EQ(again.transponders.size(), sats.transponders.size());
    }
}

// Before the file exists, a read clears the stale record and header that were set up, and the
// position reader adds nothing; after Sample is written, both see three entries.
TEST(SatellitesFileTest, FileFunctionsReadFromDisk)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("satellites.xml"));
    Satellites sats;
    sats.header = {"stale"};
    sats.add("Stale", 1, 1, 0);
    // A missing file gives a default-constructed ReadResult, the same as a clean read.
    EXPECT_EQ(SatellitesFile::readTransponders(sats.context, sats.transponders, path, sats.header), ReadResult {});
    EXPECT_TRUE(sats.transponders.isEmpty());
    EXPECT_TRUE(sats.header.isEmpty());
    SatellitesFile::takePositions(sats.set, path);
    EXPECT_TRUE(sats.set.positions().isEmpty());

    writeFile(path, Sample);
    EXPECT_EQ(SatellitesFile::readTransponders(sats.context, sats.transponders, path, sats.header), ReadResult {});
    EXPECT_EQ(sats.transponders.size(), 3);
    SatellitesFile::takePositions(sats.set, path);
    EXPECT_EQ(sats.set.positions().size(), 3);
}

// The transponder lines of a file under their positions, each as its
// attributes in their order; a line equal to one before it counts once.
QMap<QString, QStringList> transponderLines(const QByteArray &content)
{
    static const QRegularExpression attribute(QStringLiteral("([A-Za-z_0-9]+)=\"([^\"]*)\""));
    static const QRegularExpression position(QStringLiteral("\\sposition=\"(-?[0-9]+)\""));
    QMap<QString, QStringList> lines;
    QString at;
    for (const QByteArray &raw : content.split('\n')) {
        const QString line = QString::fromUtf8(raw);
        if (line.contains(QLatin1String("<sat "))) {
            // Without a position match the capture is empty, so following lines go under the empty
            // key.
            at = position.match(line).captured(1);
            continue;
        }
        if (!line.contains(QLatin1String("<transponder ")))
            continue;
        QStringList attributes;
        for (auto match = attribute.globalMatch(line); match.hasNext();) {
            const auto found = match.next();
            attributes.append(found.captured(1) + u'=' + found.captured(2));
        }
        const QString text = attributes.join(u' ');
        // The index operator creates an empty list the first time a position is used.
        if (!lines[at].contains(text))
            lines[at].append(text);
    }
    return lines;
}

// Every real satellites.xml loads without invalid lines, counts every
// transponder line as a record or a duplicate, and a second save equals the
// first apart from the date.
TEST(SatellitesFileTest, CorpusFilesLoadAndWriteBack)
{
    const QString root = qEnvironmentVariable("KESTROW_CORPUS");
    if (!QFileInfo(root).isDir())
        GTEST_SKIP() << "no corpus";
    QStringList paths;
    const QDir corpus(root);
    for (const QString &name : corpus.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QDir dir(corpus.filePath(name));
        for (const QString &file : dir.entryList({QStringLiteral("*satellites.xml")}, QDir::Files, QDir::Name))
            paths.append(dir.filePath(file));
    }
    ASSERT_GE(paths.size(), 6);

    for (const QString &path : paths) {
        SCOPED_TRACE(path.toStdString());
        const QByteArray content = readFile(path);
        Satellites sats;
        EXPECT_EQ(SatellitesFile::readTransponders(sats.context, sats.transponders, path, sats.header), ReadResult {});
        // Each duplicate logs two info lines, so half their count is the number of duplicates;
        // with the records, that must equal every transponder line.
        const int duplicates = static_cast<int>(sats.logLines(LogSeverity::Info).size() / 2);
        EXPECT_EQ(sats.transponders.size() + duplicates, content.count("<transponder "));
        EXPECT_GT(sats.transponders.size(), 0);

        SatellitesFile::takePositions(sats.set, path);
        // One position per sat element, so the corpus files must not repeat a position.
        EXPECT_EQ(sats.set.positions().size(), content.count("<sat "));

        const QByteArray first = SatellitesFile::write(sats.transponders, sats.header, FirstSave);
        // Every line with every attribute, in its order, and one element per position.
        const QMap<QString, QStringList> lines = transponderLines(content);
        // The written file must hold, per position, the same distinct lines with every attribute
        // in its order.
        EXPECT_EQ(transponderLines(first), lines);
        EXPECT_EQ(first.count("<sat "), content.count("<sat "));
        Satellites reread;
        EXPECT_EQ(reread.read(first), 0);
        ASSERT_EQ(reread.transponders.size(), sats.transponders.size());
        // Compares every field, sequence included, row by row; the first difference stops the
        // file's check.
        for (int row = 0; row < sats.transponders.size(); ++row) {
            const SatelliteTransponder &a = sats.transponders.at(row);
            const SatelliteTransponder &b = reread.transponders.at(row);
            ASSERT_TRUE(a.name == b.name && a.flags == b.flags && a.position == b.position && a.frequency == b.frequency
                && a.symbolRate == b.symbolRate && a.polarisation == b.polarisation && a.fec == b.fec
                && a.sequence == b.sequence)
                << "row " << row;
        }
        QByteArray second = SatellitesFile::write(reread.transponders, reread.header, SecondSave);
        // Swaps SecondSave's stamp for FirstSave's, so the two saves must then match byte for
        // byte.
        second.replace("30Nov2009 08:05:09", "05Mar2008 14:22:01");
        EXPECT_EQ(second, first);
    }
}

} // namespace
} // namespace kestrow
