/*
 * Checks how ServicesFile reads and writes lamedb service databases. The lamedb helper puts a
 * header, a transponder section, a services section and trailing text together. load runs readData
 * on a fresh TestSet with the version-4 option set first, and save writes with a fixed time so the
 * edit stamp, and with it the whole output, can be compared byte for byte. Tests cover keys,
 * provider lines and transponder lines; faults counted per block and the reader going on after
 * them; refused files; the written layout and order; values the editor does not show; and a round
 * trip over the corpus sets.
 */
#include "formats/servicesfile.h"

#include "core/numbers.h"
#include "formats/setdirectory.h"
#include "support/serviceids.h"
#include "support/testset.h"

#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrow;
using namespace kestrow::test;

namespace {

// Only a name the reader reports. Data is passed in memory, and the path shows up in log lines
// such as the one naming the transponder section.
const QString Path = QStringLiteral("/sets/a/lamedb");

// The trailing line after the final end is accepted, as every case built by this helper that
// expects no faults shows.
QByteArray lamedb(
    const QByteArray &transponders, const QByteArray &services, const QByteArray &header = "eDVB services /3/")
{
    return header + "\ntransponders\n" + transponders + "end\nservices\n" + services + "end\nHave a lot of bugs!\n";
}

// A satellite transponder at position 192 whose key matches the namespace, transport stream and
// network ids in Orf's key line.
const QByteArray Astra = "00c00000:0437:0001\n\ts 11778000:27500000:1:2:192:2:0\n/\n";
// A three-line service block: key, name, and provider line with a package, two cache entries and
// flags.
const QByteArray Orf = "6d66:00c00000:0437:0001:1:0\nORF1\np:ORF,c:0000a0,c:0100a1,f:40\n";

struct Loaded
{
    TestSet t;
    ReadResult result;
};

// The result and the set it filled are kept together on the heap and returned as one unit.
std::unique_ptr<Loaded> load(const QByteArray &data, bool acceptV4 = false)
{
    auto loaded = std::make_unique<Loaded>();
    // The option is set before reading, because the reader checks it when it finds a version 4
    // header.
    loaded->t.context.changeOptions([&](ProgramOptions &options) { options.acceptServicesVersion4 = acceptV4; });
    loaded->result = ServicesFile::readData(loaded->t.context, loaded->t.set, data, Path);
    return loaded;
}

QByteArray save(const FileSet &set, int *droppedTransponders = nullptr)
{
    // A fixed time makes the edit stamp line the same on every run.
    return ServicesFile::write(set, QDateTime(QDate(2008, 3, 5), QTime(14, 22, 1)), droppedTransponders);
}

} // namespace

TEST(ServicesFile, ReadsTranspondersServicesAndPositions)
{
    // The second transponder is terrestrial. Its service has number 7 and a seventh key field, so
    // there are two services with ids 1 and 2.
    const auto l = load(lamedb(Astra + "eeee0000:0001:0002\n\tt 474000000:0:5:5:3:2:4:4:2:0:0:0\n/\n",
        Orf + "0001:eeee0000:0001:0002:1:7\nTerra\np:\n"));
    ASSERT_EQ(l->result, ReadResult {});
    FileSet &set = l->t.set;
    EXPECT_EQ(set.info().version, 3);
    ASSERT_EQ(set.services().size(), 2);
    const Service &orf = set.services().at(0);
    // From the provider line, c:0000a0 gives video PID 0xa0, which is 160; c:0100a1 gives audio
    // PID 161; and the hex flags f:40 give 64.
    EXPECT_EQ(orf.sid, 0x6d66);
    EXPECT_EQ(orf.dvbNamespace, 0xc00000);
    EXPECT_EQ(orf.rawName(), "ORF1");
    EXPECT_EQ(orf.package(), "ORF");
    EXPECT_EQ(orf.videoPid, 160);
    EXPECT_EQ(orf.audioPid, 161);
    EXPECT_EQ(orf.flags, 64);
    EXPECT_EQ(orf.position, 192);
    // For the satellite line, the values after the position, 2 and 0, are kept as extra text.
    EXPECT_EQ(orf.transponderExtra(), ":2:0");
    EXPECT_EQ(orf.id, 1_id);
    EXPECT_EQ(set.serviceTypeText(orf.type), QStringLiteral("TV"));
    const Service &terra = set.services().at(1);
    // The namespace eeee0000 read as signed 32 bits is 4008574976 - 4294967296 = -286392320. It
    // maps to position 8888, which the set names Terrestrial.
    EXPECT_EQ(terra.dvbNamespace, -286392320);
    EXPECT_EQ(terra.position, 8888);
    EXPECT_EQ(terra.delivery, 't');
    EXPECT_EQ(terra.transponderExtra(), ":0:5:5:3:2:4:4:2:0:0:0");
    EXPECT_EQ(set.lastServiceId(), 2_id);
    // The highest number is 7, from the terrestrial service's key, because the first service's
    // number is 0.
    EXPECT_EQ(set.highestServiceNumber(), 7);
    ASSERT_TRUE(set.positions().contains(192));
    EXPECT_EQ(set.positions().at(set.positions().find(192)).text, QStringLiteral("19,2"));
    EXPECT_EQ(set.positions().at(set.positions().find(8888)).name, QStringLiteral("Terrestrial"));
}

// Each c: entry's first two hex digits select the field, and the rest is the value. Entries with
// an uppercase C:, an unknown index or a value that cannot be read go into otherCache in their
// order. A line without a p: tag is all package, and P: works as well. A comma ends the package
// only before a recognised entry, so "Sky, UK" and "X," stay whole. Hex values wrap to signed 32
// bits, so ffffffff gives -1, but nine digits do not fit. A leading minus is read, so 00-a0 gives
// -160.
TEST(ServicesFile, ProviderLines)
{
    struct Case
    {
        QByteArray line;
        QByteArray package;
        qint32 vpid;
        qint32 flags;
        QByteArray other;
    };
    const Case cases[] = {
        {"p:ORF,c:0000a0,c:0100a1,f:40", "ORF", 160, 64, ""},
        {"c:0000a0,c:0100a1,f:40,p:ORF", "ORF", 160, 64, ""},
        {"p:X,c:000100", "X", 256, 0, ""},
        {"p:X,f:4", "X", 0, 4, ""},
        {"Sky", "Sky", 0, 0, ""},
        {"P:Sky", "Sky", 0, 0, ""},
        {"p:", "", 0, 0, ""},
        {"p:BetaDigital,c:0003ff,c:0303ff,c:190071", "BetaDigital", 0x3ff, 0, "c:190071"},
        {"p:Sky, UK,c:000065,C:0963,c:05zz", "Sky, UK", 0x65, 0, "C:0963,c:05zz"},
        {"p:A,c:00zz,f:zz", "A", 0, 0, "c:00zz,f:zz"},
        {"p:ProSiebenSat.1,C:186d,C:186a", "ProSiebenSat.1", 0, 0, "C:186d,C:186a"},
        {"p:X,c:190071", "X", 0, 0, "c:190071"},
        // Values at and beyond 32 bits, signs, empty and unshown entries.
        {"p:X,c:00ffffffff,f:000000001", "X", -1, 1, ""},
        {"p:X,c:00100000000", "X", 0, 0, "c:00100000000"},
        {"p:X,f:-1,c:00-a0", "X", -160, -1, ""},
        {"p:X,c:00,f:,c:0a01,c:0501", "X", 0, 0, "c:00,f:,c:0a01,c:0501"},
        {"p:X,,c:0001,", "X,", 1, 0, ""},
        // Four places, but not four digits.
        {"p:X,c:00-0a0,c:01zz01,f:1234", "X", -160, 0x1234, "c:01zz01"},
    };
    for (const Case &c : cases) {
        // Each case is loaded on its own, so cases do not affect one another.
        const auto l = load(lamedb(Astra, "6d66:00c00000:0437:0001:1:0\nN\n" + c.line + "\n"));
        ASSERT_EQ(l->result, ReadResult {}) << c.line.constData();
        const Service &s = l->t.set.services().at(0);
        EXPECT_EQ(s.package(), c.package) << c.line.constData();
        EXPECT_EQ(s.videoPid, c.vpid) << c.line.constData();
        EXPECT_EQ(s.flags, c.flags) << c.line.constData();
        EXPECT_EQ(s.otherCache(), c.other) << c.line.constData();
    }
}

// sid, namespace, transport stream and network ids are hex; type and number are decimal. Fields
// after the number go to keyExtra with their leading colon, while blanks around fields are
// dropped. A value beyond 32 bits, an empty or non-numeric field, or an extra colon inside the key
// is one fault and drops the service. ffffffff reads as -1.
TEST(ServicesFile, KeyLinesOfEveryFormReadAlike)
{
    // Plain key lines are read in one pass, the others the careful way: both
    // must give the same values, and the same faults.
    struct Case
    {
        QByteArray key;
        int errors;
        qint32 sid;
        qint32 type;
        qint32 nr;
        QByteArray extra;
    };
    const Case cases[] = {
        {"6d66:00c00000:0437:0001:1:7", 0, 0x6d66, 1, 7, ""},
        {"6D66:00C00000:0437:0001:25:7:0:0", 0, 0x6d66, 25, 7, ":0:0"},
        {"6d66:00c00000:0437:0001:1:7:", 0, 0x6d66, 1, 7, ":"},
        {"6d66:00c00000:0437:0001:1:7:x \t", 0, 0x6d66, 1, 7, ":x"},
        {"6d66:00c00000:0437:0001:1:7  ", 0, 0x6d66, 1, 7, ""},
        {" 6d66:00c00000:0437:0001:1:7", 0, 0x6d66, 1, 7, ""},
        {"6d66:00c00000:0437:0001:1: 7", 0, 0x6d66, 1, 7, ""},
        {"0000006d66:00c00000:0437:0001:01:0007", 0, 0x6d66, 1, 7, ""},
        {"ffffffff:00c00000:0437:0001:1:2147483647", 0, -1, 1, 2147483647, ""},
        {"-1:00c00000:0437:0001:-2:-3", 0, -1, -2, -3, ""},
        {"100000000:00c00000:0437:0001:1:7", 1, 0, 0, 0, ""},
        {"6d66:00c00000:0437:0001:1:2147483648", 1, 0, 0, 0, ""},
        {"6d66:00c00000:0437:0001:1:", 1, 0, 0, 0, ""},
        {"6d66::00c00000:0437:0001:1:7", 1, 0, 0, 0, ""},
        {"6d66:00c00000:0437:0001:x:7", 1, 0, 0, 0, ""},
        // Four or eight places, but not all digits.
        {"-001:00c00000:0437:0001:1:7", 0, -1, 1, 7, ""},
        {"6d6x:00c00000:0437:0001:1:7", 1, 0, 0, 0, ""},
        {"6d66:00c0000g:0437:0001:1:7", 1, 0, 0, 0, ""},
    };
    for (const Case &c : cases) {
        const auto l = load(lamedb(Astra, c.key + "\nN\np:P\n"));
        EXPECT_EQ(l->result, ReadResult(c.errors)) << c.key.constData();
        // A faulty key line drops its whole block, so no service is added for it.
        ASSERT_EQ(l->t.set.services().size(), c.errors == 0 ? 1 : 0) << c.key.constData();
        if (c.errors > 0)
            continue;
        const Service &s = l->t.set.services().at(0);
        EXPECT_EQ(s.sid, c.sid) << c.key.constData();
        EXPECT_EQ(s.dvbNamespace, 0x00c00000) << c.key.constData();
        EXPECT_EQ(s.type, c.type) << c.key.constData();
        EXPECT_EQ(s.number, c.nr) << c.key.constData();
        EXPECT_EQ(s.keyExtra(), c.extra) << c.key.constData();
    }
}

TEST(ServicesFile, ProviderLineWithoutPackageIsLoggedAndKeepsItsEntries)
{
    // A provider line without a p: tag but with entries is still read for its entries. The package
    // stays empty, and the error goes to the log without counting as a fault.
    const auto l = load(lamedb(Astra, "6d66:00c00000:0437:0001:1:0\nN\nc:000100,f:01\n"));
    ASSERT_EQ(l->result, ReadResult {});
    const Service &s = l->t.set.services().at(0);
    EXPECT_TRUE(s.package().isEmpty());
    EXPECT_EQ(s.videoPid, 256);
    EXPECT_EQ(s.flags, 1);
    EXPECT_TRUE(l->t.logContains(QStringLiteral("Error reading service N with package line:")));
}

// Each of these files is refused as a whole, with the reason in result.unusable. A version 4
// header is refused when the option is off, and version 1 is refused even with it on. A damaged
// structure such as a missing final end, a final end found only inside a line, swapped sections or
// binary data gives the damaged-file text.
TEST(ServicesFile, RefusesUnusableFiles)
{
    struct Case
    {
        const char *name;
        QByteArray data;
        bool acceptV4;
        QString box;
    };
    const QString damaged = QStringLiteral("Invalid or damaged services file found");
    const QString old = QStringLiteral("either no services data or an old version");
    const Case cases[] = {
        {"empty", "", false, damaged},
        {"no services section", "eDVB services /3/\ntransponders\nend\n", false, damaged},
        {"missing final end", "eDVB services /3/\ntransponders\n" + Astra + "end\nservices\n" + Orf, false, damaged},
        {"final end only inside a line",
            "eDVB services /3/\ntransponders\n" + Astra + "end\nservices\n" + Orf + "endless\n\nend of it", false,
            damaged},
        {"sections out of order", "eDVB services /3/\nservices\nend\ntransponders\nend\n", false, damaged},
        {"binary", QByteArray("\x00\xff\x13transponders", 15), false, damaged},
        {"version 4 refused", lamedb(Astra, Orf, "eDVB services /4/"), false, old},
        {"version 1", lamedb(Astra, Orf, "eDVB services /1/"), true, old},
    };
    for (const Case &c : cases) {
        const auto l = load(c.data, c.acceptV4);
        ASSERT_FALSE(l->result.usable()) << c.name;
        EXPECT_TRUE(l->result.unusable->contains(c.box)) << c.name;
        // The reader only says why; the command that called it shows the box.
        EXPECT_EQ(l->t.ui.count(ScriptedUi::Kind::Error), 0) << c.name;
        EXPECT_EQ(l->t.set.services().size(), 0) << c.name;
    }
    // The final end may be the last line without its line end.
    EXPECT_EQ(
        load("eDVB services /3/\ntransponders\n" + Astra + "end\nservices\n" + Orf + "end")->result, ReadResult {});

    const auto refused = load(lamedb(Astra, Orf, "eDVB services /4/"));
    // The refusal log names the option that would accept version 4.
    EXPECT_TRUE(refused->t.logContains(QStringLiteral("Accept version 4 services files")));
}

// Each bad block is one fault, and reading goes on with the next block. A long key line is a
// fault, but a long name is not. CR LF line ends and a missing last line feed are accepted. The
// reader shows no error box for any of these.
TEST(ServicesFile, CountsFaultyBlocksAndGoesOn)
{
    struct Case
    {
        const char *name;
        QByteArray data;
        int errors;
        int services;
    };
    // 100 * 1024 = 102400 bytes, long enough to test a very long line as a key and as a name.
    const QByteArray big(100 * 1024, 'x');
    const Case cases[] = {
        {"9-digit hex key", lamedb(Astra + "1c00c00000:0437:0001\n\ts 1:2:3:4:5\n/\n", Orf), 1, 1},
        {"non-hex transponder key", lamedb(Astra + "zz:0437:0001\n\ts 1:2:3:4:5\n/\n", Orf), 1, 1},
        {"short data line", lamedb(Astra + "00c00001:0437:0001\n\ts 1:2:3\n/\n", Orf), 1, 1},
        {"service without transponder", lamedb(Astra, Orf + "0001:00c00000:9999:0001:1:0\nX\np:\n"), 1, 1},
        {"number not numeric", lamedb(Astra, Orf + "0001:00c00000:0437:0001:1:x\nX\np:\n"), 1, 1},
        {"key out of 32 bits", lamedb(Astra, Orf + "100000000:00c00000:0437:0001:1:0\nX\np:\n"), 1, 1},
        {"100 kB line", lamedb(Astra, Orf + big + "\nX\np:\n"), 1, 1},
        {"100 kB name", lamedb(Astra, Orf + "0002:00c00000:0437:0001:1:0\n" + big + "\np:\n"), 0, 2},
        {"empty line", lamedb(Astra, Orf + "\n"), 1, 1},
        {"CR LF", lamedb(Astra, Orf).replace("\n", "\r\n"), 0, 1},
        {"no final line end", lamedb(Astra, Orf).chopped(1), 0, 1},
    };
    for (const Case &c : cases) {
        const auto l = load(c.data);
        EXPECT_EQ(l->result, ReadResult(c.errors)) << c.name;
        EXPECT_EQ(l->t.set.services().size(), c.services) << c.name;
        EXPECT_TRUE(l->t.ui.texts(ScriptedUi::Kind::Error).isEmpty()) << c.name;
    }
}

// A dropped block is logged as one warning, followed by each of its lines numbered out of three,
// so the log shows exactly which text was skipped.
TEST(ServicesFile, FaultyBlocksAreLoggedWithTheirLines)
{
    const auto l = load(lamedb(Astra, Orf + "0001:00c00000:9999:0001:1:0\nLost\np:Gone\n"));
    const QStringList lines = l->t.logLines();
    const qsizetype at
        = lines.indexOf(QStringLiteral("Warning Service without corresponding transponder definition not loaded"));
    ASSERT_GE(at, 0);
    ASSERT_GE(lines.size(), at + 4);
    EXPECT_EQ(lines.at(at + 1), QStringLiteral("Warning -- line 1 of 3: 0001:00c00000:9999:0001:1:0"));
    EXPECT_EQ(lines.at(at + 2), QStringLiteral("Warning -- line 2 of 3: Lost"));
    EXPECT_EQ(lines.at(at + 3), QStringLiteral("Warning -- line 3 of 3: p:Gone"));

    const auto bad = load(lamedb(Astra + "zz:0437:0001\n\ts 1:2:3:4:5\n/\n", Orf));
    const QStringList badLines = bad->t.logLines();
    EXPECT_TRUE(badLines.contains(QStringLiteral(
        "Error Invalid line in settings found and skipped: missing or invalid not-hexadecimal parameter 1")));
    // Transponder faults are logged with the parameter position that failed and with the file path
    // plus the section name.
    EXPECT_TRUE(badLines.contains(QStringLiteral("Error ") + Path + QStringLiteral(" - Transponders")));
}

TEST(ServicesFile, BlocksOfWrongLengthEndAtTheEndOfTheFile)
{
    // Two-line and four-line blocks shift the reader; it must stop at the file's end.
    const QByteArray twoLines = "eDVB services /3/\ntransponders\n00c00000:0437:0001\n\ts 1:2:3:4:5\nend\nservices\n"
                                "6d66:00c00000:0437:0001:1:0\nORF1\nend\n";
    const auto a = load(twoLines);
    EXPECT_TRUE(a->result.usable());
    const QByteArray fourLines = lamedb(Astra, "6d66:00c00000:0437:0001:1:0\nORF1\np:ORF\nextra\n");
    const auto b = load(fourLines);
    EXPECT_GE(b->result.faults, 1);
}

TEST(ServicesFile, WritesTheFileBack)
{
    // The second transponder, 0438, has no service, so it is left out when writing.
    const auto l = load(lamedb(Astra + "00c00000:0438:0001\n\ts 11836000:27500000:0:3:192:2:0\n/\n",
        Orf + "6d67:00c00000:0437:0001:1:12\nORF2\np:ORF\n"));
    FileSet &set = l->t.set;
    Service added = set.services().at(0);
    added.sid = 0x10;
    // With its number reset, the added service is written with a number the writer chooses, and it
    // is placed after the existing services.
    added.number.reset();
    added.flags = 0x84; // bit 7 from the file stays
    added.isNew = true;
    added.id = set.lastServiceId().next();
    set.insertServices({added});
    const QByteArray out = save(set);
    // Keys are written in uppercase hex. Provider entries are written with flags first as four hex
    // digits, then cache entries, then the package. A service without flags or cache entries keeps
    // just p:.
    EXPECT_EQ(out,
        QByteArray("eDVB services /3/\n"
                   "transponders\n"
                   "00c00000:0437:0001\n\ts 11778000:27500000:1:2:192:2:0\n/\n"
                   "end\n"
                   "services\n"
                   "6D66:00C00000:0437:0001:1:0\nORF1\nf:0040,c:0000A0,c:0100A1,p:ORF\n"
                   "6D67:00C00000:0437:0001:1:12\nORF2\np:ORF\n"
                   "0010:00C00000:0437:0001:1:203\nORF1\nf:0084,c:0000A0,c:0100A1,p:ORF\n"
                   "end\n"
                   "Edited with Varnell's Kestrow 3 " KESTROW_VERSION " on 05Mar2008 14:22:01\n"));
    // The file leaves out the transponder without services; the document keeps it.
    EXPECT_EQ(set.transponders().size(), 2);
}

// Each transponder line is written once, from the values of the first
// service that uses it, however the services of transponders alternate.
TEST(ServicesFile, TransponderOfServicesApartIsWrittenOnceFromTheFirst)
{
    const QByteArray other = "00c00000:0438:0001\n\ts 11836000:27500000:0:3:192:2:0\n/\n";
    // The file lists 0438 first, but services use 0437, 0438, 0437 in turn, so the transponders
    // are written in order of the first service using each. The third service's new frequency is
    // ignored, because 0437's line comes from the first service that uses it.
    const auto l = load(lamedb(
        other + Astra, Orf + "6d67:00c00000:0438:0001:1:0\nORF2\np:ORF\n6d68:00c00000:0437:0001:1:0\nORF3\np:ORF\n"));
    ASSERT_EQ(l->result, ReadResult {});
    FileSet &set = l->t.set;
    ASSERT_TRUE(set.updateService(set.services().at(2).id, [](Service &s) { s.frequency = 12000000; }));
    const QByteArray out = save(set);
    EXPECT_TRUE(out.startsWith("eDVB services /3/\ntransponders\n" + Astra + other + "end\nservices\n")) << out.data();
}

TEST(ServicesFile, KeepsWhatTheEditorDoesNotShow)
{
    // The satellite line has four values beyond the usual seven, the first service has an empty
    // name, and its provider line holds an uppercase C: entry and an empty package.
    const QByteArray v4 = lamedb("00c00000:0437:0001\n\ts 11229000:22000000:1:2:192:2:0:1:2:2:2\n/\n"
                                 "eeee0000:014a:2028\n\tt 473999000:0:5:5:3:2:4:4:2:0:0:0\n/\n",
        "1207:00c00000:0437:0001:0:0:0\n\np:,c:050007,C:0d05\n"
        "0001:eeee0000:014a:2028:1:0:0\nT\np:T\n",
        "eDVB services /4/");
    const auto l = load(v4, true);
    ASSERT_EQ(l->result, ReadResult {});
    const QByteArray out = save(l->t.set);
    EXPECT_TRUE(out.startsWith("eDVB services /4/\n"));
    EXPECT_TRUE(out.contains("\ts 11229000:22000000:1:2:192:2:0:1:2:2:2\n"));
    EXPECT_TRUE(out.contains("\tt 473999000:0:5:5:3:2:4:4:2:0:0:0\n"));
    // The empty name line stays, and the empty package is written last as p:.
    EXPECT_TRUE(out.contains("1207:00C00000:0437:0001:0:0:0\n\nc:050007,C:0d05,p:\n"));
    EXPECT_TRUE(out.contains("0001:EEEE0000:014A:2028:1:0:0\nT\np:T\n"));
}

TEST(ServicesFile, VersionTwoCable)
{
    // In version 2, a cable line with four values is enough, and cable services get position 9999.
    const auto l = load(lamedb("ffff0000:0001:0002\n\tc 346000:6875000:0:3\n/\n",
        "0001:ffff0000:0001:0002:1:0\nK\np:K\n", "eDVB services /2/"));
    ASSERT_EQ(l->result, ReadResult {});
    FileSet &set = l->t.set;
    EXPECT_EQ(set.info().version, 2);
    EXPECT_EQ(set.delivery(), FileSet::Delivery::Cable);
    EXPECT_EQ(set.services().at(0).position, 9999);
    EXPECT_TRUE(save(set).contains("ffff0000:0001:0002\n\tc 346000:6875000:0:3\n/\n"));

    // Three values are too few and count as one fault.
    const auto shortLine = load(lamedb("ffff0000:0001:0002\n\tc 346000:6875000:0\n/\n", "", "eDVB services /2/"));
    EXPECT_EQ(shortLine->result, ReadResult(1));

    // Values after the FEC stay.
    const auto longer = load(lamedb("ffff0000:0001:0002\n\tc 346000:6875000:0:3:0:0:5\n/\n",
        "0001:ffff0000:0001:0002:1:0\nK\np:K\n", "eDVB services /2/"));
    EXPECT_TRUE(save(longer->t.set).contains("\tc 346000:6875000:0:3:0:0:5\n"));

    // A satellite transponder beside the cable ones keeps its own form.
    const auto mixed = load(lamedb("ffff0000:0001:0002\n\tc 346000:6875000:0:3\n/\n" + Astra,
        "0001:ffff0000:0001:0002:1:0\nK\np:K\n" + Orf, "eDVB services /2/"));
    ASSERT_EQ(mixed->result, ReadResult {});
    const QByteArray written = save(mixed->t.set);
    EXPECT_TRUE(written.contains("\tc 346000:6875000:0:3\n")) << written.toStdString();
    EXPECT_TRUE(written.contains("\ts 11778000:27500000:1:2:192:2:0\n")) << written.toStdString();

    // A cable transponder no service uses is not saved, so it does not make
    // a cable set either: the saved set opens as the first did.
    const auto unused
        = load(lamedb("ffff0000:0001:0002\n\tc 346000:6875000:0:3\n/\n" + Astra, Orf, "eDVB services /2/"));
    ASSERT_EQ(unused->result, ReadResult {});
    EXPECT_EQ(unused->t.set.delivery(), FileSet::Delivery::Satellite);
}

// Every real services database loads without errors, and what is written
// reads back to the same services; a second write is the same bytes.
TEST(ServicesFile, CorpusRoundTrip)
{
    // Each corpus directory is read from lamedb if present, or otherwise from services.
    // Directories with neither are skipped and not counted.
    const QStringList sets = corpusSets();
    if (sets.isEmpty())
        GTEST_SKIP() << "no corpus";
    int checked = 0;
    for (const QString &dir : sets) {
        const SetDirectory files(dir);
        const QString name
            = files.exists(QStringLiteral("lamedb")) ? QStringLiteral("lamedb") : QStringLiteral("services");
        if (!files.exists(name))
            continue;
        ++checked;
        SCOPED_TRACE(dir.toStdString());
        // Files are loaded with version 4 accepted, since corpus sets may use it.
        const auto first = load(readFile(files.path(name)), true);
        ASSERT_EQ(first->result, ReadResult {});
        int dropped = 0;
        const QByteArray written = save(first->t.set, &dropped);
        const auto second = load(written, true);
        ASSERT_EQ(second->result, ReadResult {});
        const FileSet &a = first->t.set;
        const FileSet &b = second->t.set;
        ASSERT_EQ(a.services().size(), b.services().size());
        for (int row = 0; row < a.services().size(); ++row) {
            const Service &x = a.services().at(row);
            const Service &y = b.services().at(row);
            // Rows are compared by position, so the writer must keep the services in the order it
            // read them.
            ASSERT_TRUE(x.key() == y.key()) << row;
            EXPECT_EQ(x.rawName(), y.rawName());
            EXPECT_EQ(x.package(), y.package());
            EXPECT_EQ(x.number, y.number);
            EXPECT_EQ(x.flags, y.flags);
            EXPECT_EQ(x.videoPid, y.videoPid);
            EXPECT_EQ(x.audioPid, y.audioPid);
            EXPECT_EQ(x.teletextPid, y.teletextPid);
            EXPECT_EQ(x.pcrPid, y.pcrPid);
            EXPECT_EQ(x.ac3Pid, y.ac3Pid);
            EXPECT_EQ(x.otherCache(), y.otherCache());
            EXPECT_EQ(x.keyExtra(), y.keyExtra());
            EXPECT_EQ(x.frequency, y.frequency);
            EXPECT_EQ(x.position, y.position);
            EXPECT_EQ(x.transponderExtra(), y.transponderExtra());
        }
        // Transponders in use survive; unused ones are left out of the file.
        EXPECT_EQ(a.transponders().size() - dropped, b.transponders().size());
        // Date lines are stripped because the stamp comes from the write time. Apart from that, a
        // second write must give the same bytes.
        EXPECT_EQ(withoutDateLines(save(second->t.set)), withoutDateLines(written));
    }
    // At least eight corpus service files must have been checked, so a corpus that has shrunk is
    // noticed.
    EXPECT_GE(checked, 8);
}

// What a receiver's set holds comes back from a save as it was read.
TEST(ServicesFile, NamesPackagesAndEntriesSurviveTheRoundTrip)
{
    // Names and packages keep their leading and trailing blanks. A provider line without a tag,
    // such as "Sky ", is the package, blank included.
    const QByteArray longName = "A name that is much longer than fifty characters, ending in blanks  ";
    const auto l = load(lamedb(Astra,
        "0001:00c00000:0437:0001:1:0\n" + longName
            + "\np: Package with blanks ,c:03p:Fake,f:40\n"
              "0002:00c00000:0437:0001:1:0\n Lead\nSky \n"));
    ASSERT_EQ(l->result, ReadResult {});
    const Service &first = l->t.set.services().at(0);
    EXPECT_EQ(first.rawName(), longName);
    EXPECT_EQ(first.package(), " Package with blanks ");
    // A tag inside an entry is the entry's text, never the package.
    EXPECT_EQ(first.otherCache(), "c:03p:Fake");
    EXPECT_EQ(l->t.set.services().at(1).rawName(), " Lead");
    EXPECT_EQ(l->t.set.services().at(1).package(), "Sky ");

    const QByteArray once = save(l->t.set);
    const auto again = load(once);
    ASSERT_EQ(again->result, ReadResult {});
    for (int row = 0; row < 2; ++row) {
        const Service &a = l->t.set.services().at(row);
        const Service &b = again->t.set.services().at(row);
        EXPECT_EQ(a.rawName(), b.rawName());
        EXPECT_EQ(a.package(), b.package());
        EXPECT_EQ(a.otherCache(), b.otherCache());
        EXPECT_EQ(a.flags, b.flags);
    }
    // Saving a set that was read back gives the same bytes as the first save.
    EXPECT_EQ(save(again->t.set), once);
}

// Every shown cache entry, the delays and values wider than four digits
// among them, is read into its field and written back in its place. Values
// services share are held once, and a change to one service leaves the
// others as they were.
TEST(ServicesFile, CacheEntriesAndSharedValuesComeBack)
{
    // These are seven entries with indexes 00 to 04, 07 and 08. Audio takes six hex digits and the
    // 07 delay takes eight.
    const QByteArray entries = "c:000100,c:011FFFF0,c:020102,c:030103,c:040104,c:0712345678,c:080028";
    const auto l = load(lamedb(Astra,
        "0001:00c00000:0437:0001:1:0\nA\n" + entries + ",p:ORF\n0002:00c00000:0437:0001:1:0\nB\n" + entries
            + ",p:ORF\n"));
    ASSERT_EQ(l->result, ReadResult {});
    FileSet &set = l->t.set;
    const Service &a = set.services().at(0);
    const Service &b = set.services().at(1);
    EXPECT_EQ(a.videoPid, 0x100);
    EXPECT_EQ(a.audioPid, 0x1FFFF0);
    EXPECT_EQ(a.ac3Pid, 0x104);
    EXPECT_EQ(a.ac3Delay(), 0x12345678);
    EXPECT_EQ(a.pcmDelay(), 0x28);
    // Polarisation 1 comes from the transponder line, not from the entries.
    EXPECT_EQ(a.polarisation(), 1);
    // Both services point to the same shared values because their entries and package match.
    EXPECT_EQ(&a.shared(), &b.shared());

    set.updateService(a.id, [](Service &s) {
        s.setPcmDelay(0);
        s.setPackage("ARD");
        s.setPolarisation(0);
    });
    // After the update, service B still reads its old delay, package and polarisation.
    EXPECT_EQ(b.pcmDelay(), 0x28);
    EXPECT_EQ(b.package(), "ORF");
    EXPECT_EQ(b.polarisation(), 1);
    const QByteArray out = save(set);
    // A's delay set to 0 is left out of the written entries, and its new package takes the old
    // one's place at the end.
    EXPECT_TRUE(out.contains("\nA\nc:000100,c:011FFFF0,c:020102,c:030103,c:040104,c:0712345678,p:ARD\n"));
    EXPECT_TRUE(out.contains("\nB\n" + entries + ",p:ORF\n"));
}

TEST(ServicesFile, DeliveryLetterOfOneCharacterOnly)
{
    // "sx" would be written back as "s" with the values shifted.
    const auto l = load(lamedb("00c00000:0437:0001\n\tsx 11778000:27500000:1:2:192:2:0\n/\n", Orf));
    // Two faults: the transponder block, and then Orf's block, whose transponder was skipped.
    EXPECT_EQ(l->result, ReadResult(2));
    EXPECT_EQ(l->t.set.transponders().size(), 0);
    EXPECT_TRUE(l->t.logContains(
        QStringLiteral("Invalid line in settings found and skipped: missing or invalid letter parameter 1")));
}

// Values apart by a blank instead of ":" are read as values; what the writer
// does not put itself is written back from where the line had it.
TEST(ServicesFile, TransponderValuesApartByBlanksReadBackAlike)
{
    // The frequency field 37800 522000 holds a blank.
    const auto l = load(lamedb(
        "ffff0000:0004:0085\n\tc 37800 522000:6900000:2:5:0:d\n/\n", "000e:ffff0000:0004:0085:1:0\nKabel\np:SKY\n"));
    ASSERT_EQ(l->result, ReadResult {});
    const QByteArray once = save(l->t.set);
    // The line is written back exactly as read.
    EXPECT_TRUE(once.contains("\tc 37800 522000:6900000:2:5:0:d\n")) << once.toStdString();
    const auto again = load(once);
    // After reading the written line again, the symbol rate and extra text are the same as before.
    EXPECT_EQ(again->t.set.transponders().at(0).symbolRate, l->t.set.transponders().at(0).symbolRate);
    EXPECT_EQ(again->t.set.transponders().at(0).extra, l->t.set.transponders().at(0).extra);
}

TEST(ServicesFile, CountsTheTranspondersNoServiceUses)
{
    // Only 0437 has a service, so 0438 should be dropped.
    const auto l = load(lamedb(Astra + "00c00000:0438:0001\n\ts 11800000:27500000:1:2:192:2:0\n/\n", Orf));
    ASSERT_EQ(l->result, ReadResult {});
    // dropped starts at -1, so the check shows that save set it.
    int dropped = -1;
    const QByteArray content = save(l->t.set, &dropped);
    EXPECT_EQ(dropped, 1);
    EXPECT_FALSE(content.contains("0438"));
    // Writing leaves the document as it was: a second write finds the same.
    EXPECT_EQ(l->t.set.transponders().size(), 2);
    // A second write gives the same bytes and sets dropped to 1 again.
    EXPECT_EQ(save(l->t.set, &dropped), content);
    EXPECT_EQ(dropped, 1);
}
