#include "support/clirun.h"
#include "support/testset.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kestrow {
namespace {

// One service of each kind today's receivers send: SD and HD TV (1, 25),
// UHD TV (31), radio (2), DAB-style radio (10) and a data service (12).
const QByteArray Lamedb = "eDVB services /3/\ntransponders\n"
                          "00c00000:0437:0001\n\ts 11778000:27500000:1:2:192:2:0\n/\n"
                          "end\nservices\n"
                          "0001:00c00000:0437:0001:1:0\nSD\np:A\n"
                          "0002:00c00000:0437:0001:25:0\nHD\np:A\n"
                          "0003:00c00000:0437:0001:31:0\nUHD\np:A\n"
                          "0004:00c00000:0437:0001:2:0\nRadio\np:A\n"
                          "0005:00c00000:0437:0001:10:0\nRadio AAC\np:A\n"
                          "0006:00c00000:0437:0001:12:0\nGuide\np:A\n"
                          "end\n";

// The split of a set by the default type lists: today's HD and UHD services
// are TV, not Data.
TEST(ServiceTypes, InfoSplitsByTodaysDefaultTypes)
{
    QTemporaryDir dir;
    test::writeFile(dir.filePath(QStringLiteral("lamedb")), Lamedb);
    test::writeFile(dir.filePath(QStringLiteral("bouquets.tv")), "#NAME Bouquets (TV)\n");
    test::writeFile(dir.filePath(QStringLiteral("bouquets.radio")), "#NAME Bouquets (Radio)\n");
    const test::CliRun info = test::runCli(QStringLiteral(KESTROW_CLI), {QStringLiteral("info"), dir.path()});
    ASSERT_EQ(info.exitCode, 0) << info.output.toStdString();
    EXPECT_TRUE(info.output.contains(QStringLiteral("services TV/Radio/Data: 3/2/1\n"))) << info.output.toStdString();
}

} // namespace
} // namespace kestrow
