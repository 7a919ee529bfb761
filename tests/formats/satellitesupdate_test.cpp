/*
 * Checks that SatellitesUpdate brings a set directory's satellites.xml in line with the satellite
 * transponders used by the opened set's services. Most tests write the Lamedb text and a file
 * built by satellitesXml into a temporary directory, open it through UpdatedSet, and call
 * SatellitesUpdate::run with the clean-up, new-at-bottom and message flags. They then read the
 * written file back through SatellitesFile::readTransponders and compare records, counts,
 * messages, log lines and backup files. Further tests cover how new satellites are named, DVB-S2
 * lines, a corpus of real sets, and the command-line form.
 */
#include "formats/satellitesfile.h"
#include "formats/satellitesupdate.h"
#include "support/clirun.h"
#include "support/openedset.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <tuple>

namespace kestrow {
namespace {

using test::readFile;
using test::writeFile;

// Three satellite services, two of them on one transponder at 19.2E and one
// at 13.0E, and a cable service.
const QByteArray Lamedb = "eDVB services /4/\ntransponders\n"
                          "00c00000:0437:0001\n\ts 11778000:27500000:1:2:192:2:0\n/\n"
                          "00820000:0001:013e\n\ts 10719000:27500000:0:3:130:2:0\n/\n"
                          "ffff0000:0002:0085\n\tc 346000:6900000:2:3:5\n/\n"
                          "end\nservices\n"
                          "0001:00c00000:0437:0001:1:0:0\nOne\np:A\n"
                          "0002:00c00000:0437:0001:1:0:0\nTwo\np:A\n"
                          "0003:00820000:0001:013e:1:0:0\nThree\np:B\n"
                          "0004:ffff0000:0002:0085:1:0:0\nCable\np:C\n"
                          "end\n";

// One transponder line of a hand-made satellites file, holding the three values that satellitesXml
// writes as attributes.
struct Transponder
{
    qint32 freq;
    qint32 pol;
    qint32 fec;
};

// One sat element. The flags text is written as given, and pos is the position number that the set
// also uses, so 192 is the position these tests show as "19,2".
struct Satellite
{
    const char *name;
    const char *flags;
    qint32 pos;
    std::vector<Transponder> transponders;
};

// Builds a satellites file with one sat element per entry and one transponder line per
// transponder, both in vector order. Tests can then state the file's order and expect the update
// to re-sort it or keep it.
QByteArray satellitesXml(const std::vector<Satellite> &satellites)
{
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!--\n\tmade by hand\n-->\n<satellites>\n";
    for (const Satellite &sat : satellites) {
        out += "\t<sat name=\"" + QByteArray(sat.name) + "\" flags=\"" + sat.flags + "\" position=\""
            + QByteArray::number(sat.pos) + "\">\n";
        for (const Transponder &t : sat.transponders) {
            // Every hand-made transponder gets symbol rate 27500000, the same as each satellite
            // transponder in Lamedb. A file line with the same frequency, polarisation and FEC as
            // a Lamedb transponder therefore counts as existing rather than new. For example,
            // 11778000, 1, 2 matches the 19.2E transponder.
            out += "\t\t<transponder frequency=\"" + QByteArray::number(t.freq)
                + "\" symbol_rate=\"27500000\" polarization=\"" + QByteArray::number(t.pol) + "\" fec_inner=\""
                + QByteArray::number(t.fec) + "\"/>\n";
        }
        out += "\t</sat>\n";
    }
    return out + "</satellites>\n";
}

// The file's transponders in file order as "name flags position frequency polarisation FEC".
std::vector<std::string> fileRecords(const QString &path)
{
    // The file is read into a fresh TestSet so that nothing from the updated set leaks into the
    // result. Zero faults is expected because the update must write a file that reads back
    // cleanly.
    test::TestSet doc;
    QList<QByteArray> header;
    EXPECT_EQ(SatellitesFile::readTransponders(doc.context, doc.transponders, path, header).faults, 0);
    std::vector<std::string> records;
    // Records keep the file's order, so the expected lists in the tests check the order the update
    // writes as well as the content.
    for (const SatelliteTransponder &t : doc.transponders) {
        records.push_back(QStringLiteral("%1 %2 %3 %4 %5 %6")
                              .arg(QString::fromUtf8(t.name), QString::fromUtf8(t.flags))
                              .arg(t.position)
                              .arg(t.frequency)
                              .arg(t.polarisation)
                              .arg(t.fec)
                              .toStdString());
    }
    return records;
}

// An opened set over a temporary directory that holds Lamedb, two empty bouquet files and, if
// given, a satellites file. The directory is deleted with the object, so each case starts clean.
struct UpdatedSet : test::OpenedSet
{
    QTemporaryDir dir;

    explicit UpdatedSet(const QByteArray &satellites)
    {
        writeFile(dir.filePath(QStringLiteral("lamedb")), Lamedb);
        writeFile(dir.filePath(QStringLiteral("bouquets.tv")), "#NAME Bouquets (TV)\n");
        writeFile(dir.filePath(QStringLiteral("bouquets.radio")), "#NAME Bouquets (Radio)\n");
        // A null array writes no satellites file at all, which the missing-file test relies on. An
        // empty but non-null array would still write an empty file.
        if (!satellites.isNull())
            writeFile(path(), satellites);
        // The set is opened only after every file exists, so it loads the services that the update
        // later compares against.
        EXPECT_TRUE(open(dir.path()));
    }

    // The satellites file's place in the temporary directory. Tests also use it to check that no
    // file was created, and to find the _org and _bak backups beside it.
    [[nodiscard]] QString path() const { return dir.filePath(SatellitesFile::FileName); }
};

// Counts are compared as {existing, added, invalid}. In the second case the satellite services use
// two transponders: 192/11778000, shared by services One and Two and counted once, and
// 130/10719000. The cable service is not counted. The file holds only 192/12000000, giving {1, 2,
// 0}. Position 130, which the file lacks, becomes a new sat named "13,0" with flags 5. 11778000
// joins the existing 192 satellite and is sorted before 12000000 unless newAtBottom keeps the
// file's order and appends it.
TEST(SatellitesUpdateTest, UpdateAndCleanUpCases)
{
    const Satellite hotBird {"Hot Bird", "1", 130, {{10719000, 0, 3}}};
    const Satellite thor {"Thor", "1", 3592, {{10800000, 0, 3}}};
    struct Case
    {
        const char *name;
        std::vector<Satellite> file;
        bool cleanUp;
        bool newAtBottom;
        SatellitesUpdate::Counts counts;
        std::vector<std::string> records;
    };
    // In the clean-up cases, position 3592 has no services and its satellite is dropped without
    // counting as existing. The used 192 satellite keeps its unused 12000000 line. With only the
    // unused satellite in the file, both used transponders are added under the set's position
    // names.
    const Case cases[] = {
        {"a complete file gains nothing and is written sorted",
            {{"Astra", "1", 192, {{12000000, 0, 3}, {11778000, 1, 2}}}, hotBird}, false, false, {3, 0, 0},
            {"Hot Bird 1 130 10719000 0 3", "Astra 1 192 11778000 1 2", "Astra 1 192 12000000 0 3"}},
        // Two services on one transponder give one new transponder; a
        // position the file lacks is named as the set names it; one the file
        // has takes the new transponder into its satellite as it is.
        {"new transponders mixed in", {{"Astra", "1", 192, {{12000000, 0, 3}}}}, false, false, {1, 2, 0},
            {"13,0 5 130 10719000 0 3", "Astra 1 192 11778000 1 2", "Astra 1 192 12000000 0 3"}},
        {"new transponders at the bottom", {{"Astra", "1", 192, {{12000000, 0, 3}, {11000000, 0, 3}}}}, false, true,
            {2, 2, 0},
            {"13,0 5 130 10719000 0 3", "Astra 1 192 12000000 0 3", "Astra 1 192 11000000 0 3",
                "Astra 1 192 11778000 1 2"}},
        {"clean-up keeps a used satellite with all its transponders",
            {thor, {"Astra", "1", 192, {{12000000, 0, 3}}}, hotBird}, true, false, {2, 1, 0},
            {"Hot Bird 1 130 10719000 0 3", "Astra 1 192 11778000 1 2", "Astra 1 192 12000000 0 3"}},
        {"clean-up of an unused file", {thor}, true, false, {0, 2, 0},
            {"13,0 5 130 10719000 0 3", "19,2 5 192 11778000 1 2"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        UpdatedSet doc(satellitesXml(c.file));
        // The last argument is true only in the tests that read the UI texts afterwards.
        const auto counts = SatellitesUpdate::run(doc.context, doc.set, c.cleanUp, c.newAtBottom, false);
        ASSERT_TRUE(counts);
        EXPECT_EQ(*counts, c.counts);
        EXPECT_EQ(fileRecords(doc.path()), c.records);
        // Updating the satellites file leaves the set's own state at Loaded.
        EXPECT_EQ(doc.set.fileSetState(), FileSet::State::Loaded);
    }
}

// The extra line has no symbol_rate and frequency 1. It is counted as one invalid transponder,
// beside the one existing line and the one added for position 130.
TEST(SatellitesUpdateTest, CountsMessagesAndBackups)
{
    QByteArray file = satellitesXml({{"Astra", "1", 192, {{11778000, 1, 2}}}});
    // The file has a single sat element, so the replacement puts exactly one extra line into it.
    file.replace("</sat>", "\t\t<transponder frequency=\"1\" polarization=\"0\" fec_inner=\"0\"/>\n\t</sat>");
    UpdatedSet doc(file);
    ASSERT_TRUE(SatellitesUpdate::run(doc.context, doc.set, false, false, true));
    // The information text separates its three counts with carriage returns, not line feeds.
    EXPECT_EQ(doc.ui.texts(ScriptedUi::Kind::Information),
        QStringList {
            QStringLiteral("1 existing transponders,\r1 new transponders added,\r1 invalid transponders skipped.")});
    QStringList log = doc.logLines();
    // Log lines from opening the set come first and are cut off here. The check on the first line
    // then confirms that the update's opening line was found at all.
    log = log.mid(log.indexOf(QStringLiteral("Info Updating satellites.xml with currently loaded transponder data")));
    ASSERT_FALSE(log.isEmpty());
    EXPECT_EQ(log.first(), QStringLiteral("Info Updating satellites.xml with currently loaded transponder data"));
    EXPECT_TRUE(log.contains(QStringLiteral("Info 1 ... new transponders added,")));
    EXPECT_EQ(log.last(), QStringLiteral("Info Ready updating satellites.xml"));
    // The first update keeps the bytes found before it as _org.
    const QString written = doc.path() + QStringLiteral("_org");
    EXPECT_EQ(readFile(written), file);
    // The written file carries the edit stamp, so it differs from the backup.
    EXPECT_TRUE(readFile(doc.path()).contains("Edited with Varnell's Kestrow 3 on "));

    // The second update keeps the first one's file as the last backup.
    const QByteArray first = readFile(doc.path());
    // A second update moves the first update's output to _bak and leaves _org as it was, so the
    // file from before any update stays available.
    ASSERT_TRUE(SatellitesUpdate::run(doc.context, doc.set, false, false, false));
    EXPECT_EQ(readFile(doc.path() + QStringLiteral("_bak")), first);
    EXPECT_EQ(readFile(written), file);
}

TEST(SatellitesUpdateTest, MissingFileIsAnErrorAndNothingIsWritten)
{
    // Braces are needed here, because parentheses around QByteArray() would declare a function
    // instead of an object. The null array leaves the directory without a satellites file.
    UpdatedSet doc {QByteArray()};
    EXPECT_FALSE(SatellitesUpdate::run(doc.context, doc.set, true, false, true));
    // The error names the directory in native separators, and the text ends with it after a blank.
    EXPECT_EQ(doc.ui.texts(ScriptedUi::Kind::Error),
        QStringList {QStringLiteral("File satellites.xml not found in current directory ")
            + QDir::toNativeSeparators(doc.dir.path())});
    // A failed run, here with clean-up on, creates no file.
    EXPECT_FALSE(QFileInfo::exists(doc.path()));
}

// Lookup order: a name the set gives to the position wins over a name found in the transponders at
// that position. Without either, the name is "Satellite at" plus the position text, so -50 gives
// "-5,0".
TEST(SatellitesUpdateTest, NameOfANewSatellite)
{
    FileSet set;
    Table<SatelliteTransponder> transponders;
    EXPECT_EQ(SatellitesUpdate::satelliteName(set, transponders, 192), QByteArray("Satellite at 19,2"));
    EXPECT_EQ(SatellitesUpdate::satelliteName(set, transponders, -50), QByteArray("Satellite at -5,0"));
    SatelliteTransponder record;
    record.position = 192;
    record.name = "Astra";
    transponders.append(record);
    EXPECT_EQ(SatellitesUpdate::satelliteName(set, transponders, 192), QByteArray("Astra"));
    set.namePosition(192, QStringLiteral("Astra 1KR"));
    EXPECT_EQ(SatellitesUpdate::satelliteName(set, transponders, 192), QByteArray("Astra 1KR"));
}

using Tuning = std::tuple<qint32, qint32, qint32, qint32, qint32>;

// Appends the tuning of each satellite service to tunings, with duplicates kept and nothing
// cleared, and returns the set of positions those services use. Cable and terrestrial services are
// skipped.
QSet<qint32> tuningsOf(const FileSet &set, std::vector<Tuning> &tunings)
{
    QSet<qint32> positions;
    for (const Service &s : set.services()) {
        if (s.delivery != 's')
            continue;
        tunings.emplace_back(s.position, s.frequency, s.polarisation(), s.symbolRate, s.fec());
        positions.insert(s.position);
    }
    return positions;
}

// An update keeps the lines of today's receivers whole, multistream ones
// included, and gives a transponder it adds for a DVB-S2 service its system
// and modulation.
TEST(SatellitesUpdateTest, TodaysLinesStayAndNewSecondGenerationLinesSaySo)
{
    // The first transponder line has four more values after the usual seven, and its service type
    // is 25. The second line has seven values only.
    const QByteArray lamedb = "eDVB services /4/\ntransponders\n"
                              "00c00000:0437:0001\n\ts 11778000:27500000:1:9:192:2:0:1:2:0:2\n/\n"
                              "00c00000:0438:0001\n\ts 11836000:27500000:1:3:192:2:0\n/\n"
                              "end\nservices\n"
                              "0001:00c00000:0437:0001:25:0:0\nHD\np:A\n"
                              "0002:00c00000:0438:0001:1:0:0\nSD\np:A\n"
                              "end\n";
    // The % sign stands for the stream id. Two lines that differ only in is_id must both stay as
    // the file had them.
    const QByteArray multistream = "\t\t<transponder frequency=\"10714000\" symbol_rate=\"22000000\" "
                                   "polarization=\"0\" fec_inner=\"9\" system=\"1\" modulation=\"2\" is_id=\"%\" "
                                   "pls_code=\"0\" pls_mode=\"1\"/>\n";
    const QByteArray satellites = "<satellites>\n\t<sat name=\"Astra 19.2E\" flags=\"1\" position=\"192\">\n"
        + QByteArray(multistream).replace('%', "1") + QByteArray(multistream).replace('%', "2")
        + "\t</sat>\n</satellites>\n";
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("lamedb")), lamedb);
    writeFile(dir.filePath(QStringLiteral("bouquets.tv")), "#NAME Bouquets (TV)\n");
    writeFile(dir.filePath(SatellitesFile::FileName), satellites);
    test::OpenedSet doc;
    ASSERT_TRUE(doc.open(dir.path()));
    // newAtBottom is on, so the file's two lines keep their place and the two added transponders
    // follow them.
    const auto counts = SatellitesUpdate::run(doc.context, doc.set, false, true, false);
    ASSERT_TRUE(counts);
    // Existing counts the two multistream lines, and added counts the two lamedb transponders,
    // neither of which matches them.
    EXPECT_EQ(counts->existing, 2);
    EXPECT_EQ(counts->added, 2);
    const QByteArray written = readFile(dir.filePath(SatellitesFile::FileName));
    // The added transponders join the file's sat at 192 instead of starting a second one.
    EXPECT_EQ(written.count("<sat "), 1);
    EXPECT_TRUE(written.contains(QByteArray(multistream).replace('%', "1") + QByteArray(multistream).replace('%', "2")))
        << written.constData();
    EXPECT_TRUE(written.contains("\t\t<transponder frequency=\"11778000\" symbol_rate=\"27500000\" polarization=\"1\" "
                                 "fec_inner=\"9\" system=\"1\" modulation=\"2\"/>\n"))
        << written.constData();
    // The seven-value line gives a transponder line with no system or modulation attributes.
    EXPECT_TRUE(written.contains("\t\t<transponder frequency=\"11836000\" symbol_rate=\"27500000\" polarization=\"1\" "
                                 "fec_inner=\"3\"/>\n"))
        << written.constData();
}

// After an update every transponder a satellite service of a real set uses
// is in the file; after a clean-up every satellite of the file is used.
TEST(SatellitesUpdateTest, CorpusSetsGetEveryTransponderTheyUse)
{
    int updated = 0;
    // Only corpus sets that come with a satellites file are used. If there are none, the test is
    // skipped at the end rather than passing silently.
    for (const QString &source : test::corpusSets()) {
        if (!QFileInfo::exists(source + QStringLiteral("/satellites.xml")))
            continue;
        SCOPED_TRACE(source.toStdString());
        test::OpenedSet doc;
        QTemporaryDir dir;
        ASSERT_TRUE(doc.open(source));
        // After saveAs the set lives in the temporary directory, so both updates write there and
        // the corpus files are left untouched.
        ASSERT_TRUE(doc.saveAs(dir.path()));
        std::vector<Tuning> tunings;
        // Tunings are taken once, before any update. Both runs below work on the same set and must
        // satisfy the same list.
        const QSet<qint32> positions = tuningsOf(doc.set, tunings);
        // The plain update runs first and the clean-up second, so the clean-up starts from a file
        // that already holds every used transponder.
        for (const bool cleanUp : {false, true}) {
            ASSERT_TRUE(SatellitesUpdate::run(doc.context, doc.set, cleanUp, false, false));
            test::TestSet written;
            QList<QByteArray> header;
            ASSERT_EQ(SatellitesFile::readTransponders(
                          written.context, written.transponders, dir.filePath(SatellitesFile::FileName), header)
                          .faults,
                0);
            // Whole tuples are compared, so a transponder in the file with another symbol rate or
            // FEC does not satisfy a service's tuning.
            std::set<Tuning> inFile;
            for (const SatelliteTransponder &t : written.transponders) {
                inFile.emplace(t.position, t.frequency, t.polarisation, t.symbolRate, t.fec);
                if (cleanUp) {
                    // After a clean-up, every transponder left in the file must be at a position
                    // some satellite service uses.
                    ASSERT_TRUE(positions.contains(t.position)) << t.position;
                }
            }
            for (const Tuning &tuning : tunings)
                ASSERT_TRUE(inFile.contains(tuning)) << std::get<0>(tuning) << ' ' << std::get<1>(tuning);
        }
        ++updated;
    }
    if (updated == 0)
        GTEST_SKIP() << "no corpus";
}

TEST(SatellitesUpdateTest, CommandLine)
{
    UpdatedSet doc(satellitesXml({{"Astra", "1", 192, {{12000000, 0, 3}}}}));
    const QString cli = QStringLiteral(KESTROW_CLI);
    const test::CliRun run
        = test::runCli(cli, {QStringLiteral("update-satellites"), doc.dir.path(), QStringLiteral("--clean")});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(
        QStringLiteral("existing transponders: 1\nnew transponders added: 2\ninvalid transponders skipped: 0\n")))
        << run.output.toStdString();
    EXPECT_EQ(fileRecords(doc.path()).size(), 3);

    QTemporaryDir empty;
    // Exit code 1 is given both for a missing directory argument and for an unknown extra
    // argument.
    EXPECT_EQ(test::runCli(cli, {QStringLiteral("update-satellites")}).exitCode, 1);
    EXPECT_EQ(
        test::runCli(cli, {QStringLiteral("update-satellites"), doc.dir.path(), QStringLiteral("x")}).exitCode, 1);
    QFile::remove(doc.path());
    // With the satellites file removed, the command fails with exit code 2, the same failure that
    // run reports with an error box.
    EXPECT_EQ(test::runCli(cli, {QStringLiteral("update-satellites"), doc.dir.path()}).exitCode, 2);
}

} // namespace
} // namespace kestrow
