/*
 * Runs the command-line tool as a separate process: the demo set's services and bouquets lists are
 * exported to text files, then imported one after the other into newly built sets. Each import
 * writes a new directory that the next run reads, so the bouquets import depends on the set the
 * services import produced. A table of refused argument lists ends the test by checking exit codes
 * alone.
 */
#include "support/clirun.h"
#include "support/testset.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrow::test;

namespace {

TEST(ListsCli, ExportsListsAndBuildsANewSetFromThem)
{
    QTemporaryDir dir;
    const QString demo = QStringLiteral(KESTROW_DEMO_SET_DIR);
    const QString services = dir.filePath(QStringLiteral("services.txt"));
    const QString bouquets = dir.filePath(QStringLiteral("bouquets.txt"));
    const CliRun exported
        = runCli(QStringLiteral(KESTROW_CLI), {QStringLiteral("export"), demo, QStringLiteral("--services"), services});
    ASSERT_EQ(exported.exitCode, 0) << exported.output.toStdString();
    // The services export begins with a semicolon-separated header row.
    EXPECT_TRUE(readFile(services).startsWith("Service Name;Package;"));
    ASSERT_EQ(
        runCli(QStringLiteral(KESTROW_CLI), {QStringLiteral("export"), demo, QStringLiteral("--bouquets"), bouquets})
            .exitCode,
        0);

    // The services list into a new set, then the bouquets list into that one.
    const QString fresh = dir.filePath(QStringLiteral("fresh"));
    // The source set path is never created here, so the import builds a set from the list alone:
    // nothing is modified and a lamedb file appears.
    const CliRun first = runCli(QStringLiteral(KESTROW_CLI),
        {QStringLiteral("import-list"), dir.filePath(QStringLiteral("none")), fresh, services});
    ASSERT_EQ(first.exitCode, 0) << first.output.toStdString();
    EXPECT_TRUE(first.output.contains(QStringLiteral("services modified: 0"))) << first.output.toStdString();
    EXPECT_TRUE(QFileInfo::exists(fresh + QStringLiteral("/lamedb")));
    const QString withBouquets = dir.filePath(QStringLiteral("with-bouquets"));
    // This import reads the set the first import wrote, whose services already came from the same
    // demo set, so the report shows none added.
    const CliRun second
        = runCli(QStringLiteral(KESTROW_CLI), {QStringLiteral("import-list"), fresh, withBouquets, bouquets});
    ASSERT_EQ(second.exitCode, 0) << second.output.toStdString();
    EXPECT_TRUE(second.output.contains(QStringLiteral("services added: 0"))) << second.output.toStdString();
    EXPECT_TRUE(readFile(withBouquets + QStringLiteral("/bouquets.tv")).contains("userbouquet."));

    // Export with neither list option or with both exits 1; importing a file that is not a list,
    // here the demo set's lamedb, exits 2.
    const struct
    {
        QStringList arguments;
        int exitCode;
    } refused[] = {
        {{QStringLiteral("export"), demo}, 1},
        {{QStringLiteral("export"), demo, QStringLiteral("--services"), services, QStringLiteral("--bouquets"),
             bouquets},
            1},
        {{QStringLiteral("import-list"), fresh, withBouquets, demo + QStringLiteral("/lamedb")}, 2},
    };
    for (const auto &run : refused)
        EXPECT_EQ(runCli(QStringLiteral(KESTROW_CLI), run.arguments).exitCode, run.exitCode)
            << run.arguments.join(QLatin1Char(' ')).toStdString();
}

} // namespace
