/*
 * Exercises the SatcoDX exchange end to end: splitting raw data into fixed-column records,
 * rejecting or realigning bad ones, mapping position codes through a translation table, turning
 * records into entries matched against the set's services, scanning a directory to describe each
 * file, and exporting services back into records. Most cases start from baseRecord and overwrite
 * one field with withField, so a failing case differs from a known good record in one place.
 * Reading pairs a TestSet with a table and the entry vector a reader appends to. The corpus tests
 * skip themselves unless a corpus is present.
 */
#include "exchange/satcodxexport.h"
#include "exchange/satcodxfields.h"
#include "exchange/satcodxreader.h"
#include "exchange/satcodxrecordreader.h"
#include "exchange/satcodxscan.h"
#include "exchange/satcodxtranslationtable.h"

#include "core/reference.h"
#include "support/openedset.h"
#include "support/serviceids.h"
#include "support/testset.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <tuple>

using namespace kestrow;
using namespace kestrow::test;

namespace {

// A record as the export writes it (without its line end): ORF1 HD at 19.2°
// east, 11303 MHz horizontal, 22000 kS/s, FEC 7 (5/6), SID 28006.
QByteArray baseRecord()
{
    // Fields by 1-based column: tag 1-10, satellite name 11-28, type letter 29, broadcast system
    // 30-33, frequency 34-42, polarisation 43, name start 44-51, position code 52-55, symbol rate
    // 70-74, FEC 75, video, audio and PCR PIDs 76-87, SID 88-92, NID 93-97, TSID 98-102, language
    // 103-105 and name rest 116-127, 127 bytes in all.
    return QByteArray("SATCODX103") + "Astra 1 (19.2E)   " + "T" + "MPG2" + "011303000" + "1" + "ORF1 HD " + "0192"
        + "______" + "__" + "______" + "22000" + "7" + "0160" + "0161" + "0162" + "28006" + "00001" + "01007" + "DEU"
        + "_" + "__" + "___" + "____" + "Extra       ";
}

// The record with the text put at a column (from 1).
QByteArray withField(QByteArray record, int column, const QByteArray &text)
{
    // Overwrites text.size() bytes in place, so a field inside the record keeps the record's
    // length; withField(r, 29, "R") changes byte index 28.
    record.replace(column - 1, text.size(), text);
    return record;
}

// Each call of read builds a new reader, so its counts cover that one call only, while entries
// keep growing across calls; the long-read test builds its own reader to see counts summed over
// two reads.
struct Reading : TestSet
{
    SatcoDXTranslationTable table;
    std::vector<SatcoDXEntry> entries;

    SatcoDXCounts read(const QByteArray &data)
    {
        SatcoDXReader reader(context, table, set, entries);
        reader.readData(data);
        return reader.counts();
    }
};

// Records may end in LF or CR LF, or follow each other as 128-byte blocks with no line break;
// trailing NUL or space padding yields no record. In the overlong case the 427-byte line comes
// back as a 328-byte record, and the "short" tail still counts as a second record.
TEST(SatcoDXRecords, FileForms)
{
    const QByteArray record = baseRecord();
    QByteArray tenCrLf;
    for (int i = 0; i < 10; ++i)
        tenCrLf += record + (i < 9 ? "\r\n" : "");
    const struct
    {
        const char *name;
        QByteArray data;
        int records;
        // Length of the first record next returns: 127 when a line end follows the record, 128
        // when records are cut as fixed blocks.
        qsizetype firstSize;
    } cases[] = {
        {"LF, as exported", record + '\n' + record + '\n', 2, 127},
        {"CR LF, the last line without an end", tenCrLf, 10, 127},
        {"no line breaks: 128-byte records", record + ' ' + record + ' ' + record + ' ', 3, 128},
        {"a longer line is cut", record + QByteArray(300, 'x') + "\nshort", 2, 328},
        {"padding at the end", record + '\n' + record + "\n" + QByteArray(1, '\0') + QByteArray(900, ' '), 2, 127},
        {"padding of blocks", record + ' ' + record + QByteArray(129, '\0'), 2, 128},
        {"an empty file", QByteArray(), 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SatcoDXRecordReader::count(c.data), c.records);
        SatcoDXRecordReader reader(c.data);
        QByteArrayView first;
        if (c.records > 0) {
            ASSERT_TRUE(reader.next(first));
            EXPECT_EQ(first.size(), c.firstSize);
            EXPECT_TRUE(first.startsWith("SATCODX103"));
        }
    }
}

// A null reason means accepted: a language of underscores and a PID of underscores both pass. The
// checks run in a fixed order, type, broadcast system, position, frequency, polarisation, FEC,
// SID, NID, TSID, and the first failure is reported, so an empty record fails on its type and one
// cut to 70 bytes, which ends before column 75, fails on FEC.
TEST(SatcoDXRecords, RejectReasons)
{
    const QByteArray record = baseRecord();
    const struct
    {
        QByteArray record;
        const char *reason;
    } cases[] = {
        {record, nullptr},
        {withField(record, 103, "___"), nullptr},
        {withField(record, 76, "____"), nullptr},
        {withField(record, 29, "D"), "Channeltype not T or R"},
        {withField(record, 30, "MPE"), "Broadcastsystem not MPG"},
        {withField(record, 52, "01_2"), "Invalid Satpos"},
        {withField(record, 34, "_________"), "Invalid Frequency"},
        {withField(record, 34, "01130300x"), "Invalid Frequency"},
        {withField(record, 43, "_"), "Invalid Polarisation"},
        {withField(record, 75, "_"), "Invalid FEC"},
        {withField(record, 88, "2800_"), "Invalid SID"},
        {withField(record, 93, "-0001"), "Invalid NID"},
        {withField(record, 98, "_____"), "Invalid TSID"},
        // The first failure decides.
        {withField(withField(record, 34, "_________"), 98, "_____"), "Invalid Frequency"},
        {record.left(70), "Invalid FEC"},
        {QByteArray(), "Channeltype not T or R"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.record.toStdString());
        const std::optional<QString> reason = SatcoDXReader::rejectReason(c.record);
        if (c.reason)
            EXPECT_EQ(reason, QString::fromLatin1(c.reason));
        else
            EXPECT_FALSE(reason);
    }
}

// realigned removes the surplus bytes that push the type letter and "MPG2" right of columns 29 and
// 30, so one or three extra bytes both give back the base record; a 40-byte pushed record shrinks
// by three to the base record's first 37 bytes.
TEST(SatcoDXRecords, RealignsALongSatelliteName)
{
    const QByteArray record = baseRecord();
    // Three characters too many push the type to column 32 and "MPG2" to 33.
    const QByteArray pushed = record.left(28) + "xyz" + record.mid(28);
    EXPECT_EQ(SatcoDXReader::realigned(pushed), record);
    EXPECT_EQ(SatcoDXReader::realigned(record.left(28) + "x" + record.mid(28)), record);
    EXPECT_EQ(SatcoDXReader::realigned(record), record);
    // A short record moves as far as it reaches.
    EXPECT_EQ(SatcoDXReader::realigned(pushed.left(40)), record.left(37));
}

// When the position field reads 0000, takePositionFromName fills it from a degree value in the
// satellite name: east gives tenths (13.0° gives 0130, and 19,2° gives 0192 with the comma read as
// a point), west gives 3600 minus tenths (1°W gives 3590, 4.0°W gives 3560), and an O suffix
// counts as east. The degree sign may be one Latin-1 byte or its UTF-8 pair; without one ("30W")
// nothing changes, and a non-zero position is kept.
TEST(SatcoDXRecords, PositionFromTheSatelliteName)
{
    const struct
    {
        QByteArray name;
        QByteArray position;
        QByteArray code;
    } cases[] = {
        {"HOTBIRD 13.0\xB0"
         "E",
            "0000", "0130"},
        {"ASTRA 19,2\xB0"
         "E",
            "0000", "0192"},
        {"THOR 1\xB0W", "0000", "3590"},
        {"13\xB0"
         "E",
            "0000", "0130"},
        {"EUTELSAT 5\xB0O", "0000", "0050"},
        {"ASTRA 19.2\xC2\xB0"
         "E",
            "0000", "0192"},
        {"AMOS 4.0\xB0W", "0000", "3560"},
        {"HISPASAT 30W", "0000", "0000"},
        {"HOTBIRD 13.0\xB0"
         "E",
            "0192", "0192"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // The name is padded to 18 bytes so the record keeps its 127 bytes and the position stays
        // at column 52.
        QByteArray record = withField(withField(baseRecord(), 11, c.name.leftJustified(18, ' ')), 52, c.position);
        SatcoDXReader::takePositionFromName(record);
        EXPECT_EQ(record.mid(51, 4), c.code);
        EXPECT_EQ(record.size(), 127);
    }
}

// Only lines between /START and /End become entries, and a code listed twice keeps its first
// mapping (0192 stays 0192). Codes are looked up upper-case, so 00a1 is found as 00A1, and the
// text after the two codes is the satellite name. Unknown codes, including 0000 from the first
// line after the start mark, give an empty string.
TEST(SatcoDXTranslation, ReadsTheEntriesBetweenStartAndEnd)
{
    SatcoDXTranslationTable table;
    table.parse("0100 0100 Before the start\r\n/START\r\n0000 0000 heading\r\n0192 0192 Astra 19.2E\r\n"
                "0130 0131 Hotbird\r\n0192 0000 Second of a code\r\n00a1 0010 Letters\r\n/End\r\n0300 0300 After\r\n");
    EXPECT_EQ(table.realCode(QStringLiteral("0192")), QStringLiteral("0192"));
    EXPECT_EQ(table.satelliteName(QStringLiteral("0192")), QStringLiteral("Astra 19.2E"));
    EXPECT_EQ(table.realCode(QStringLiteral("0130")), QStringLiteral("0131"));
    EXPECT_EQ(table.satelliteName(QStringLiteral("00A1")), QStringLiteral("Letters"));
    for (const char *missing : {"0100", "0000", "0300", "9999"})
        EXPECT_TRUE(table.realCode(QString::fromLatin1(missing)).isEmpty()) << missing;

    // Loading a missing file leaves the table empty, dropping what parse put in before.
    table.load(QStringLiteral("/nonexistent/SatcoDX TransTable.txt"));
    EXPECT_TRUE(table.isEmpty());
}

TEST(SatcoDXTranslation, TheShippedTableKnowsTheCommonPositions)
{
    SatcoDXTranslationTable table;
    table.load(QStringLiteral(KESTROW_SOURCE_DIR "/resources/data/SatcoDX TransTable.txt"));
    for (const char *code : {"0192", "0130", "0282", "0420", "3300", "3592"})
        EXPECT_EQ(table.realCode(QString::fromLatin1(code)), QString::fromLatin1(code)) << code;
}

// The table maps 0192 to 0130, so positionCode and the namespace both use 0130 rather than the
// record's code. The two name parts are joined as they stand, "ORF1 HD " plus "Extra"; the symbol
// rate is multiplied by 1000, FEC digit 7 becomes code 5 and the language is lower-cased. With an
// empty set no service matches, so nameInSet stays empty.
TEST(SatcoDXReading, TurnsARecordIntoAnEntry)
{
    Reading reading;
    reading.table.parse("/start\nheading\n0192 0130 Hotbird\n/end\n");
    const SatcoDXCounts counts = reading.read(baseRecord() + '\n');
    EXPECT_EQ(counts, (SatcoDXCounts {0, 1, 1, 0, 0, 1, 1}));
    ASSERT_EQ(reading.entries.size(), 1u);
    const SatcoDXEntry &entry = reading.entries.front();
    EXPECT_EQ(entry.satelliteName, QStringLiteral("Astra 1 (19.2E)"));
    EXPECT_EQ(entry.positionCode, 130);
    EXPECT_EQ(entry.name, QStringLiteral("ORF1 HD Extra"));
    EXPECT_EQ(entry.typeLetter, 'T');
    EXPECT_EQ(entry.frequency, 11303000);
    EXPECT_EQ(entry.polarisation, 0);
    EXPECT_EQ(entry.symbolRate, 22000000);
    EXPECT_EQ(entry.fec, 5);
    EXPECT_EQ(entry.videoPid, 160);
    EXPECT_EQ(entry.audioPid, 161);
    EXPECT_EQ(entry.pcrPid, 162);
    EXPECT_EQ(entry.sid, 28006);
    EXPECT_EQ(entry.onid, 1);
    EXPECT_EQ(entry.tsid, 1007);
    EXPECT_EQ(entry.language, QStringLiteral("deu"));
    EXPECT_EQ(entry.dvbNamespace,
        CalcNamespace(QStringLiteral("s"), QStringLiteral("01007"), QStringLiteral("011303000"), QStringLiteral("0130"),
            QStringLiteral("00001"))
            .toInt());
    EXPECT_EQ(entry.sequence, 1);
    EXPECT_TRUE(entry.nameInSet.isEmpty());
}

// Five records: the D record is skipped and logged with its trimmed text, leaving four entries.
// sequence numbers entries rather than records, so the third record, the first after the skip,
// gets 2. The last record has "0_60" in its video PID.
TEST(SatcoDXReading, CountsAndLogsWhatItSkipsAndRepeats)
{
    Reading reading;
    const QByteArray record = baseRecord();
    const QByteArray radio = withField(record, 29, "R");
    const QByteArray data = record + '\n' + withField(record, 29, "D") + '\n' + record + '\n' + radio + '\n'
        + withField(record, 76, "0_60") + '\n';
    const SatcoDXCounts counts = reading.read(data);
    EXPECT_EQ(counts, (SatcoDXCounts {0, 5, 3, 1, 1, 2, 4}));
    EXPECT_EQ(reading.logLines().join(u'\n').toStdString(),
        (QStringLiteral("Info SatcoDX record skipped. Reason:Channeltype not T or R\nInfo - Satcodx entry: ")
            + QString::fromLatin1(withField(record, 29, "D")).trimmed())
            .toStdString());
    ASSERT_EQ(reading.entries.size(), 4u);
    EXPECT_EQ(reading.entries[1].sequence, 2);
    EXPECT_EQ(reading.entries[3].sequence, 4);
    // One "_" in a PID leaves all three out.
    EXPECT_FALSE(reading.entries[3].videoPid);
    EXPECT_FALSE(reading.entries[3].pcrPid);
}

// The set holds SIDs 28006 (named ORF 1) and 2 (no name) on the record's transponder, with a
// namespace computed from unpadded fields that still matches the entries'. A match with an empty
// name shows the placeholder text, while SID 3, absent from the set, is the one entry counted as
// added and gets no nameInSet.
TEST(SatcoDXReading, KnowsTheServicesOfTheSet)
{
    Reading reading;
    const QByteArray record = baseRecord();
    const QByteArray unnamed = withField(record, 88, "00002");
    const QByteArray fresh = withField(record, 88, "00003");
    for (const QByteArray &known : {record, unnamed}) {
        Service service;
        service.sid = known.mid(87, 5).toInt();
        service.tsid = 1007;
        service.onid = 1;
        service.type = 1;
        service.dvbNamespace = CalcNamespace(QStringLiteral("s"), QStringLiteral("1007"), QStringLiteral("11303000"),
            QStringLiteral("192"), QStringLiteral("1"))
                                   .toInt();
        service.id = reading.set.lastServiceId().next();
        service.setRawName(known == record ? QByteArrayView("ORF 1") : QByteArrayView());
        (void)reading.set.insertServices({service});
    }
    const SatcoDXCounts counts = reading.read(record + '\n' + unnamed + '\n' + fresh);
    EXPECT_EQ(counts.added, 1);
    ASSERT_EQ(reading.entries.size(), 3u);
    EXPECT_EQ(reading.entries[0].nameInSet, QStringLiteral("ORF 1"));
    EXPECT_EQ(reading.entries[1].nameInSet, QStringLiteral("* No name in DB *"));
    EXPECT_TRUE(reading.entries[2].nameInSet.isEmpty());
}

// The set's services are looked up some entries after they are read: every
// entry of a long read, with skipped records among them and over two reads
// by one reader, still gets its own service's name.
TEST(SatcoDXReading, KnowsTheServicesOfTheSetInLongReads)
{
    Reading reading;
    const QByteArray record = baseRecord();
    const qint32 dvbNamespace = CalcNamespace(QStringLiteral("s"), QStringLiteral("1007"), QStringLiteral("11303000"),
        QStringLiteral("192"), QStringLiteral("1"))
                                    .toInt();
    for (int sid = 3; sid <= 60; sid += 3) {
        Service service;
        service.sid = sid;
        service.tsid = 1007;
        service.onid = 1;
        service.type = 1;
        service.dvbNamespace = dvbNamespace;
        service.id = reading.set.lastServiceId().next();
        service.setRawName(QByteArray("Service ") + QByteArray::number(sid));
        (void)reading.set.insertServices({service});
    }
    // Writes one record per SID from "from" to "to" and a D record after every multiple of 7,
    // which the reader skips. From 1 to 40 the 13 multiples of 3 are in the set, so 40 − 13 = 27
    // are added; 41 to 45 add 41, 43 and 44 for a total of 30.
    const auto data = [&record](int from, int to) {
        QByteArray result;
        for (int sid = from; sid <= to; ++sid) {
            result += withField(record, 88, QByteArray::number(sid).rightJustified(5, '0')) + '\n';
            if (sid % 7 == 0)
                result += withField(record, 29, "D") + '\n';
        }
        return result;
    };
    SatcoDXReader reader(reading.context, reading.table, reading.set, reading.entries);
    reader.readData(data(1, 40));
    ASSERT_EQ(reading.entries.size(), 40u);
    EXPECT_EQ(reader.counts().added, 27);
    reader.readData(data(41, 45));
    EXPECT_EQ(reader.counts().added, 30);
    ASSERT_EQ(reading.entries.size(), 45u);
    for (const SatcoDXEntry &entry : reading.entries) {
        SCOPED_TRACE(entry.sid);
        EXPECT_EQ(entry.nameInSet, entry.sid % 3 == 0 ? QStringLiteral("Service %1").arg(entry.sid) : QString());
    }
}

// The name is the 8 bytes at column 44 followed directly by the 12 at column 116, trimmed; a NUL
// ends the part it sits in, so "AB" padded to 8 plus "C" keeps the six inner spaces. Bytes that
// are valid UTF-8 decode as UTF-8, even when a character spans the two parts; other bytes decode
// one by one, with 0xE9 giving é and 0x80 giving €.
TEST(SatcoDXReading, Names)
{
    const struct
    {
        QByteArray first;
        QByteArray rest;
        const char16_t *name;
    } cases[] = {
        {"ABCDEFG ", "X           ", u"ABCDEFG X"},
        {"Caf\xE9    ", "            ", u"Caf\u00E9"},
        {"\x80uro   ", "            ", u"\u20ACuro"},
        {"Caf\xC3\xA9   ", "            ", u"Caf\u00E9"},
        // A UTF-8 letter split between the parts.
        {"Gr\xC3\xBC\xC3\x9F"
         "e\xC3",
            "\xA9           ", u"Gr\u00FC\u00DFe\u00E9"},
        {"AB", QByteArray("C\0D", 3).leftJustified(12, ' '), u"AB      C"},
        {QByteArray("AB\0CDEFG", 8), "XY          ", u"ABXY"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.first.toStdString());
        Reading reading;
        (void)reading.read(withField(withField(baseRecord(), 44, c.first.leftJustified(8, ' ')), 116, c.rest));
        ASSERT_EQ(reading.entries.size(), 1u);
        EXPECT_EQ(reading.entries.front().name, QString::fromUtf16(c.name));
    }
}

// Each test writes files into a temporary directory; the table knows 0192 under its own code and
// maps 0130 to 0282.
class SatcoDXScanning : public testing::Test
{
protected:
    void SetUp() override { m_table.parse("/start\nheading\n0192 0192 Astra 19.2E\n0130 0282 Moved\n/end\n"); }

    QString write(const QString &name, const QByteArray &content)
    {
        writeFile(m_dir.filePath(name), content);
        return name;
    }

    // Rescans the whole directory on every call and returns the row for one file name, recording a
    // test failure and an empty row if none exists.
    [[nodiscard]] SatcoDXFileRow row(const QString &name) const
    {
        for (const SatcoDXFileRow &row : SatcoDXScan::scanDirectory(m_set.context, m_dir.path(), m_table)) {
            if (row.fileName == name)
                return row;
        }
        ADD_FAILURE() << "no row for " << name.toStdString();
        return {};
    }

    QTemporaryDir m_dir;
    SatcoDXTranslationTable m_table;
    TestSet m_set;
};

// Files are listed whatever their extension (v105 has none), but the subdirectory and the symbolic
// link are left out, giving 8 rows. Positions show in degrees with a comma; the real position
// appears only when the table maps a code elsewhere, as 0130 to 28,2. Mixed positions, a first
// line that is not a record, the tag SATCODX2AB, a line too short to hold column 52 and an
// unlisted code each get their own marker, and only the first four files are checked and readable.
TEST_F(SatcoDXScanning, DescribesEveryFile)
{
    const QByteArray record = baseRecord();
    const QByteArray moved = withField(record, 52, "0130");
    write(QStringLiteral("astra.sdx"), record + '\n' + record + '\n' + record + '\n');
    write(QStringLiteral("moved.SDX"), moved + "\r\n" + moved);
    write(QStringLiteral("v105"), withField(record, 1, "SATCODX105") + '\n');
    write(QStringLiteral("mixed.sdx"), record + '\n' + withField(record, 52, "0130") + '\n');
    write(QStringLiteral("json.sdx"), "{\"SATCODX103\": true}\n");
    write(QStringLiteral("old.sdx"), withField(record, 1, "SATCODX2AB") + '\n');
    write(QStringLiteral("short.sdx"), record.left(50) + '\n');
    write(QStringLiteral("unknown.sdx"), withField(record, 52, "0100") + '\n');
    QDir(m_dir.path()).mkdir(QStringLiteral("folder.sdx"));
    ASSERT_TRUE(QFile::link(m_dir.filePath(QStringLiteral("astra.sdx")), m_dir.filePath(QStringLiteral("link.sdx"))));

    std::map<std::string, int> rows;
    for (const SatcoDXFileRow &row : SatcoDXScan::scanDirectory(m_set.context, m_dir.path(), m_table))
        ++rows[row.fileName.toStdString()];
    EXPECT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows.count("folder.sdx") + rows.count("link.sdx"), 0u);

    const struct
    {
        const char *file;
        const char *satellite;
        const char *position;
        const char *real;
        int records;
        // Whether the row is ticked for reading; isReadable must agree with it.
        bool checked;
    } cases[] = {
        {"astra.sdx", "Astra 19.2E", "19,2", "", 3, true},
        {"moved.SDX", "Moved", "13,0", "28,2", 2, true},
        {"v105", "Astra 19.2E", "19,2", "", 1, true},
        {"mixed.sdx", "-- multiple satellites --", "-mult-", "-mult-", 2, true},
        {"json.sdx", "** Not a SatcoDX file", "----", "----", 0, false},
        {"old.sdx", "** Not a SatcoDX file", "----", "----", 1, false},
        {"short.sdx", "** empty or invalid file", "----", "----", 1, false},
        {"unknown.sdx", "** unknown satellite", "----", "----", 1, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const SatcoDXFileRow found = row(QString::fromLatin1(c.file));
        EXPECT_EQ(found.satelliteName, QString::fromLatin1(c.satellite));
        EXPECT_EQ(found.position, QString::fromLatin1(c.position));
        EXPECT_EQ(found.realPosition, QString::fromLatin1(c.real));
        EXPECT_EQ(found.records, c.records);
        EXPECT_EQ(found.checked, c.checked);
        EXPECT_EQ(found.isReadable(), c.checked);
    }
    EXPECT_TRUE(m_set.logContains(QStringLiteral("Invalid SatcoDX file read: no satpos on position 52 of first line")));
    EXPECT_TRUE(m_set.logContains(QStringLiteral("Invalid SatcoDX file read: unknown satellite position")));
}

// Ten 128-byte lines make 1280 bytes, shown with a dot as thousands separator; modified is the
// file's own modification time.
TEST_F(SatcoDXScanning, SizeAndDate)
{
    write(QStringLiteral("big.sdx"), (baseRecord() + '\n').repeated(10));
    const SatcoDXFileRow found = row(QStringLiteral("big.sdx"));
    EXPECT_EQ(found.size, QStringLiteral("1.280"));
    EXPECT_EQ(found.modified, QFileInfo(m_dir.filePath(QStringLiteral("big.sdx"))).lastModified());
}

// Of the three names, only the plain file inside the directory is read: the symbolic link to a
// file elsewhere and the ../ path out of the directory add neither a file nor a record.
TEST_F(SatcoDXScanning, ReadsOnlyFilesOfTheDirectory)
{
    write(QStringLiteral("astra.sdx"), baseRecord() + '\n');
    QTemporaryDir elsewhere;
    writeFile(elsewhere.filePath(QStringLiteral("outside.sdx")), baseRecord() + '\n');
    ASSERT_TRUE(
        QFile::link(elsewhere.filePath(QStringLiteral("outside.sdx")), m_dir.filePath(QStringLiteral("l.sdx"))));
    Reading reading;
    SatcoDXReader reader(reading.context, reading.table, reading.set, reading.entries);
    reader.readFiles(m_dir.path(),
        {QStringLiteral("astra.sdx"), QStringLiteral("l.sdx"),
            QStringLiteral("../") + QFileInfo(elsewhere.path()).fileName() + QStringLiteral("/outside.sdx")});
    EXPECT_EQ(reader.counts().files, 1);
    EXPECT_EQ(reader.counts().records, 1);
    EXPECT_TRUE(reading.logContains(QStringLiteral("Importing SatcoDX file: astra.sdx")));
}

// Turns a failed export into an empty array, which the field checks then compare against.
QByteArray exportedRecord(const Service &service, const char *satellite = "Astra")
{
    return SatcoDXExport::record(service, QString::fromLatin1(satellite)).value_or(QByteArray());
}

// The export of the reading test's service matches baseRecord except for an empty language, with
// the name split into "ORF1 HD " and "Extra", and ends with LF for 128 bytes.
TEST(SatcoDXExporting, Fields)
{
    Service service;
    service.sid = 28006;
    service.onid = 1;
    service.tsid = 1007;
    service.type = 1;
    service.frequency = 11303000;
    service.symbolRate = 22000000;
    service.position = 192;
    service.videoPid = 160;
    service.audioPid = 161;
    service.pcrPid = 162;
    service.setFec(5);
    service.setRawName("ORF1 HD Extra");
    const QByteArray line = exportedRecord(service, "Astra 1 (19.2E)");
    EXPECT_EQ(line, withField(withField(baseRecord(), 103, "___"), 116, "Extra       ") + '\n');
    EXPECT_EQ(line.size(), 128);

    // Each case changes one field and checks one column: west position -300 becomes 3600 − 300 =
    // 3300, missing PIDs become underscores, type 2 writes R, 1 and 4 write T and other types D,
    // polarisation 1 writes 0, and the name goes to Latin-1 with € replaced by ? before its first
    // 8 bytes are taken.
    const struct
    {
        const char *name;
        void (*change)(Service &);
        int column;
        QByteArray text;
    } cases[] = {
        {"west", [](Service &s) { s.position = -300; }, 52, "3300"},
        {"no PIDs", [](Service &s) { s.videoPid = s.audioPid = s.pcrPid = 0; }, 76, "____________"},
        {"symbol rate", [](Service &s) { s.symbolRate = 27500000; }, 70, "27500"},
        {"FEC 4", [](Service &s) { s.setFec(4); }, 75, "5"},
        {"FEC none", [](Service &s) { s.setFec(15); }, 75, "0"},
        {"radio", [](Service &s) { s.type = 2; }, 29, "R"},
        {"other type", [](Service &s) { s.type = 25; }, 29, "D"},
        {"type 4", [](Service &s) { s.type = 4; }, 29, "T"},
        {"polarisation 1", [](Service &s) { s.setPolarisation(1); }, 43, "0"},
        {"Latin-1 first", [](Service &s) { s.setRawName("Caf\xC3\xA9 \xE2\x82\xAC 123456789012345"); }, 44,
            "Caf\xE9 ? 1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Service changed = service;
        c.change(changed);
        const QByteArray record = exportedRecord(changed);
        EXPECT_EQ(record.mid(c.column - 1, c.text.size()), c.text);
        EXPECT_EQ(record.size(), 128);
    }
    // A satellite name longer than 18 bytes is cut to the field.
    EXPECT_EQ(exportedRecord(service, "A satellite name longer than its field").mid(10, 18), "A satellite name l");

    // A value too wide for its field makes record return nothing: SID 100000 needs six digits,
    // frequency 1000000000 ten, symbol rate 100000000 gives 100000 kS/s against five digits, and
    // TSID -1 is negative.
    for (auto change : {+[](Service &s) { s.sid = 100000; }, +[](Service &s) { s.tsid = -1; },
             +[](Service &s) { s.frequency = 1000000000; }, +[](Service &s) { s.symbolRate = 100000000; }}) {
        Service changed = service;
        change(changed);
        EXPECT_FALSE(SatcoDXExport::record(changed, QStringLiteral("Astra")));
    }
}

TEST(SatcoDXExporting, EveryFecGoesBothWaysThroughOneColumn)
{
    // The digit n stands for n/(n+1); the services file numbers the rates its own way.
    const std::pair<char, qint32> pairs[] = {
        {'0', 0}, {'1', 1}, {'2', 2}, {'3', 3}, {'4', 8}, {'5', 4}, {'6', 10}, {'7', 5}, {'8', 6}, {'9', 9}, {'A', 7}};
    // Each pair must hold in both directions, so fecColumn and fecOfColumn stay inverse over these
    // eleven values.
    for (const auto &[column, code] : pairs) {
        EXPECT_EQ(satcodx::fecColumn(code), column) << code;
        EXPECT_EQ(satcodx::fecOfColumn(column), code) << column;
    }
    // What the column cannot hold is written as automatic; what is no FEC is not read.
    for (const qint32 code : {-1, 11, 15, 100})
        EXPECT_EQ(satcodx::fecColumn(code), '0') << code;
    for (const char column : {'_', ' ', 'B', 'a', '\0'})
        EXPECT_EQ(satcodx::fecOfColumn(column), std::nullopt) << int(column);
    // Column B, which fecOfColumn refuses, makes the whole record rejected.
    EXPECT_EQ(SatcoDXReader::rejectReason(withField(baseRecord(), 75, "B")), QStringLiteral("Invalid FEC"));

    // 3/5 was read back as 7/8.
    Service service;
    service.sid = 1;
    service.type = 1;
    service.position = 192;
    service.frequency = 11303000;
    // Each code is written into a record and read back through the full reader, which must yield
    // the same code.
    for (const auto &[column, code] : pairs) {
        service.setFec(code);
        Reading reading;
        (void)reading.read(exportedRecord(service));
        ASSERT_EQ(reading.entries.size(), 1u);
        EXPECT_EQ(reading.entries.front().fec, code);
    }
}

// Positions are 300, 200 and 100; the middle service's six-digit SID keeps it out, counted once in
// errors and logged with its name, position and the three IDs. The rest are written sorted by
// position, so the first record holds 0100 and the one at offset 128 holds 0300.
TEST(SatcoDXExporting, SkipsAndReportsServicesThatDoNotFit)
{
    TestSet document;
    std::vector<Service> services(3);
    for (int i = 0; i < 3; ++i) {
        services[static_cast<size_t>(i)].id = ServiceId(i + 1);
        services[static_cast<size_t>(i)].sid = i + 1;
        services[static_cast<size_t>(i)].type = 1;
        services[static_cast<size_t>(i)].position = 300 - i * 100;
    }
    services[1].sid = 100000;
    services[1].onid = 2;
    services[1].tsid = 3;
    services[1].setRawName("Too big");
    (void)document.set.insertServices(services);
    int errors = 0;
    const QByteArray content = SatcoDXExport::content(document.context, document.set, errors);
    EXPECT_EQ(errors, 1);
    // Ordered on position.
    EXPECT_EQ(content.count('\n'), 2);
    EXPECT_EQ(content.mid(51, 4), "0100");
    EXPECT_EQ(content.mid(128 + 51, 4), "0300");
    EXPECT_EQ(document.logLines(),
        (QStringList {QStringLiteral("Error Error exporting service Too big of satellite at 200 to SatcoDX format, "
                                     "invalid SID, NID and/or TSID:"),
            QStringLiteral("Error --> 100000 2 3")}));

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Kestrow Export SatcoDX.txt"));
    ASSERT_TRUE(SatcoDXExport::exportTo(document.context, document.set, file));
    EXPECT_EQ(readFile(file), content);
    // exportTo reports the error count in an error message whose line breaks are CR characters.
    EXPECT_EQ(document.ui.texts(ScriptedUi::Kind::Error),
        QStringList {QStringLiteral("Export file saved to %1, but there were 1 errors.\rSee the log for more "
                                    "information.\r\rThe services with errors were skipped!")
                         .arg(file)});
    EXPECT_TRUE(document.logContains(QStringLiteral("Exporting services to ") + file));
}

// The information message after saving appears only when showResultMessages is on; the export
// itself succeeds either way, even for an empty set.
TEST(SatcoDXExporting, TellsTheSavedFileOnlyWhenResultMessagesAreWanted)
{
    for (const bool wanted : {true, false}) {
        TestSet document;
        document.context.changeOptions([wanted](ProgramOptions &options) { options.showResultMessages = wanted; });
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("export.sdx"));
        ASSERT_TRUE(SatcoDXExport::exportTo(document.context, document.set, file));
        EXPECT_EQ(document.ui.texts(ScriptedUi::Kind::Information),
            wanted ? QStringList {QStringLiteral("Export file saved to ") + file} : QStringList())
            << wanted;
    }
}

// The plain count of a file's records: the lines that begin with the format tag.
int lineCount(const QByteArray &data)
{
    int count = 0;
    for (const QByteArray &line : data.split('\n'))
        count += line.startsWith("SATCODX") ? 1 : 0;
    return count;
}

// With an empty translation table no single-satellite file is recognised, so each of the three
// corpus files shows as unknown or multiple. Reading each file into an empty set must skip
// nothing, add every record, decode every name without replacement characters and find frequencies
// above 10000000.
TEST(SatcoDXCorpus, EveryFileReadsWithItsRecords)
{
    const QString directory = corpusDir() + QStringLiteral("/sdx");
    if (!QFileInfo(directory).isDir())
        GTEST_SKIP() << "no corpus";
    TestSet scanning;
    SatcoDXTranslationTable table;
    const std::vector<SatcoDXFileRow> rows = SatcoDXScan::scanDirectory(scanning.context, directory, table);
    ASSERT_EQ(rows.size(), 3u);
    for (const SatcoDXFileRow &row : rows) {
        SCOPED_TRACE(row.fileName.toStdString());
        const QByteArray data = readFile(QDir(directory).filePath(row.fileName));
        EXPECT_EQ(row.records, lineCount(data));
        // Without a translation table no single satellite is known.
        EXPECT_TRUE(row.satelliteName == QStringLiteral("** unknown satellite")
            || row.satelliteName == QStringLiteral("-- multiple satellites --"))
            << row.satelliteName.toStdString();

        Reading reading;
        SatcoDXReader reader(reading.context, reading.table, reading.set, reading.entries);
        reader.readFiles(directory, {row.fileName});
        const SatcoDXCounts counts = reader.counts();
        EXPECT_EQ(counts.files, 1);
        EXPECT_EQ(counts.records, lineCount(data));
        EXPECT_EQ(counts.skipped, 0);
        EXPECT_EQ(counts.tv + counts.radio, counts.records);
        EXPECT_EQ(counts.added, counts.records);
        EXPECT_GT(counts.unique, counts.records / 2);
        for (const SatcoDXEntry &entry : reading.entries) {
            EXPECT_FALSE(entry.name.contains(QChar::ReplacementCharacter)) << entry.name.toStdString();
            EXPECT_GT(entry.frequency, 10000000);
        }
    }
}

// Counts each exportable TV or radio service by the fields a record keeps, exports the set, reads
// the content back and compares both multisets, so duplicates must survive in equal numbers.
TEST(SatcoDXCorpus, ExportsReadBackWithTheSameServices)
{
    const QStringList sets = corpusSets();
    if (sets.isEmpty())
        GTEST_SKIP() << "no corpus";
    for (const QString &directory : sets) {
        SCOPED_TRACE(directory.toStdString());
        OpenedSet document;
        // A set of bouquets without a services file has nothing to export.
        if (!document.open(directory) || document.set.services().isEmpty())
            continue;
        using Fields = std::tuple<qint32, qint32, qint32, qint32, qint32, qint32, char, QString, qint32>;
        std::map<Fields, int> expected;
        for (const Service &service : document.set.services()) {
            if (service.type != 1 && service.type != 2 && service.type != 4)
                continue;
            if (!SatcoDXExport::record(service, QString()))
                continue;
            // Written in Latin-1 and read as any file's bytes: Latin-1 text
            // that happens to be valid UTF-8 ("Ã©") comes back as UTF-8.
            const QString name = satcodx::decode(service.name().left(20).toLatin1()).trimmed();
            // Expected fields follow what a record can hold: the name cut to its 20 name bytes,
            // the symbol rate in thousands, a west position shifted by 3600, T for types 1 and 4
            // and R for 2, and an FEC outside 0 to 10 as 0, so reading back can match exactly.
            ++expected[Fields {service.sid, service.tsid, service.onid, service.frequency, service.symbolRate / 1000,
                service.position < 0 ? service.position + 3600 : service.position, service.type == 2 ? 'R' : 'T', name,
                service.fec() >= 0 && service.fec() <= 10 ? service.fec() : 0}];
        }
        int errors = 0;
        const QByteArray content = SatcoDXExport::content(document.context, document.set, errors);
        Reading reading;
        (void)reading.read(content);
        std::map<Fields, int> read;
        for (const SatcoDXEntry &entry : reading.entries)
            ++read[Fields {entry.sid, entry.tsid, entry.onid, entry.frequency, entry.symbolRate / 1000,
                entry.positionCode, entry.typeLetter, entry.name.trimmed(), entry.fec}];
        EXPECT_EQ(read.size(), expected.size());
        EXPECT_TRUE(read == expected);
        // Lists at most four mismatched field sets by SID and name, so a large difference does not
        // flood the output.
        int shown = 0;
        for (const auto &[fields, count] : expected) {
            if (read[fields] != count && ++shown < 5)
                ADD_FAILURE() << std::get<0>(fields) << " " << std::get<7>(fields).toStdString();
        }
    }
}

} // namespace
