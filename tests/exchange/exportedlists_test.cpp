/*
 * Tests the semicolon-separated services and bouquets lists. Cell conversions (position, FEC,
 * quoting) and the line checks that report a failing column are tested directly. The export format
 * is checked on the demo set. Re-import is checked by applying lists through an edit history, then
 * comparing byte-for-byte saves before an import and after its undo. Each `Document` keeps its
 * save directories alive, and `savedFiles` plus `firstDifference` turn two saves into a readable
 * first mismatch.
 */
#include "core/bytewriter.h"
#include "edit/edithistory.h"
#include "exchange/listcells.h"
#include "exchange/listexport.h"
#include "exchange/listimport.h"
#include "exchange/servicecellwriter.h"
#include "formats/newfileset.h"
#include "support/openedset.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace kestrow;
using namespace kestrow::test;

namespace {

// An opened set that is edited only through its own history, so that every import shows up as
// commands that can be counted and undone.
struct Document : OpenedSet
{
    EditHistory &history = *new EditHistory(set);
    // Where the saves went: a save moves the set there, and the next one
    // copies what it does not write itself from it.
    std::vector<std::unique_ptr<QTemporaryDir>> saves;
};

// The files a save of the document writes.
QMap<QString, QByteArray> savedFiles(Document &doc)
{
    // Each call gets a fresh directory owned by the vector; the `unique_ptr` keeps this reference
    // valid even when the vector grows, and earlier directories stay on disk for the set to copy
    // from.
    const QTemporaryDir &out = *doc.saves.emplace_back(std::make_unique<QTemporaryDir>());
    // A failed save only fails the expectation; the files found in the directory are still
    // returned, so the comparison that follows reports what went wrong.
    EXPECT_TRUE(doc.saveAs(out.path()));
    return filesOf(out.path());
}

// The first line where two saves differ, for a readable failure; empty when alike.
std::string firstDifference(const QMap<QString, QByteArray> &actual, const QMap<QString, QByteArray> &expected)
{
    // A different set of file names is reported before any content, listing only the names the
    // actual save produced.
    if (actual.keys() != expected.keys())
        return "other files: " + actual.keys().join(QLatin1Char(' ')).toStdString();
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        // Splitting on '\n' alone keeps any '\r' on each line, so CRLF against LF counts as a
        // difference.
        const QList<QByteArray> want = it->split('\n');
        const QList<QByteArray> got = actual.value(it.key()).split('\n');
        // `value(i)` gives an empty array past the end, so a file one line longer is reported as
        // its extra line against "".
        for (qsizetype i = 0; i < std::max(want.size(), got.size()); ++i) {
            if (want.value(i) != got.value(i))
                return it.key().toStdString() + ": \"" + got.value(i).toStdString() + "\" where \""
                    + want.value(i).toStdString() + "\" was expected";
        }
    }
    // Callers compare against "", so an empty result is the only passing value.
    return {};
}

// Only the empty piece after a final '\n' is dropped: "a\r\nb\r\n" gives "a\r" and "b\r", and the
// '\r' stays for the CRLF checks.
QList<QByteArray> linesOf(const QByteArray &text)
{
    QList<QByteArray> lines = text.split('\n');
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

// The cells the lists write for a service (its name holds no ";").
QList<QByteArray> cellsOf(const FileSet &set, const Service &service)
{
    ByteWriter line;
    ServiceCellWriter(set).append(line, service);
    // A plain split ignores quoting, which is why the service's name must not hold ';'.
    return line.take().split(';');
}

// Views of the cells, as the lists' checks take them.
listcells::Cells views(const QList<QByteArray> &cells)
{
    listcells::Cells viewed;
    for (const QByteArray &cell : cells)
        viewed.append(cell);
    return viewed;
}

// The name has no ';', so `cellsOf` splits this service's line correctly; every other field keeps
// its default.
Service serviceWith(qint32 position, qint32 fec, qint32 flags)
{
    Service service;
    service.setRawName("Das Erste");
    service.position = position;
    service.setFec(fec);
    service.flags = flags;
    return service;
}

TEST(ListCells, WriteAndReadBackTheSpreadsheetForms)
{
    struct Case
    {
        qint32 position, fec, flags;
        const char *positionCell, *fecCell, *flagsCell;
        qint32 fecBack;
    };
    // Positions are tenths of a degree written with a decimal comma: 3300 gives "330,0" and -300
    // gives "-30,0". Flags 160 come out as "32" while 127 comes out whole, so in these cases the
    // flags cell keeps only the low seven bits. Flags are therefore not compared after reading
    // back.
    const Case cases[] = {
        {3300, 7, 160, "330,0", "FEC 3/5", "32", 7},
        {-300, 0, 1, "-30,0", "auto", "1", 0},
        {192, 4, 127, "19,2", "FEC 5/6", "127", 4},
    };
    FileSet set;
    for (const Case &c : cases) {
        const QList<QByteArray> cells = cellsOf(set, serviceWith(c.position, c.fec, c.flags));
        // Indices 3, 8 and 19 are the 1-based columns 4, 9 and 20 of the heading: satellite
        // position, FEC and flags.
        ASSERT_EQ(cells.size(), listcells::ServiceCellCount);
        EXPECT_EQ(cells.at(3), c.positionCell);
        EXPECT_EQ(cells.at(8), c.fecCell);
        EXPECT_EQ(cells.at(19), c.flagsCell);
        Service back;
        // The last argument 0 means the service cells begin at the first cell of the line.
        listcells::applyCells(back, views(cells), 0);
        EXPECT_EQ(back.position, c.position);
        EXPECT_EQ(back.fec(), c.fecBack);
    }
    // A dot also reads as a decimal point, and with a comma present a dot is a thousands
    // separator: "1.920,0" gives 19200 tenths. The two limits are exactly the 32-bit range.
    EXPECT_EQ(listcells::positionOfCell("19.2"), 192);
    EXPECT_EQ(listcells::positionOfCell("1.920,0"), 19200);
    EXPECT_EQ(listcells::positionOfCell("214748364,7"), 2147483647);
    EXPECT_EQ(listcells::positionOfCell("-214748364,8"), -2147483647 - 1);
}

TEST(ListCells, EveryFecCodeComesBackAndAnUnreadableCellIsNoCode)
{
    // Each code the services file can hold, named or not.
    for (qint32 code = -2; code <= 40; ++code)
        EXPECT_EQ(listcells::fecOfCell(listcells::fecCell(code)), code) << code;
    // A code with no name is written as digits, so even the largest int survives a round trip.
    EXPECT_EQ(listcells::fecOfCell(listcells::fecCell(2147483647)), 2147483647);
    const std::pair<const char *, qint32> named[]
        = {{"auto", 0}, {"FEC 1/2", 1}, {"FEC 2/3", 2}, {"FEC 3/4", 3}, {"FEC 5/6", 4}, {"FEC 7/8", 5}, {"FEC 8/9", 6},
            {"FEC 3/5", 7}, {"FEC 4/5", 8}, {"FEC 9/10", 9}, {"FEC 6/7", 10}, {"none", 15}, {"11", 11}};
    // Codes 0 to 10 and 15 have names; 11 has none and is written as the bare number.
    for (const auto &[cell, code] : named)
        EXPECT_EQ(listcells::fecCell(code), cell);

    struct Case
    {
        const char *cell;
        std::optional<qint32> code;
    };
    // Case, surrounding spaces, a UTF-8 no-break space, a missing "FEC" word and an empty cell are
    // all tolerated. Anything that looks like a date, a decimal or an unlisted fraction gives no
    // value, which is different from 0 (automatic).
    const Case cases[] = {
        // Older lists and a spreadsheet's leavings still read.
        {" 3/4", 3},
        {"\xC2\xA0"
         "9/10",
            9},
        {"fec 4/5 ", 8},
        {"AUTO", 0},
        {"", 0},
        {"7", 7},
        // What a spreadsheet made of " 3/4", or an older list's word for a
        // code it could not name, is no code: never a silent automatic.
        {"03/04/26", std::nullopt},
        {"04.03.2026", std::nullopt},
        {"4-Mar", std::nullopt},
        {"0.75", std::nullopt},
        {"invalid", std::nullopt},
        {"FEC", std::nullopt},
        {"1/3", std::nullopt},
        {"-", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(listcells::fecOfCell(c.cell), c.code) << c.cell;
}

TEST(ListCells, QuotedCellsReadAsASpreadsheetWritesThem)
{
    QByteArray unquoted;
    // A quoted ';', doubled quotes, an empty quoted cell, and a final cell whose quote never
    // closes and so runs to the end of the line.
    const QByteArray line = "\"Sky; News\";\"Say \"\"Hi\"\"\";plain;\"\";\"open";
    const listcells::Cells cells = listcells::cellsOf(line, unquoted);
    ASSERT_EQ(cells.size(), 5);
    EXPECT_EQ(cells.at(0), "Sky; News");
    EXPECT_EQ(cells.at(1), "Say \"Hi\"");
    EXPECT_EQ(cells.at(2), "plain");
    EXPECT_EQ(cells.at(3), "");
    EXPECT_EQ(cells.at(4), "open");
    // A quote inside an unquoted cell is part of it.
    const listcells::Cells inside = listcells::cellsOf("a\"b;c", unquoted);
    // The quote after "a" does not start quoting, so the ';' still ends the first cell.
    ASSERT_EQ(inside.size(), 2);
    EXPECT_EQ(inside.at(0), "a\"b");

    // The lists quote a name that holds ";" or a quote, and it reads back whole.
    Service service = serviceWith(192, 3, 0);
    // The name holds both ';' and quotes and the package holds ';', so the expected output starts
    // with two quoted cells, with the inner quotes doubled.
    service.setRawName("Sky; \"News\"");
    service.setPackage("A;B");
    ByteWriter out;
    ServiceCellWriter(FileSet()).append(out, service);
    const QByteArray written = out.take();
    EXPECT_TRUE(written.startsWith("\"Sky; \"\"News\"\"\";\"A;B\";")) << written.constData();
    const listcells::Cells back = listcells::cellsOf(written, unquoted);
    // Quoting keeps the ';' inside the two cells, so the line still splits into exactly the
    // service cell count.
    ASSERT_EQ(back.size(), listcells::ServiceCellCount);
    Service read;
    listcells::applyCells(read, back, 0);
    EXPECT_EQ(read.rawName(), service.rawName());
    EXPECT_EQ(read.package(), service.package());
    EXPECT_EQ(read.fec(), 3);
}

TEST(ListCells, LineChecksNameTheFirstBadColumn)
{
    const QList<QByteArray> good = cellsOf(FileSet(), serviceWith(192, 1, 0));
    EXPECT_EQ(listcells::failingServiceColumn(views(good)), std::nullopt);
    QList<QByteArray> badPcr = good;
    // Index 17 is the PCR PID cell; the check reports it 1-based as column 18.
    badPcr[17] = "x1";
    EXPECT_EQ(listcells::failingServiceColumn(views(badPcr)), 18);
    QList<QByteArray> longer = good;
    // A trailing cell beyond the last column is accepted.
    longer.append("extra?");
    EXPECT_EQ(listcells::failingServiceColumn(views(longer)), std::nullopt);
    // Only 15 cells: the first missing column, 16, is reported.
    EXPECT_EQ(listcells::failingServiceColumn(views(good.mid(0, 15))), 16);

    // A bouquet line puts four cells before the service cells: the bouquet's number, a second
    // number, the section and the caption.
    QList<QByteArray> bouquet {"1", "0", "User Bouquets TV", "News"};
    bouquet += good;
    EXPECT_EQ(listcells::failingBouquetColumn(views(bouquet)), std::nullopt);
    // The second cell must be a number, so text there fails column 2.
    bouquet[1] = "first";
    EXPECT_EQ(listcells::failingBouquetColumn(views(bouquet)), 2);
    // A FEC cell a spreadsheet turned into a date fails its column.
    QList<QByteArray> dated = good;
    dated[8] = "03/04/26";
    EXPECT_EQ(listcells::failingServiceColumn(views(dated)), 9);
    QList<QByteArray> datedEntry {"1", "0", "User Bouquets TV", "News"};
    datedEntry += dated;
    // The FEC cell, column 9 of a service line, is column 13 of a bouquet line because of the four
    // leading cells.
    EXPECT_EQ(listcells::failingBouquetColumn(views(datedEntry)), 13);
}

TEST(ListCells, NumbersBeyondWhatTheSetHoldsFailTheirColumn)
{
    struct Case
    {
        int column; // 1-based, of the services list
        const char *cell;
        std::optional<int> failing;
    };
    // Forty digits before the comma overflow any 32-bit count of tenths.
    const QByteArray longPosition = QByteArray(40, '3') + ",3";
    // Columns 4, 6, 10, 13, 14 and 20 are position, frequency, service ID, namespace, channel
    // number and flags. Each range stops exactly at the 32-bit limits, and an empty position or
    // channel number passes.
    const Case cases[] = {
        {4, longPosition.constData(), 4},
        {4, "214748364,8", 4},
        {4, "-214748364,9", 4},
        {4, "214748364,7", std::nullopt},
        {4, "1,2,3", 4},
        {4, "", std::nullopt},
        {6, "2147483647", std::nullopt},
        {6, "2147483648", 6},
        {10, "-2147483648", std::nullopt},
        {10, "-2147483649", 10},
        {13, "99999999999999999999", 13},
        {14, "", std::nullopt},
        {14, "1-2", 14},
        {20, "-", 20},
    };
    const QList<QByteArray> good = cellsOf(FileSet(), serviceWith(192, 1, 0));
    for (const Case &c : cases) {
        QList<QByteArray> cells = good;
        cells[c.column - 1] = c.cell;
        EXPECT_EQ(listcells::failingServiceColumn(views(cells)), c.failing) << c.cell;
        QList<QByteArray> bouquet {"1", "0", "User Bouquets TV", "News"};
        bouquet += cells;
        // A bouquet line shifts each failing column by the same offset that turned column 9 into
        // 13 above.
        const std::optional<int> inBouquet
            = c.failing ? std::optional<int>(*c.failing + listcells::BouquetServiceOffset) : std::nullopt;
        EXPECT_EQ(listcells::failingBouquetColumn(views(bouquet)), inBouquet) << c.cell;
    }
    // 2^32 does not fit the bouquet number, so column 1 fails.
    QList<QByteArray> bouquet {"4294967296", "0", "User Bouquets TV", "News"};
    bouquet += good;
    EXPECT_EQ(listcells::failingBouquetColumn(views(bouquet)), 1);
}

TEST(ListImport, TellsTheListsApartByTheirHeading)
{
    // Parsing tells the kind from the heading and needs at least one line after it; "x" is not a
    // valid service line, yet `parse` still accepts the list.
    const QByteArray services = listcells::servicesHeading().toUtf8() + "\r\nx\r\n";
    const QByteArray bouquets = listcells::bouquetsHeading().toUtf8() + "\r\nx\r\n";
    ASSERT_TRUE(ListImport::parse(services));
    EXPECT_EQ(ListImport::parse(services)->kind(), ListImport::Kind::Services);
    // The export's own heading has apostrophes; it reads back.
    ASSERT_TRUE(ListImport::parse(bouquets));
    EXPECT_EQ(ListImport::parse(bouquets)->kind(), ListImport::Kind::Bouquets);
    // A heading with no line after it is refused, as are an unknown heading and no text at all.
    EXPECT_FALSE(ListImport::parse(listcells::servicesHeading().toUtf8() + "\r\n"));
    EXPECT_FALSE(ListImport::parse("Service Name;Flags\r\nx\r\n"));
    EXPECT_FALSE(ListImport::parse(QByteArray()));
}

class ExportedLists : public ::testing::Test
{
protected:
    // Each test starts from the demo set, opened again and saved fresh.
    void SetUp() override { ASSERT_TRUE(doc.open(QStringLiteral(KESTROW_DEMO_SET_DIR))); }

    QByteArray exported(bool services)
    {
        // Services and bouquets go to different files, so one test can export both into `dir`.
        const QString path = dir.filePath(services ? QStringLiteral("s.txt") : QStringLiteral("b.txt"));
        EXPECT_TRUE(services ? ListExport::writeServices(doc.context, doc.set, path)
                             : ListExport::writeBouquets(doc.context, doc.set, path));
        return readFile(path);
    }

    QTemporaryDir dir;
    Document doc;
};

TEST_F(ExportedLists, ServicesListHasTheHeadingAndALinePerServiceInCrLf)
{
    const QList<QByteArray> lines = linesOf(exported(true));
    // One line per service plus the heading.
    ASSERT_EQ(lines.size(), doc.set.services().size() + 1);
    EXPECT_EQ(lines.first(),
        "Service Name;Package;Type;Satellite position;Satellite name;Frequency;Symbolrate;Polarization;FEC;Service "
        "ID;Transponder ID;Network ID;Namespace;Channelnumber;Video PID;Audio PID;Teletext PID;PCR PID;AC3 "
        "PID;Flags\r");
    // `linesOf` splits on '\n' only, so a kept '\r' shows every line, heading included, ended with
    // CRLF.
    for (const QByteArray &line : lines)
        EXPECT_TRUE(line.endsWith('\r'));
    // Ordered on position first.
    EXPECT_TRUE(lines.at(1).contains(";13,0;"));
}

TEST_F(ExportedLists, ReimportingAnUnchangedExportModifiesEveryServiceAndChangesNothing)
{
    // The save before the import is the baseline the later save must match byte for byte.
    const QMap<QString, QByteArray> before = savedFiles(doc);
    const auto list = ListImport::parse(exported(true));
    ASSERT_TRUE(list);
    const int commands = doc.history.count();
    const ListImport::Counts counts = list->apply(doc.context, doc.history, QStringLiteral("list.txt"));
    EXPECT_EQ(counts.added, 0);
    // Every line matches an existing service and counts as modified, even though no command is
    // pushed.
    EXPECT_EQ(counts.modified, doc.set.services().size());
    EXPECT_EQ(counts.errors, 0);
    // Nothing differs, so there is nothing to undo and the set stays unchanged.
    EXPECT_EQ(doc.history.count(), commands);
    EXPECT_EQ(firstDifference(savedFiles(doc), before), "");
}

TEST_F(ExportedLists, ImportAddsAndChangesServicesAsOneEditThatUndoes)
{
    const QMap<QString, QByteArray> before = savedFiles(doc);
    const int servicesBefore = doc.set.services().size();
    QList<QByteArray> lines = linesOf(exported(true));
    // `chopped(1)` drops the '\r'; the lines are joined with '\n' below, so this list mixes LF
    // with the CRLF the other lines keep.
    QList<QByteArray> first = lines.at(1).chopped(1).split(';');
    first[0] = "Renamed";
    lines[1] = first.join(';');
    QList<QByteArray> added = first;
    // Cell 9 is the service ID, so a new ID makes a key the set lacks and the line adds a service.
    added[9] = "4242";
    lines.append(added.join(';'));
    QList<QByteArray> bad = first;
    // Cell 17 is the PCR PID column, which is reported below as column 18.
    bad[17] = "pcr";
    lines.append(bad.join(';'));
    // A position no 32-bit number of tenths holds is refused, not wrapped round.
    QList<QByteArray> farOut = first;
    farOut[3] = QByteArray(40, '3') + ",3";
    // A service ID of its own keeps this line from matching a service, so it can only be an error.
    farOut[9] = "4343";
    lines.append(farOut.join(';'));
    const auto list = ListImport::parse(lines.join('\n'));
    ASSERT_TRUE(list);
    const int commands = doc.history.count();
    const ListImport::Counts counts = list->apply(doc.context, doc.history, QStringLiteral("list.txt"));
    EXPECT_EQ(counts.added, 1);
    EXPECT_EQ(counts.errors, 2);
    // The added, renamed and modified services make a single command.
    EXPECT_EQ(doc.history.count(), commands + 1);
    EXPECT_EQ(doc.set.services().size(), servicesBefore + 1);
    EXPECT_TRUE(doc.logContains(
        QStringLiteral("Import of exported services file: error in line %1, column 18").arg(lines.size() - 1)));
    EXPECT_TRUE(doc.logContains(
        QStringLiteral("Import of exported services file: error in line %1, column 4").arg(lines.size())));
    // All original services count as modified, including the renamed one; the added one does not.
    EXPECT_TRUE(doc.logContains(
        QStringLiteral("There were 1 services added, %1 services modified and 2 error(s)").arg(servicesBefore)));
    doc.history.undo();
    // Undoing the one command brings the saved files back byte for byte.
    EXPECT_EQ(firstDifference(savedFiles(doc), before), "");
    doc.history.redo();
    EXPECT_EQ(doc.set.services().size(), servicesBefore + 1);
}

// A list as LibreOffice Calc saves it (";" between the cells, UTF-8, LF):
// it quotes a cell holding ";" or a quote, keeps "FEC 3/4" as text, and
// wrote back as a date the " 3/4" of an older list.
TEST_F(ExportedLists, AListASpreadsheetSavedReadsBackAndADateChangesNothing)
{
    const QByteArray saved
        = readFile(QStringLiteral(KESTROW_SOURCE_DIR "/tests/data/calc-saved-list/services-list.txt"));
    const auto list = ListImport::parse(saved);
    ASSERT_TRUE(list);
    const auto serviceOf = [&](qint32 sid, qint32 tsid) -> const Service & {
        // `findKey` returns a negative row on a miss; row 0 is then used, so the reference stays
        // valid while the expectation fails.
        const int row = doc.set.services().findKey({sid, 0x00C00000, tsid, 1, 1});
        EXPECT_GE(row, 0) << sid;
        return doc.set.services().at(std::max(row, 0));
    };
    // A copy taken before the import, for comparing name and FEC afterwards.
    const Service zdf = serviceOf(449, 1217);
    ASSERT_EQ(zdf.fec(), 3);
    const int commands = doc.history.count();
    const ListImport::Counts counts = list->apply(doc.context, doc.history, QStringLiteral("list.txt"));
    EXPECT_EQ(counts.added, 1);
    EXPECT_EQ(counts.modified, 2);
    EXPECT_EQ(counts.errors, 1);
    EXPECT_TRUE(doc.logContains(QStringLiteral("Import of exported services file: error in line 3, column 9")));
    EXPECT_EQ(doc.history.count(), commands + 1);

    // A quoted name that holds ';' reaches the set whole.
    EXPECT_EQ(serviceOf(448, 1216).name(), QStringLiteral("Das Erste; HD"));
    EXPECT_EQ(serviceOf(448, 1216).fec(), 3);
    // The line with the date wrote nothing.
    EXPECT_EQ(serviceOf(449, 1217).fec(), 3);
    EXPECT_EQ(serviceOf(449, 1217).name(), zdf.name());
    EXPECT_EQ(serviceOf(451, 1216).package(), "Servus \"TV\"");
    EXPECT_EQ(serviceOf(451, 1216).fec(), 9);
    // The added service 4242 takes FEC code 7 from its "FEC 3/5" cell.
    EXPECT_EQ(serviceOf(4242, 1216).fec(), 7);
}

TEST_F(ExportedLists, BouquetsListBuildsItsBouquetsInANewSet)
{
    const QByteArray bouquets = exported(false);
    QList<QByteArray> lines = linesOf(bouquets);
    // Lines in the TV section, and the distinct bouquet numbers among them, taken from each line's
    // first cell.
    int tvLines = 0;
    QSet<QByteArray> tvBouquets;
    for (const QByteArray &line : lines) {
        if (line.contains(";User Bouquets TV;")) {
            ++tvLines;
            tvBouquets.insert(line.split(';').at(0));
        }
    }
    // A second run of a bouquet's number after another bouquet makes a bouquet of its own.
    lines.append(lines.at(1));

    // An unopened document whose set is made new, so it starts with only its own "Favorites".
    Document fresh;
    NewFileSet::make(fresh.set, dir.filePath(QStringLiteral("new")));
    const auto list = ListImport::parse(lines.join('\n'));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->kind(), ListImport::Kind::Bouquets);
    const ListImport::Counts counts = list->apply(fresh.context, fresh.history, QStringLiteral("list.txt"));
    EXPECT_EQ(counts.errors, 0);
    // Every line after the heading becomes an entry, the repeated one included.
    EXPECT_EQ(counts.entries, lines.size() - 1);
    const BouquetSection *tv = fresh.set.tree().section(Section::Tv);
    ASSERT_TRUE(tv);
    // "Favorites" of the new set, the listed TV bouquets and the second run.
    ASSERT_EQ(tv->children.size(), tvBouquets.size() + 2);
    // Child 0 is the new set's "Favorites", so the first listed bouquet is child 1, and cell 3
    // holds its caption.
    EXPECT_EQ(tv->children.at(1).caption, QString::fromUtf8(lines.at(1).split(';').at(3)));
    int entries = 0;
    for (const BouquetNode &node : tv->children)
        entries += static_cast<int>(node.entries.size());
    // The repeated first line is a TV line, so TV holds one entry more than the list's TV lines.
    EXPECT_EQ(entries, tvLines + 1);
    // The new set lists its bouquets as the old one did, under numbers of its
    // own and without the satellites' names, which the list does not carry.
    const QString again = dir.filePath(QStringLiteral("again.txt"));
    ASSERT_TRUE(ListExport::writeBouquets(fresh.context, fresh.set, again));
    const auto comparable = [](QList<QByteArray> lines) {
        lines.removeFirst();
        QStringList texts;
        for (const QByteArray &line : lines) {
            QList<QByteArray> cells = line.split(';');
            // Cell 8 (the satellite name) is removed before the number in cell 0, so index 8 still
            // refers to the original cells. Sorting then ignores order, since the new set numbers
            // its bouquets its own way.
            cells.removeAt(8);
            cells.removeFirst();
            texts.append(QString::fromUtf8(cells.join(';')));
        }
        texts.sort();
        return texts;
    };
    EXPECT_EQ(comparable(linesOf(readFile(again))), comparable(lines));
    // Undoing the import as one step leaves no services and only "Favorites" in TV.
    fresh.history.undo();
    EXPECT_EQ(fresh.set.services().size(), 0);
    EXPECT_EQ(fresh.set.tree().section(Section::Tv)->children.size(), 1);
}

} // namespace
