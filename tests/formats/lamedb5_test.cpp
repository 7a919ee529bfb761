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

// The records of a `lamedb5` without its comment lines: those of
// transponders, of services or both.
QByteArray records(const QByteArray &lamedb5, QByteArrayView tag = {})
{
    QByteArray out;
    for (const QByteArray &line : lamedb5.split('\n')) {
        if (tag.isEmpty() ? line.startsWith("t:") || line.startsWith("s:") : line.startsWith(tag))
            out += line + '\n';
    }
    return out;
}

// The `lamedb5` a save writes beside `lamedb`: the services file is read
// into a set, and both files are written from that.
QByteArray savedLamedb5(const QByteArray &lamedb)
{
    TestSet t;
    EXPECT_EQ(ServicesFile::readData(t.context, t.set, lamedb, QStringLiteral("lamedb")), ReadResult {});
    QByteArray five;
    (void)ServicesFile::write(t.set, QDateTime(QDate(2024, 3, 5), QTime(14, 22)), nullptr, &five);
    return five;
}

// A service on the transponder 00c00000:0437:0001, which it keeps saved.
const QByteArray OneService = "0001:00c00000:0437:0001:1:0:0\nN\np:\n";

struct TransponderCase
{
    const char *what;
    QByteArray lamedb;
    QByteArray lamedb5;
};

struct ServiceCase
{
    const char *what;
    QByteArray key;
    QByteArray name;
    QByteArray entries;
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
        const QByteArray transponder = "00c00000:0437:0001\n\t" + c.lamedb + "\n/\n";
        const QByteArray five = "t:00c00000:0437:0001," + c.lamedb5 + "\n";
        EXPECT_EQ(records(savedLamedb5(lamedb(transponder, OneService)), "t:"), five);
        EXPECT_EQ(Lamedb5File::toServicesFile(five), lamedb(transponder, {}));
    }
}

// Values `lamedb5` has no group for are left out; groups take what follows.
TEST(Lamedb5, SatelliteValuesPastThePilot)
{
    const TransponderCase cases[] = {
        {"multistream at its defaults", "s 1:2:3:4:5:6:7:8:9:10:11:-1:0:1", "s:1:2:3:4:5:6:7:8:9:10:11"},
        {"half a multistream group", "s 1:2:3:4:5:6:7:8:9:10:11:35:0", "s:1:2:3:4:5:6:7:8:9:10:11"},
        {"one value past the pilot", "s 1:2:3:4:5:6:7:8:9:10:11:35", "s:1:2:3:4:5:6:7:8:9:10:11"},
        {"a lone T2-MI value", "s 1:2:3:4:5:6:7:8:9:10:11:35:0:1:7", "s:1:2:3:4:5:6:7:8:9:10:11,MIS/PLS:35:0:1"},
        {"three T2-MI values", "s 1:2:3:4:5:6:7:8:9:10:11:-1:0:1:0:4096:9", "s:1:2:3:4:5:6:7:8:9:10:11,T2MI:0:4096:9"},
        {"a default-like multistream group", "s 1:2:3:4:5:6:7:8:9:10:11:-1:0:10",
            "s:1:2:3:4:5:6:7:8:9:10:11,MIS/PLS:-1:0:10"},
        {"cable with as many values", "c 1:2:3:4:5:6:7:8:9:10:11:35:0:1:0:4096",
            "c:1:2:3:4:5:6:7:8:9:10:11:35:0:1:0:4096"},
        {"blanks around the line", "s 1:2:3:4:5:6:7 \t", "s:1:2:3:4:5:6:7"},
    };
    for (const TransponderCase &c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray five = savedLamedb5(lamedb("00c00000:0437:0001\n\t" + c.lamedb + "\n/\n", OneService));
        EXPECT_EQ(records(five, "t:"), "t:00c00000:0437:0001," + c.lamedb5 + "\n");
        EXPECT_TRUE(five.endsWith("# done. 1 channels and 1 services\n"));
    }
    // A transponder no service uses is neither written nor counted.
    const QByteArray five = savedLamedb5(lamedb("00c00000:0437:0001\n\ts 1:2:3:4:5:6:7\n/\n", {}));
    EXPECT_EQ(records(five), "");
    EXPECT_TRUE(five.endsWith("# done. 0 channels and 0 services\n"));
}

TEST(Lamedb5, ServicesInBothForms)
{
    const QByteArray four
        = lamedb("00300000:0004:0001\n\ts 1:2:3:4:5:6:7\n/\n00c00000:0437:0001\n\ts 1:2:3:4:5:6:7\n/\n",
            "0070:00300000:0004:0001:1:0:0\nRTL\np:,c:001a21,C:0e00\n"
            "6d66:00c00000:0437:0001:1:0\nSay \"Hi\", all\nf:0040,c:0000A0,p:ORF, \"1\"\n");
    const QByteArray five = savedLamedb5(four);
    // The package goes first and only when there is one; the source id is always there.
    EXPECT_EQ(records(five, "s:"),
        "s:0070:00300000:0004:0001:1:0:0,\"RTL\",c:001A21,C:0e00\n"
        "s:6D66:00C00000:0437:0001:1:0:0,\"Say \"Hi\", all\",p:ORF, \"1\",f:0040,c:0000A0\n");
    EXPECT_TRUE(five.startsWith("eDVB services /5/\n"));
    EXPECT_TRUE(five.endsWith("# done. 2 channels and 2 services\n"));

    // Read back, the services carry the same values.
    TestSet a;
    TestSet b;
    ASSERT_EQ(ServicesFile::readData(a.context, a.set, four, QStringLiteral("lamedb")), ReadResult {});
    ASSERT_EQ(ServicesFile::readData(b.context, b.set, Lamedb5File::toServicesFile(five), QStringLiteral("lamedb5")),
        ReadResult {});
    ASSERT_EQ(a.set.services().size(), 2);
    ASSERT_EQ(b.set.services().size(), 2);
    for (int row = 0; row < 2; ++row) {
        const Service &x = a.set.services().at(row);
        const Service &y = b.set.services().at(row);
        EXPECT_EQ(x.key(), y.key());
        EXPECT_EQ(x.rawName(), y.rawName());
        EXPECT_EQ(x.package(), y.package());
        EXPECT_EQ(x.videoPid, y.videoPid);
        EXPECT_EQ(x.flags, y.flags);
        EXPECT_EQ(x.otherCache(), y.otherCache());
    }
}

// The first package goes first; the other entries keep their order, an
// entry beginning where "," is followed by a tag and ":". What the reader
// keeps as read (a package that was not last, entries it has no field for)
// goes as the `lamedb` beside it holds it, and a carriage return ending a
// name or a package as a reader of that file takes it.
TEST(Lamedb5, ServiceKeysAndEntries)
{
    const QByteArray key = "0070:00300000:0004:0001:1:0:0";
    const ServiceCase cases[] = {
        {"no entries", key, "N", "", "s:" + key + ",\"N\""},
        {"only an empty package", key, "N", "p:", "s:" + key + ",\"N\""},
        {"package alone", key, "N", "p:ORF", "s:" + key + ",\"N\",p:ORF"},
        {"package between entries", key, "N", "c:001a21,p:A,C:0e00", "s:" + key + ",\"N\",p:A,c:001A21,C:0e00"},
        {"two packages", key, "N", "c:01,p:A,p:B", "s:" + key + ",\"N\",p:A,c:01,p:B"},
        {"an empty package before another", key, "N", "p:,p:B", "s:" + key + ",\"N\",p:B"},
        {"entry after the package", key, "N", "f:01,p:Tom,c:Jerry", "s:" + key + ",\"N\",p:Tom,f:0001,c:Jerry"},
        {"list beginning with an entry's comma", key, "N", ",c:01,p:A", "s:" + key + ",\"N\",c:01,p:A"},
        {"list beginning with another comma", key, "N", ",x", "s:" + key + ",\"N\",p:,x"},
        {"comma at the end", key, "N", "p:A,", "s:" + key + ",\"N\",p:A,"},
        {"p inside an entry", key, "N", "cp:1,p:Y", "s:" + key + ",\"N\",p:cp:1,p:Y"},
        {"p ending the list", key, "N", "c:01,p", "s:" + key + ",\"N\",c:01,p"},
        {"unknown entry and an empty package", key, "N", "x,p:", "s:" + key + ",\"N\",p:x,p:"},
        {"entries without a field of their own", key, "N", "p:X,c:090010,C:0d05,c:070005,c:080003",
            "s:" + key + ",\"N\",p:X,c:070005,c:080003,c:090010,C:0d05"},
        {"a name and a package ending in a carriage return", key, "N\r\r", "p:ORF\r\r", "s:" + key + ",\"N\",p:ORF"},
        {"a quote and a comma in the name", key, "\"A\", p:B", "p:C", "s:" + key + ",\"\"A\", p:B\",p:C"},
        {"eight key values", "0001:00640000:03E8:0001:1:0:0:5", "N", "p:A",
            "s:0001:00640000:03E8:0001:1:0:0:5,\"N\",p:A"},
        {"six key values", "12345678:1:2:3:4:5", "N", "", "s:12345678:00000001:0002:0003:4:5:0,\"N\""},
    };
    for (const ServiceCase &c : cases) {
        SCOPED_TRACE(c.what);
        const QList<QByteArray> fields = c.key.split(':');
        const QByteArray transponder = fields[1] + ':' + fields[2] + ':' + fields[3] + "\n\ts 1:2:3:4:5:6:7\n/\n";
        const QByteArray five = savedLamedb5(lamedb(transponder, c.key + '\n' + c.name + '\n' + c.entries + '\n'));
        EXPECT_EQ(records(five, "s:"), c.lamedb5 + "\n");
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
        ASSERT_EQ(ServicesFile::read(four.context, four.set, dir.filePath(QStringLiteral("lamedb"))), ReadResult {});
        ASSERT_EQ(ServicesFile::readData(five.context, five.set,
                      Lamedb5File::toServicesFile(readFile(dir.filePath(QStringLiteral("lamedb5")))),
                      QStringLiteral("lamedb5")),
            ReadResult {});
        // The two files are written at different times: a few services were
        // renamed or moved in between, nearly all are alike.
        int same = 0;
        for (const Service &service : four.set.services()) {
            const int row = five.set.services().findKey(service.key());
            if (row < 0)
                continue;
            const Service &other = five.set.services().at(row);
            if (service.rawName() == other.rawName() && service.package() == other.package()
                && service.flags == other.flags && service.transponderExtra() == other.transponderExtra()
                && service.videoPid == other.videoPid)
                ++same;
        }
        EXPECT_GT(same, four.set.services().size() * 95 / 100);
        ++compared;
    }
    if (!corpusDir().isEmpty()) {
        EXPECT_GT(compared, 0);
    }
}
