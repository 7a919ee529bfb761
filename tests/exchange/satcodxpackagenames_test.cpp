/*
 * Tests the parser that reads package names from an exported services list and applies them to
 * SatcoDX records by position, frequency and service id. parse returns an empty result for any
 * content that is not such a list, and otherwise a table that counts its data lines and its bad
 * ones and logs each bad cell. apply then fills in the package of every record the table names and
 * returns how many it named.
 */
#include "exchange/satcodxpackagenames.h"

#include "support/testset.h"

#include <gtest/gtest.h>

#include <map>

using namespace kestrow;
using namespace kestrow::test;

namespace {

// A line of an exported services list: the given cells (1-based columns),
// the others empty, TAB between them.
QByteArray line(const std::map<int, QByteArray> &cells)
{
    // Twenty columns give nineteen separators. The heading and each service line always have this
    // width, because the parser refuses any other.
    QList<QByteArray> columns(20);
    for (const auto &[column, cell] : cells)
        columns[column - 1] = cell;
    return columns.join('\t') + "\r\n";
}

// The heading of an accepted list: Package in column 2, Flags in column 20, and the other named
// columns where the parser reads its fields.
const QByteArray Heading
    = line({{1, "Name"}, {2, "Package"}, {3, "Type"}, {4, "Satpos"}, {6, "Frequency"}, {10, "SID"}, {20, "Flags"}});

QByteArray service(
    const QByteArray &package, const QByteArray &position, const QByteArray &frequency, const QByteArray &sid)
{
    return line({{1, "Name"}, {2, package}, {3, "1"}, {4, position}, {6, frequency}, {10, sid}, {20, "0"}});
}

SatcoDXEntry entry(qint32 positionCode, qint32 frequency, qint32 sid)
{
    SatcoDXEntry e;
    e.positionCode = positionCode;
    e.frequency = frequency;
    e.sid = sid;
    return e;
}

TEST(SatcoDXPackageNames, OnlyAnExportedServicesListIsAccepted)
{
    const QByteArray good = service("Sky", "19,2", "11303000", "28006");
    // Each case breaks a single rule: no data, no data line after the heading, a row one column
    // short, "Package" in the wrong letter case, "Flag" in place of "Flags", or commas as
    // separators.
    const std::pair<const char *, QByteArray> refused[] = {
        {"empty", QByteArray()},
        {"heading only", Heading},
        {"19 columns", "Name\tPackage" + QByteArray(16, '\t') + "\tFlags\r\n" + good},
        {"Package not second", line({{2, "package"}, {20, "Flags"}}) + good},
        {"Flags not last", line({{2, "Package"}, {20, "Flag"}}) + good},
        {"commas", QByteArray(Heading).replace('\t', ',') + QByteArray(good).replace('\t', ',')},
    };
    TestSet t;
    for (const auto &[what, content] : refused)
        EXPECT_FALSE(SatcoDXPackageNames::parse(t.context, content, QStringLiteral("list.txt"))) << what;
    EXPECT_TRUE(SatcoDXPackageNames::parse(t.context, Heading + good, QStringLiteral("list.txt")));
}

TEST(SatcoDXPackageNames, NamesEntriesOfTheSamePositionFrequencyAndServiceId)
{
    TestSet t;
    const QByteArray content = Heading + service("Sky", "19,2", "11303000", "28006")
        + service("West", "330,0", "11000000", "7") + service("Later", "19,2", "11303000", "28006")
        + service("Bad SID", "19,2", "11303000", "28x") + service("Bad position", "19;2", "11303000", "1")
        + service("Bad frequency", "19,2", "11,5", "2");
    const auto names = SatcoDXPackageNames::parse(t.context, content, QStringLiteral("list.txt"));
    ASSERT_TRUE(names);
    EXPECT_EQ(names->lines(), 6);
    EXPECT_EQ(names->errorLines(), 3);
    for (const char *logged : {"line 4, column 10", "line 5, column 4", "line 6, column 6"})
        EXPECT_TRUE(t.logContains(
            QStringLiteral("SatcodDx import, appending package names: error in ") + QString::fromLatin1(logged)))
            << logged;
    EXPECT_TRUE(t.logContains(
        QStringLiteral("Starting append SatcoDX entries with packagenames from exported services file \"list.txt\"")));

    // A west position matches as the list gives it, 330,0 for code 3300;
    // an entry the list does not name keeps its package.
    std::vector<SatcoDXEntry> entries {
        entry(192, 11303000, 28006), entry(3300, 11000000, 7), entry(192, 11303000, 28007), entry(-300, 11000000, 7)};
    entries[2].package = QStringLiteral("Kept");
    // "Later" has the same position, frequency and SID as "Sky", and the record gets "Sky", so the
    // first line wins. The record at -300 does not match "330,0", so its package stays empty.
    EXPECT_EQ(names->apply(entries), 2);
    EXPECT_EQ(entries[0].package, QStringLiteral("Sky"));
    EXPECT_EQ(entries[1].package, QStringLiteral("West"));
    EXPECT_EQ(entries[2].package, QStringLiteral("Kept"));
    EXPECT_EQ(entries[3].package, QString());
}

TEST(SatcoDXPackageNames, ReadsTheProgramsOwnExportWithSemicolons)
{
    TestSet t;
    // As the services export writes it, a package holding ";" quoted, and a
    // west position as a service the SatcoDX import added has it.
    const auto semicolons = [](const QByteArray &tabs) { return QByteArray(tabs).replace('\t', ';'); };
    // The quoted package loses its quotes and keeps its semicolon. "-30,0" matches position code
    // 3300, just as "330,0" did in the tab-separated list.
    const QByteArray content = semicolons(Heading) + semicolons(service("\"Sky; DE\"", "19,2", "11303000", "28006"))
        + semicolons(service("West", "-30,0", "11000000", "7")) + semicolons(service("Bad", "19,2", "x", "1"));
    const auto names = SatcoDXPackageNames::parse(t.context, content, QStringLiteral("list.txt"));
    ASSERT_TRUE(names);
    EXPECT_EQ(names->lines(), 3);
    EXPECT_EQ(names->errorLines(), 1);
    EXPECT_TRUE(t.logContains(QStringLiteral("SatcodDx import, appending package names: error in line 3, column 6")));
    std::vector<SatcoDXEntry> entries {entry(192, 11303000, 28006), entry(3300, 11000000, 7)};
    EXPECT_EQ(names->apply(entries), 2);
    EXPECT_EQ(entries[0].package, QStringLiteral("Sky; DE"));
    EXPECT_EQ(entries[1].package, QStringLiteral("West"));
}

} // namespace
