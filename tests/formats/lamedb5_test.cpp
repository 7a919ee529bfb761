#include "formats/lamedb5file.h"
#include "formats/servicesfile.h"

#include "support/testset.h"

#include <QDateTime>
#include <QDir>

#include <gtest/gtest.h>

using namespace kestrow;
using namespace kestrow::test;

namespace {

QByteArray lamedb(const QByteArray &transponders, const QByteArray &services)
{
    return "eDVB services /4/\ntransponders\n" + transponders + "end\nservices\n" + services + "end\n";
}

// The records of a `lamedb5` without its comment lines.
QByteArray records(const QByteArray &lamedb5)
{
    QByteArray out;
    for (const QByteArray &line : lamedb5.split('\n')) {
        if (line.startsWith("t:") || line.startsWith("s:"))
            out += line + '\n';
    }
    return out;
}

struct TransponderCase
{
    const char *what;
    QByteArray lamedb;
    QByteArray lamedb5;
};

} // namespace

// Each form a receiver writes, both ways.
TEST(Lamedb5, TranspondersInBothForms)
{
    const TransponderCase cases[] = {
        {"DVB-S", "s 11778000:27500000:1:2:192:2:0", "s:11778000:27500000:1:2:192:2:0"},
        {"DVB-S2", "s 10728000:30000000:0:3:130:2:0:1:2:2:2", "s:10728000:30000000:0:3:130:2:0:1:2:2:2"},
        {"multistream", "s 12341000:31400000:1:4:90:2:0:1:2:0:2:35:0:1",
            "s:12341000:31400000:1:4:90:2:0:1:2:0:2,MIS/PLS:35:0:1"},
        {"T2-MI alone", "s 11402000:17500000:1:3:160:2:0:1:2:0:2:-1:0:1:0:4096",
            "s:11402000:17500000:1:3:160:2:0:1:2:0:2,T2MI:0:4096"},
        {"multistream and T2-MI", "s 11760000:16515000:0:4:390:2:0:1:2:0:2:1:242133:1:0:4096",
            "s:11760000:16515000:0:4:390:2:0:1:2:0:2,MIS/PLS:1:242133:1,T2MI:0:4096"},
        {"west", "s 12585000:35500000:0:2:-50:2:0:1:2:0:2", "s:12585000:35500000:0:2:-50:2:0:1:2:0:2"},
        {"terrestrial", "t 474000000:0:5:5:3:2:4:4:2:0:0:0", "t:474000000:0:5:5:3:2:4:4:2:0:0:0"},
        {"cable", "c 466000000:6900000:0:3:5:0:1", "c:466000000:6900000:0:3:5:0:1"},
    };
    for (const TransponderCase &c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray four = lamedb("00c00000:0437:0001\n\t" + c.lamedb + "\n/\n", {});
        const QByteArray five = "t:00c00000:0437:0001," + c.lamedb5 + "\n";
        EXPECT_EQ(records(Lamedb5File::fromServicesFile(four)), five);
        EXPECT_EQ(Lamedb5File::toServicesFile(five), four);
    }
}

TEST(Lamedb5, ServicesInBothForms)
{
    const QByteArray four = lamedb({},
        "0070:00300000:0004:0001:1:0:0\nRTL\np:,c:001a21,C:0e00\n"
        "6d66:00c00000:0437:0001:1:0\nSay \"Hi\", all\nf:0040,c:0000A0,p:ORF, \"1\"\n");
    const QByteArray five = Lamedb5File::fromServicesFile(four);
    // The package goes first and only when there is one; the source id is always there.
    EXPECT_EQ(records(five),
        "s:0070:00300000:0004:0001:1:0:0,\"RTL\",c:001a21,C:0e00\n"
        "s:6d66:00c00000:0437:0001:1:0:0,\"Say \"Hi\", all\",p:ORF, \"1\",f:0040,c:0000A0\n");
    EXPECT_TRUE(five.startsWith("eDVB services /5/\n"));
    EXPECT_TRUE(five.endsWith("# done. 0 channels and 2 services\n"));

    // Read back, the services carry the same values.
    TestSet a;
    TestSet b;
    ASSERT_EQ(ServicesFile::readData(a.set,
                  lamedb("00300000:0004:0001\n\ts 1:2:3:4:5:6:7\n/\n"
                         "00c00000:0437:0001\n\ts 1:2:3:4:5:6:7\n/\n",
                      four.sliced(four.indexOf("services\n") + 9).chopped(4)),
                  QStringLiteral("lamedb"), false),
        ReadResult {});
    const QByteArray withTransponders
        = "t:00300000:0004:0001,s:1:2:3:4:5:6:7\nt:00c00000:0437:0001,s:1:2:3:4:5:6:7\n" + records(five);
    ASSERT_EQ(
        ServicesFile::readData(b.set, Lamedb5File::toServicesFile(withTransponders), QStringLiteral("lamedb5"), false),
        ReadResult {});
    ASSERT_EQ(a.set.services().size(), 2);
    ASSERT_EQ(b.set.services().size(), 2);
    for (int row = 0; row < 2; ++row) {
        const Service &x = a.set.services().at(row);
        const Service &y = b.set.services().at(row);
        EXPECT_EQ(x.key(), y.key());
        EXPECT_EQ(x.servName(), y.servName());
        EXPECT_EQ(x.servPackage(), y.servPackage());
        EXPECT_EQ(x.servVPID, y.servVPID);
        EXPECT_EQ(x.servFlags, y.servFlags);
        EXPECT_EQ(x.servOtherCache(), y.servOtherCache());
    }
}

// A receiver's `lamedb5` holds what its `lamedb` holds.
TEST(Lamedb5, CorpusFilesMatchTheirServicesDatabase)
{
    int compared = 0;
    for (const QString &name : corpusSets()) {
        const QDir dir(QDir(corpusDir()).filePath(name));
        if (!dir.exists(QStringLiteral("lamedb5")))
            continue;
        SCOPED_TRACE(name.toStdString());
        TestSet four;
        TestSet five;
        ASSERT_EQ(ServicesFile::read(four.set, dir.filePath(QStringLiteral("lamedb")), false), ReadResult {});
        ASSERT_EQ(ServicesFile::readData(five.set,
                      Lamedb5File::toServicesFile(readFile(dir.filePath(QStringLiteral("lamedb5")))),
                      QStringLiteral("lamedb5"), false),
            ReadResult {});
        // The two files are written at different times: a few services were
        // renamed or moved in between, nearly all are alike.
        int same = 0;
        for (const Service &service : four.set.services()) {
            const int row = five.set.services().findKey(service.key());
            if (row < 0)
                continue;
            const Service &other = five.set.services().at(row);
            if (service.servName() == other.servName() && service.servPackage() == other.servPackage()
                && service.servFlags == other.servFlags && service.servExtra() == other.servExtra()
                && service.servVPID == other.servVPID)
                ++same;
        }
        EXPECT_GT(same, four.set.services().size() * 95 / 100);
        ++compared;
    }
    if (!corpusDir().isEmpty()) {
        EXPECT_GT(compared, 0);
    }
}
