/*
 * Tests the readers and writers of bouquet files against a temporary set directory. Each test
 * writes index and bouquet files with put and loads them with UserBouquets::read or
 * BouquetsFile::read into the FileSet of a TestSet. It then checks the bouquet tree, the entries,
 * the log lines and the returned fault count, and often writes the bouquets back to compare the
 * bytes. The Bouquets fixture makes the directory and the three sections before every test, and
 * tests call resetTree before a second read. Services are inserted with addService before reading,
 * since entries are matched against the set's services.
 */
#include "formats/bouquetsfile.h"
#include "formats/setdirectory.h"
#include "formats/userbouquets.h"

#include "core/text.h"
#include "support/serviceids.h"
#include "support/testset.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <memory>

using namespace kestrow;
using namespace kestrow::test;

namespace {

// Fixed moment passed to BouquetsFile::write, so the trailer line it appends is the same on every
// run and the whole output can be compared byte for byte.
const QDateTime When(QDate(2008, 3, 5), QTime(14, 22, 1));

// Builds an index in the quoted form: a #NAME line, then one line per file in the given order,
// each ending in a newline. An empty list gives only the #NAME line. The same file may be listed
// twice, which the duplicate tests rely on.
QByteArray v3Index(const QByteArray &name, const QList<QByteArray> &files)
{
    // The name goes in as given, so the #NAME line may end in a space or hold any bytes the caller
    // passes.
    QByteArray out = "#NAME " + name + "\n";
    for (const QByteArray &file : files)
        out += "#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"" + file + "\" ORDER BY bouquet\n";
    return out;
}

// A set directory with the three sections made, as the open command leaves them.
class Bouquets : public ::testing::Test
{
protected:
    // ASSERT_TRUE here stops the test before any file is written if the temporary directory could
    // not be made; every path the helpers build lives under its "set" subdirectory.
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        // The set lives one level below the temporary root, so rootDir can hold files outside the
        // set that an index points at with "../".
        QDir(m_root.path()).mkpath(QStringLiteral("set"));
        resetTree();
    }

    // Empties the tree and adds the provider section, then TV and radio, each given Provider as
    // the second argument. A test calls it before reading again, so bouquets from the earlier read
    // do not add to the children counted next.
    void resetTree()
    {
        set().clearBouquets();
        set().addSection(Section::Provider);
        set().addSection(Section::Tv, Section::Provider);
        set().addSection(Section::Radio, Section::Provider);
    }

    // The context carries the options the readers and writers consult; tests change them through
    // changeOptions between reads.
    [[nodiscard]] const Context &context() const { return m_t->context; }
    [[nodiscard]] FileSet &set() { return m_t->set; }
    [[nodiscard]] QString dir() const { return QDir(m_root.path()).filePath(QStringLiteral("set")); }
    [[nodiscard]] QString rootDir() const { return m_root.path(); }
    // Writes raw bytes into the set directory; the name may hold a subdirectory, as the
    // unsafe-name test does with "sub/inner.tv".
    void put(const QString &name, const QByteArray &content) { writeFile(QDir(dir()).filePath(name), content); }

    // Inserts one service so bouquet references can be matched to it. The arguments map to sid,
    // namespace, TSID, ONID and type, and the name is stored raw.
    void addService(qint32 sid, qint32 uniq, qint32 tsid, qint32 nid, qint32 type, const QByteArray &name)
    {
        Service service;
        service.sid = sid;
        service.dvbNamespace = uniq;
        service.tsid = tsid;
        service.onid = nid;
        service.type = type;
        service.setRawName(name);
        // Ids come from the last id of the set, so services get ids in insertion order; the first
        // added service is the 1_id the entry checks expect.
        service.id = set().lastServiceId().next();
        set().insertServices({service});
    }

    // Returns only the fault count of the TV read; the tree, entries and log are inspected through
    // the other helpers afterwards.
    [[nodiscard]] int readTv() { return UserBouquets::read(context(), set(), SetDirectory(dir()), Section::Tv).faults; }
    [[nodiscard]] int readRadio()
    {
        return UserBouquets::read(context(), set(), SetDirectory(dir()), Section::Radio).faults;
    }
    // An Enigma 1 set's file: an Enigma 2 set does not read it.
    [[nodiscard]] int readProviders()
    {
        set().setVersion(2);
        // Setting the version here means every provider test reads as version 2, whatever the test
        // set before.
        return BouquetsFile::read(context(), set(), SetDirectory(dir())).faults;
    }

    // Takes the section without a null check, relying on resetTree having added all three
    // sections.
    [[nodiscard]] const QList<BouquetNode> &children(Section section)
    {
        return set().tree().section(section)->children;
    }
    // Looks a bouquet up by section and number, and gives an empty vector when no bouquet has that
    // number. A test can therefore check with empty() that a number maps to nothing.
    [[nodiscard]] std::vector<BouquetEntry> entries(Section section, qint32 bouquetNumber)
    {
        const BouquetNode *node = set().bouquet(set().bouquetId(section, bouquetNumber));
        return node ? node->entries : std::vector<BouquetEntry>();
    }
    // Matches a whole log line exactly, so the expected strings below include the "Warning " or
    // "Error " prefix and every space.
    [[nodiscard]] bool logged(const QString &line) const { return m_t->logLines().contains(line); }
    // Substring match, used where only part of a message is fixed, such as the file name in a
    // duplicate warning.
    [[nodiscard]] bool loggedPart(const QString &text) const { return m_t->logContains(text); }
    [[nodiscard]] QStringList logLines() const { return m_t->logLines(); }

    // The temporary directory and all files put in it are removed when the fixture is destroyed at
    // the end of each test.
    QTemporaryDir m_root;
    // A fresh TestSet per test gives an empty set, log and message list; tests reach its ui member
    // directly to check messages.
    std::unique_ptr<TestSet> m_t = std::make_unique<TestSet>();
};

// Namespace c00000, TSID 3fb, NID 1: the services the cases below refer to.
constexpr qint32 Astra = 0xc00000;

TEST_F(Bouquets, VersionThreeEntryKindsAndWriteBack)
{
    // The raw name holds extra bytes around "ABC" that the expected entry name lacks; the name
    // checked below comes from the #DESCRIPTION line instead.
    addService(0x283d, Astra, 0x3fb, 1, 25,
        "\xC2\x86"
        "ABC\xC2\x87 HD");
    addService(0x1, Astra, 0x2, 3, 1, "One");
    put(QStringLiteral("bouquets.tv"), v3Index("User - bouquets (TV)", {"userbouquet.news.tv"}));
    put(QStringLiteral("userbouquet.news.tv"),
        "#NAME News\n"
        "#SERVICE 1:0:19:283d:3fb:1:c00000:0:0:0:\n"
        "#DESCRIPTION ABC HD\n"
        "#SERVICE 1:0:1:1:2:3:c00000:0:0:0:\n"
        "#SERVICE 1:0:1:99:2:3:c00000:0:0:0:\n"
        "#DESCRIPTION  Gone but named \n"
        "#SERVICE 1:0:1:98:2:3:c00000:0:0:0:\n"
        "#SERVICE 1:64:0:0:0:0:0:0:0:0:\n"
        "#SERVICE 1:64:1:0:0:0:0:0:0:0:\n"
        "#DESCRIPTION --- News ---\n"
        "#SERVICE 1:64:2:0:0:0:0:0:0:0::Inline text\n"
        "#END_DESCRIPTION\n");

    // Nothing is rejected: the entries without a service and the empty marker
    // stay, and so does the line after the last entry.
    EXPECT_EQ(readTv(), 0);
    // One user bouquet from the single line of the index.
    ASSERT_EQ(children(Section::Tv).size(), 1);
    const BouquetNode &node = children(Section::Tv).first();
    EXPECT_EQ(node.caption, QStringLiteral("News"));
    EXPECT_EQ(node.data.fileName, QStringLiteral("userbouquet.news.tv"));
    // The bouquet's number is its position in the index, counted from 0.
    EXPECT_EQ(node.data.number, 0);
    // The quoted form of the first index line is stored as prefix and suffix, so a later
    // writeIndex reproduces it around each file name.
    EXPECT_EQ(set().info().indexEntryPrefix, QByteArray("FROM BOUQUET \""));
    EXPECT_EQ(set().info().indexEntrySuffix, QByteArray("\" ORDER BY bouquet"));

    const std::vector<BouquetEntry> got = entries(Section::Tv, 0);
    // Seven #SERVICE lines give seven entries: the two references with no service and the marker
    // without text are kept, not dropped.
    ASSERT_EQ(got.size(), 7U);
    EXPECT_EQ(got[0].kind, EntryKind::RenamedService);
    EXPECT_EQ(got[0].serviceType, 25);
    EXPECT_EQ(got[0].name, QStringLiteral("ABC HD"));
    EXPECT_EQ(got[0].description(), QByteArray("ABC HD"));
    // The entry points at the first service added, hence 1_id.
    EXPECT_EQ(got[0].serviceId, 1_id);
    EXPECT_EQ(got[1].kind, EntryKind::Service);
    EXPECT_EQ(got[1].name, QStringLiteral("One"));
    EXPECT_TRUE(got[1].description().isEmpty());
    EXPECT_EQ(got[2].kind, EntryKind::MissingService);
    EXPECT_EQ(got[2].name, QStringLiteral("Gone but named"));
    // The name is trimmed on both sides, while the description keeps its trailing space and loses
    // only the leading one. The written line below therefore reads "#DESCRIPTION Gone but named "
    // with one space after the tag where the file had two.
    EXPECT_EQ(got[2].description(), QByteArray("Gone but named "));
    EXPECT_EQ(got[2].serviceId, 0_id);
    // Without a description it is shown by its reference.
    EXPECT_EQ(got[3].kind, EntryKind::MissingService);
    EXPECT_EQ(got[3].name, QStringLiteral("1:0:1:98:2:3:c00000:0:0:0:"));
    // A marker without text is a spacer.
    EXPECT_EQ(got[4].kind, EntryKind::Marker);
    EXPECT_TRUE(got[4].name.isEmpty());
    EXPECT_EQ(got[5].kind, EntryKind::Marker);
    EXPECT_EQ(got[5].name, QStringLiteral("--- News ---"));
    EXPECT_EQ(got[5].serviceType, 0);
    // The receiver's inline marker form keeps its text instead of being dropped as empty.
    EXPECT_EQ(got[6].kind, EntryKind::Marker);
    EXPECT_EQ(got[6].name, QStringLiteral("Inline text"));
    EXPECT_TRUE(got[6].description().isEmpty());
    // Two entries have no service: the 99 and 98 references.
    EXPECT_EQ(set().keptEntryCounts().withoutService, 2);

    // The missing service is logged as a warning with its bouquet file, then a second line with
    // the raw data.
    EXPECT_TRUE(
        logged(QStringLiteral("Warning TV Favourite (userbouquet.news.tv) without corresponding service not loaded")));
    EXPECT_TRUE(logged(QStringLiteral("Warning -- data: #SERVICE 1:0:1:98:2:3:c00000:0:0:0:")));

    int markers = 0;
    // Writing renumbers markers with the running counter. The three markers read as 0, 1 and 2 go
    // out as 1, 2 and 3, and the counter ends at 3. The #END_DESCRIPTION line after the inline
    // marker is written back as read.
    EXPECT_EQ(UserBouquets::writeBouquet(set(), node, markers),
        QByteArray("#NAME News\n"
                   "#SERVICE 1:0:19:283d:3fb:1:c00000:0:0:0:\n"
                   "#DESCRIPTION ABC HD\n"
                   "#SERVICE 1:0:1:1:2:3:c00000:0:0:0:\n"
                   "#SERVICE 1:0:1:99:2:3:c00000:0:0:0:\n"
                   "#DESCRIPTION Gone but named \n"
                   "#SERVICE 1:0:1:98:2:3:c00000:0:0:0:\n"
                   "#SERVICE 1:64:1:0:0:0:0:0:0:0:\n"
                   "#SERVICE 1:64:2:0:0:0:0:0:0:0:\n"
                   "#DESCRIPTION --- News ---\n"
                   "#SERVICE 1:64:3:0:0:0:0:0:0:0::Inline text\n"
                   "#END_DESCRIPTION\n"));
    EXPECT_EQ(markers, 3);
}

// Version 2 files use "#SERVICE:" with a colon, CRLF line ends, and index entries with a receiver
// path plus a #TYPE line and a bare path line.
TEST_F(Bouquets, VersionTwoLinesIndexAndTypes)
{
    set().setVersion(2);
    // Type 25 is written as "25" in the bouquet below; the next service has type 26 but is
    // referenced as "1a".
    addService(0x283d, Astra, 0x3fb, 1, 25, "ABC");
    addService(0x283e, Astra, 0x3fb, 1, 26, "Hex typed");
    put(QStringLiteral("userbouquets.tv.epl"),
        "#NAME User - bouquets (TV)\r\n"
        "#SERVICE: 4097:7:0:dbe00:0:0:0:0:0:0:/var/tuxbox/config/enigma/userbouquet.dbe00.tv\r\n"
        "#TYPE 16385\r\n"
        "/var/tuxbox/config/enigma/userbouquet.dbe00.tv\r\n"
        "#SERVICE: 4097:7:0:dbe01:0:0:0:0:0:0:/var/tuxbox/config/enigma/userbouquet.dbe01.radio\r\n");
    put(QStringLiteral("userbouquet.dbe00.tv"),
        "#NAME Canal (19.2\xC2\xB0)\r\n"
        "#SERVICE: 1:64:0:0:0:0:0:0:0:0:\r\n"
        "#DESCRIPTION: Sport\r\n"
        "#SERVICE: 1:0:25:283d:3fb:1:c00000:0:0:0:\r\n"
        "#SERVICE: 1:0:1a:283e:3fb:1:c00000:0:0:0:\r\n"
        "#SERVICE: 1:15:fffffffd:12:1:0:0:0:0:0:\r\n");
    // This file exists but is named in the TV index with a .radio name; the test expects only one
    // TV bouquet either way.
    put(QStringLiteral("userbouquet.dbe01.radio"), "#NAME Not TV\r\n");

    // The single fault comes from the reference to a bouquet in the dbe00 file, which is skipped
    // and logged.
    EXPECT_EQ(readTv(), 1);
    ASSERT_EQ(children(Section::Tv).size(), 1);
    // The caption keeps the UTF-8 bytes of the #NAME line as text.
    EXPECT_EQ(children(Section::Tv).first().caption, QStringLiteral("Canal (19.2°)"));
    const std::vector<BouquetEntry> got = entries(Section::Tv, 0);
    ASSERT_EQ(got.size(), 3U);
    EXPECT_EQ(got[0].kind, EntryKind::Marker);
    // Version 2 takes "25" as 25, but "1a" as 0x1a, which is 26.
    EXPECT_EQ(got[1].serviceType, 25);
    EXPECT_EQ(got[2].serviceType, 0x1a);
    EXPECT_EQ(got[2].name, QStringLiteral("Hex typed"));
    EXPECT_TRUE(
        logged(QStringLiteral("Warning Reference in TV User Bouquet (userbouquet.dbe00.tv) to bouquet skipped:")));
    EXPECT_TRUE(logged(QStringLiteral("Warning --data: #SERVICE: 1:15:fffffffd:12:1:0:0:0:0:0:")));

    int markers = 0;
    // Written back with CRLF. The marker is renumbered from 0 to 1, the skipped reference is gone,
    // and the "1a" type goes out as "26".
    EXPECT_EQ(UserBouquets::writeBouquet(set(), children(Section::Tv).first(), markers),
        QByteArray("#NAME Canal (19.2\xC2\xB0)\r\n"
                   "#SERVICE: 1:64:1:0:0:0:0:0:0:0:\r\n"
                   "#DESCRIPTION: Sport\r\n"
                   "#SERVICE: 1:0:25:283d:3fb:1:c00000:0:0:0:\r\n"
                   "#SERVICE: 1:0:26:283e:3fb:1:c00000:0:0:0:\r\n"));

    // With a receiver path set, each index entry is written as path plus file name on both the
    // #SERVICE line and the bare line. Only the one loaded bouquet is written; the .radio line
    // from the read does not come back.
    context().changeOptions(
        [&](ProgramOptions &options) { options.userBouquetsPath = QStringLiteral("/var/tuxbox/config/enigma"); });
    const QByteArray withPath = UserBouquets::writeIndex(set(), context().options(), Section::Tv);
    EXPECT_EQ(withPath,
        QByteArray("#NAME User - bouquets (TV)\r\n"
                   "#SERVICE: 4097:7:0:dbe00:0:0:0:0:0:0:/var/tuxbox/config/enigma/userbouquet.dbe00.tv\r\n"
                   "#TYPE 16385\r\n"
                   "/var/tuxbox/config/enigma/userbouquet.dbe00.tv\r\n"));

    // No receiver path: bare names, which the reader takes back as well.
    context().changeOptions([](ProgramOptions &options) { options.userBouquetsPath.clear(); });
    // An empty path gives bare file names on both lines.
    const QByteArray bare = UserBouquets::writeIndex(set(), context().options(), Section::Tv);
    EXPECT_EQ(bare,
        QByteArray("#NAME User - bouquets (TV)\r\n"
                   "#SERVICE: 4097:7:0:dbe00:0:0:0:0:0:0:userbouquet.dbe00.tv\r\n"
                   "#TYPE 16385\r\n"
                   "userbouquet.dbe00.tv\r\n"));
    // The bare index is written back and read again to show the reader takes it.
    put(QStringLiteral("userbouquets.tv.epl"), bare);
    resetTree();
    // Still one fault, because the bouquet file keeps its reference to a bouquet.
    EXPECT_EQ(readTv(), 1);
    ASSERT_EQ(children(Section::Tv).size(), 1);
    EXPECT_EQ(children(Section::Tv).first().data.fileName, QStringLiteral("userbouquet.dbe00.tv"));
}

// One rejected bouquet line with the set version to read it under and the log lines it must cause.
struct RejectedCase
{
    // 2 selects the colon form and the .epl index, 3 the quoted index.
    int version;
    // The single line placed after "#NAME A" in the radio bouquet file.
    const char *line;
    // Exact log line expected for the rejection.
    const char *message;
    // Second log line with the raw data; an empty string skips that check.
    const char *dataLine;
};

// gtest prints the parameter with this in failure output; only the line is shown, as it tells the
// cases apart.
void PrintTo(const RejectedCase &c, std::ostream *out)
{
    *out << c.line;
}

class RejectedEntries : public Bouquets, public ::testing::WithParamInterface<RejectedCase>
{
};

// Every case builds a radio index with one bouquet holding just the rejected line. The read must
// count one fault, keep no entry and log the message.
TEST_P(RejectedEntries, LogsAndCounts)
{
    // GetParam returns the current case from the Values list below.
    const RejectedCase &c = GetParam();
    set().setVersion(c.version);
    // Version 2 index entries carry a path ("/x/"); the reader keeps only the file name after it,
    // so userbouquet.a.radio is found in the set directory.
    put(c.version == 2 ? QStringLiteral("userbouquets.radio.epl") : QStringLiteral("bouquets.radio"),
        c.version == 2 ? QByteArray("#SERVICE: 4097:7:0:a:0:0:0:0:0:0:/x/userbouquet.a.radio\n")
                       : v3Index("User - bouquets (Radio)", {"userbouquet.a.radio"}));
    put(QStringLiteral("userbouquet.a.radio"), QByteArray("#NAME A\n") + c.line + "\n");
    EXPECT_EQ(readRadio(), 1);
    EXPECT_TRUE(entries(Section::Radio, 0).empty());
    // On failure the whole log is printed to show which line came instead.
    EXPECT_TRUE(logged(QString::fromUtf8(c.message))) << logLines().join(u'\n').toStdString();
    // A non-empty dataLine adds a check for the raw-data warning that follows the message.
    if (*c.dataLine) {
        EXPECT_TRUE(logged(QStringLiteral("Warning ") + QString::fromUtf8(c.dataLine)));
    }
}

// Four cases: a bouquet reference under version 2 and under version 3, a non-hex field, and a line
// too short to parse. The last two log an error with no data line.
INSTANTIATE_TEST_SUITE_P(Bouquets, RejectedEntries,
    ::testing::Values(RejectedCase {2, "#SERVICE: 1:15:fffffffd:12:1:0:0:0:0:0:",
                          "Warning Reference in Radio User Bouquet (userbouquet.a.radio) to bouquet skipped:",
                          "--data: #SERVICE: 1:15:fffffffd:12:1:0:0:0:0:0:"},
        RejectedCase {3, "#SERVICE 1:15:fffffffd:12:1:0:0:0:0:0:",
            "Warning Unsupported reference in Radio User Bouquet (userbouquet.a.radio) skipped:",
            "--data: #SERVICE 1:15:fffffffd:12:1:0:0:0:0:0:"},
        RejectedCase {3, "#SERVICE 1:0:2:zz:1:1:c00000:0:0:0:",
            "Error Invalid line in settings found and skipped: missing or invalid not-hexadecimal parameter 5", ""},
        RejectedCase {
            2, "#SERVICE: 1:0", "Error Invalid line in settings found and skipped: not enough parameters:", ""}));

// A service twice in one bouquet is what the user has: it stays, and only
// the log says so when duplicates are not allowed.
TEST_F(Bouquets, DuplicatesInABouquetAreKept)
{
    // One service, referenced twice in bouquet A and once in bouquet B.
    addService(0x10, Astra, 0x3fb, 1, 1, "Das Erste");
    put(QStringLiteral("bouquets.tv"), v3Index("x", {"userbouquet.a.tv", "userbouquet.b.tv"}));
    put(QStringLiteral("userbouquet.a.tv"),
        "#NAME A\n#SERVICE 1:0:1:10:3fb:1:c00000:0:0:0:\n#SERVICE 1:0:1:10:3fb:1:c00000:0:0:0:\n");
    put(QStringLiteral("userbouquet.b.tv"), "#NAME B\n#SERVICE 1:0:1:10:3fb:1:c00000:0:0:0:\n");

    EXPECT_EQ(readTv(), 0);
    // Both references in A stay, and B's single reference is not a duplicate, since duplicates are
    // counted within one bouquet.
    EXPECT_EQ(entries(Section::Tv, 0).size(), 2U);
    EXPECT_EQ(entries(Section::Tv, 1).size(), 1U);
    EXPECT_TRUE(
        logged(QStringLiteral("Warning Duplicate TV favourite (userbouquet.a.tv) kept as the bouquet file has it")));
    // The data line names the service and the bouquet, with two spaces before "bouquet:" as the
    // message is built.
    EXPECT_TRUE(logged(
        QStringLiteral("Warning -- data: #SERVICE 1:0:1:10:3fb:1:c00000:0:0:0: (service: Das Erste,  bouquet: A)")));

    resetTree();
    // Counts the duplicate warnings so far, so the second read can be shown to add none.
    const qsizetype said = logLines().filter(QStringLiteral("Duplicate")).size();
    // With duplicates allowed, the same files give the same two entries and no new warning.
    context().changeOptions([&](ProgramOptions &options) { options.allowDuplicates = true; });
    EXPECT_EQ(readTv(), 0);
    EXPECT_EQ(entries(Section::Tv, 0).size(), 2U);
    EXPECT_EQ(logLines().filter(QStringLiteral("Duplicate")).size(), said);
}

TEST_F(Bouquets, MarkersNumberedAcrossTvThenRadio)
{
    // Two TV bouquets holding one and two markers and a radio bouquet holding one, all with the
    // same marker line numbered 7.
    put(QStringLiteral("bouquets.tv"), v3Index("x", {"userbouquet.a.tv", "userbouquet.b.tv"}));
    put(QStringLiteral("bouquets.radio"), v3Index("x", {"userbouquet.c.radio"}));
    const QByteArray marker = "#SERVICE 1:64:7:0:0:0:0:0:0:0:\n#DESCRIPTION M\n";
    put(QStringLiteral("userbouquet.a.tv"), "#NAME A\n" + marker);
    put(QStringLiteral("userbouquet.b.tv"), "#NAME B\n" + marker + marker);
    put(QStringLiteral("userbouquet.c.radio"), "#NAME C\n" + marker);
    ASSERT_EQ(readTv(), 0);
    ASSERT_EQ(readRadio(), 0);

    int counter = 0;
    // writeBouquets gives one byte array per TV bouquet in tree order and advances the counter it
    // is given.
    const QList<QByteArray> tv = UserBouquets::writeBouquets(set(), Section::Tv, counter);
    ASSERT_EQ(tv.size(), 2);
    // Markers are renumbered by the shared counter whatever number they had: 1 in A, 2 and 3 in B.
    EXPECT_TRUE(tv[0].contains("1:64:1:0:"));
    EXPECT_TRUE(tv[1].contains("1:64:2:0:"));
    EXPECT_TRUE(tv[1].contains("1:64:3:0:"));
    // Passing the same counter on to radio continues at 4, so numbers do not repeat between the
    // two sections.
    const QByteArray radio = UserBouquets::writeBouquet(set(), children(Section::Radio).first(), counter);
    EXPECT_TRUE(radio.contains("#SERVICE 1:64:4:0:0:0:0:0:0:0:\n#DESCRIPTION M\n"));
    EXPECT_EQ(counter, 4);

    // Numbers go in upper-case hexadecimal.
    counter = 9;
    EXPECT_TRUE(UserBouquets::writeBouquet(set(), children(Section::Radio).first(), counter).contains("1:64:A:0:"));
}

TEST_F(Bouquets, IndexEntryFormWrittenBackAsRead)
{
    // The index names three files, and the middle one is never written.
    put(QStringLiteral("bouquets.tv"),
        v3Index("Bouquets (TV)", {"userbouquet.a.tv", "userbouquet.gone.tv", "userbouquet.b.tv"}));
    put(QStringLiteral("userbouquet.a.tv"), "#NAME A\n");
    put(QStringLiteral("userbouquet.b.tv"), "#NAME B\n");
    EXPECT_EQ(readTv(), 0);
    // Only the two files that exist become bouquets.
    ASSERT_EQ(children(Section::Tv).size(), 2);
    // A bouquet keeps its place in the index as number, even after a missing one.
    EXPECT_EQ(children(Section::Tv)[1].data.number, 2);
    // The missing file is the only thing logged, and as a warning, so readTv reports no fault.
    EXPECT_EQ(logLines(),
        QStringList {QStringLiteral(
            "Warning Bouquet file userbouquet.gone.tv named in bouquets.tv cannot be read: it does not exist")});
    // Every line stays, the one naming the missing file too.
    EXPECT_EQ(UserBouquets::writeIndex(set(), context().options(), Section::Tv),
        QByteArray("#NAME Bouquets (TV)\n"
                   "#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.a.tv\" ORDER BY bouquet\n"
                   "#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.gone.tv\" ORDER BY bouquet\n"
                   "#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.b.tv\" ORDER BY bouquet\n"));

    // The radio index has no file: the section gets its default bouquet.
    EXPECT_EQ(readRadio(), 0);
    ASSERT_EQ(children(Section::Radio).size(), 1);
    EXPECT_EQ(children(Section::Radio).first().caption, QStringLiteral("Favorites"));
    EXPECT_EQ(children(Section::Radio).first().data.fileName, QStringLiteral("userbouquet.ace00.radio"));
    EXPECT_EQ(children(Section::Radio).first().data.number, 0);
    // The default index is written in the colon form with CRLF, although the TV index of this set
    // used the other form.
    EXPECT_EQ(UserBouquets::writeIndex(set(), context().options(), Section::Radio),
        QByteArray("#NAME User - bouquets (Radio)\r\n"
                   "#SERVICE: 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.ace00.radio\" ORDER BY bouquet\r\n"));
}

TEST_F(Bouquets, BareIndexEntriesWrittenBackBare)
{
    // An index in the bare colon form with no quotes, followed by a marker and its description.
    put(QStringLiteral("bouquets.tv"),
        "#NAME Bouquets (TV)\n#SERVICE: 1:7:1:0:0:0:0:0:0:0:userbouquet.a.tv\n"
        "#SERVICE 1:64:1:0:0:0:0:0:0:0:\n#DESCRIPTION -- x --\n");
    put(QStringLiteral("userbouquet.a.tv"), "#NAME A\n");
    EXPECT_EQ(readTv(), 0);
    // No quoted line was read, so no prefix is stored and the bare form is kept.
    EXPECT_TRUE(set().info().indexEntryPrefix.isEmpty());
    EXPECT_EQ(UserBouquets::writeIndex(set(), context().options(), Section::Tv),
        QByteArray("#NAME Bouquets (TV)\n#SERVICE: 1:7:1:0:0:0:0:0:0:0:userbouquet.a.tv\n"
                   "#SERVICE 1:64:1:0:0:0:0:0:0:0:\n#DESCRIPTION -- x --\n"));
    // A bouquet made in the program gets the bare form too.
    set().addBouquet(Section::Tv, BouquetNode {QStringLiteral("New"), {QStringLiteral("userbouquet.b.tv"), 1, false}});
    // The new line goes before the trailing marker and description, not after them, and uses the
    // bare form the index was read in.
    EXPECT_TRUE(UserBouquets::writeIndex(set(), context().options(), Section::Tv)
                    .endsWith("#SERVICE: 1:7:1:0:0:0:0:0:0:0:userbouquet.b.tv\n"
                              "#SERVICE 1:64:1:0:0:0:0:0:0:0:\n#DESCRIPTION -- x --\n"));
}

TEST_F(Bouquets, AlternativesRoundTripAndRename)
{
    // Service 283d has type 25, referenced in the alternatives file in hex as "19".
    addService(0x283d, Astra, 0x3fb, 1, 25, "ABC HD");
    put(QStringLiteral("bouquets.tv"), v3Index("x", {"userbouquet.a.tv"}));
    // Three alternative references: one to a readable file, one to a missing file and one to a
    // file with a bad line.
    put(QStringLiteral("userbouquet.a.tv"),
        "#NAME A\n"
        "#SERVICE 1:134:1:0:0:0:0:0:0:0:FROM BOUQUET \"alternatives.abc.tv\" ORDER BY bouquet\n"
        "#SERVICE 1:134:1:0:0:0:0:0:0:0:FROM BOUQUET \"alternatives.missing.tv\" ORDER BY bouquet\n"
        "#SERVICE 1:134:1:0:0:0:0:0:0:0:FROM BOUQUET \"alternatives.bad.tv\" ORDER BY bouquet\n");
    put(QStringLiteral("alternatives.abc.tv"),
        "#NAME ABC\r\n#SERVICE 1:0:19:283d:3fb:1:c00000:0:0:0:\r\n#SERVICE 1:0:19:1:3fb:1:c00000:0:0:0:\r\n");
    // The bad file's first reference has a non-hex SID, which is what fails.
    put(QStringLiteral("alternatives.bad.tv"), "#NAME Bad\n#SERVICE 1:0:19:xyz:3fb:1:c00000:0:0:0:\n");

    // The entry whose file is missing is kept as read, without a service; the
    // bad one fails its check.
    EXPECT_EQ(readTv(), 1);
    const std::vector<BouquetEntry> got = entries(Section::Tv, 0);
    ASSERT_EQ(got.size(), 2U);
    EXPECT_EQ(got[1].kind, EntryKind::MissingService);
    // The readable alternative becomes a Service entry carrying the first service of its file.
    EXPECT_EQ(got[0].kind, EntryKind::Service);
    EXPECT_EQ(got[0].sid, 0x283d);
    EXPECT_EQ(got[0].serviceType, 25);
    ASSERT_EQ(set().alternatives().size(), 1);
    // Only one link is stored: it ties bouquet A and the file name to the first service's fields.
    const Alternative &link = set().alternatives().at(0);
    EXPECT_EQ(link.bouquetName, QStringLiteral("A"));
    EXPECT_EQ(link.fileName, QByteArray("alternatives.abc.tv"));
    EXPECT_EQ(link.sid, 0x283d);
    EXPECT_EQ(link.dvbNamespace, Astra);
    EXPECT_EQ(link.tsid, 0x3fb);
    EXPECT_EQ(link.onid, 1);
    EXPECT_EQ(link.serviceType, 25);

    int markers = 0;
    const QByteArray missing
        = "#SERVICE 1:134:1:0:0:0:0:0:0:0:FROM BOUQUET \"alternatives.missing.tv\" ORDER BY bouquet\n";
    // While the caption still matches the link, the bouquet writes the alternative reference as
    // read. The missing one is written as read too.
    EXPECT_EQ(UserBouquets::writeBouquet(set(), children(Section::Tv).first(), markers),
        "#NAME A\n#SERVICE 1:134:1:0:0:0:0:0:0:0:FROM BOUQUET \"alternatives.abc.tv\" ORDER BY bouquet\n" + missing);
    // writeBouquets gives the same bytes for the first bouquet as writeBouquet does.
    EXPECT_EQ(UserBouquets::writeBouquets(set(), Section::Tv, markers).value(0),
        "#NAME A\n#SERVICE 1:134:1:0:0:0:0:0:0:0:FROM BOUQUET \"alternatives.abc.tv\" ORDER BY bouquet\n" + missing);

    // The link holds the old caption: a renamed bouquet writes the plain first service.
    set().renameBouquet(children(Section::Tv)[0].id, QStringLiteral("Renamed"));
    // After a rename, the link's stored caption no longer matches, so the plain reference of the
    // first service is written instead.
    EXPECT_EQ(UserBouquets::writeBouquet(set(), children(Section::Tv).first(), markers),
        "#NAME Renamed\n#SERVICE 1:0:19:283d:3fb:1:c00000:0:0:0:\n" + missing);

    // Version 2 has no alternatives.
    set().renameBouquet(children(Section::Tv)[0].id, QStringLiteral("A"));
    set().setVersion(2);
    // Under version 2 the same service is written with its type in decimal, 25, where version 3
    // wrote hex 19. The missing alternative's line keeps its text after "#SERVICE ", which
    // sliced(9) cuts off so the colon form can be put in front.
    EXPECT_EQ(UserBouquets::writeBouquet(set(), children(Section::Tv).first(), markers),
        "#NAME A\n#SERVICE: 1:0:25:283d:3fb:1:c00000:0:0:0:\n#SERVICE: " + missing.sliced(9));
}

TEST_F(Bouquets, UserBouquetLocksAttachedAndTakenOut)
{
    // Two kept locks: one for a file the index names and one for a file it does not.
    LockEntry tvLock;
    tvLock.path = "/etc/enigma2/userbouquet.a.tv";
    tvLock.fileName = "userbouquet.a.tv";
    LockEntry other;
    other.path = "/etc/enigma2/userbouquet.z.tv";
    other.fileName = "userbouquet.z.tv";
    set().keepLock(other);
    set().keepLock(tvLock);
    put(QStringLiteral("bouquets.tv"), v3Index("x", {"userbouquet.a.tv", "userbouquet.b.tv"}));
    put(QStringLiteral("userbouquet.a.tv"), "#NAME A\n");
    put(QStringLiteral("userbouquet.b.tv"), "#NAME B\n");
    // Reading attaches the lock whose file name matches bouquet a, and sets no lock on b.
    EXPECT_EQ(readTv(), 0);
    EXPECT_TRUE(children(Section::Tv)[0].data.locked);
    EXPECT_FALSE(children(Section::Tv)[1].data.locked);
    // The attached lock leaves the kept list, while the one for userbouquet.z.tv stays kept.
    ASSERT_EQ(set().keptLocks().size(), 1);
    EXPECT_EQ(set().keptLocks().at(0).fileName, QByteArray("userbouquet.z.tv"));
}

TEST_F(Bouquets, UnsafeFileNamesAreNeverRead)
{
    // Files outside the set directory that a hostile index points at.
    writeFile(QDir(rootDir()).filePath(QStringLiteral("outside.tv")), "#NAME Outside\n");
    put(QStringLiteral("sub/inner.tv"), "#NAME Inner\n");
    // A file outside the set that an alternative reference points at, holding a service line.
    writeFile(QDir(rootDir()).filePath(QStringLiteral("alt.tv")), "#NAME x\n#SERVICE 1:0:1:1:1:1:c00000:0:0:0:\n");
    // Three names that leave the set or go into a subdirectory (slash, backslash and sub/), then
    // one bare name.
    put(QStringLiteral("bouquets.tv"),
        v3Index("x", {"../outside.tv", "sub/inner.tv", "..\\outside.tv", "userbouquet.a.tv"}));
    put(QStringLiteral("userbouquet.a.tv"),
        "#NAME A\n#SERVICE 1:134:1:0:0:0:0:0:0:0:FROM BOUQUET \"../alt.tv\" ORDER BY bouquet\n#DESCRIPTION kept?\n");

    // Only the bare name is read. The test expects one fault from the read, and four unsafe-name
    // warnings, one per refused name.
    EXPECT_EQ(readTv(), 1);
    ASSERT_EQ(children(Section::Tv).size(), 1);
    EXPECT_EQ(children(Section::Tv).first().caption, QStringLiteral("A"));
    // Bouquet a sits at index position 3; its entries are empty because the alternative to
    // ../alt.tv was refused, not followed.
    EXPECT_TRUE(entries(Section::Tv, 3).empty());
    // No alternative was stored from the refused file.
    EXPECT_TRUE(set().alternatives().isEmpty());
    EXPECT_TRUE(logged(QStringLiteral("Warning Unsafe file name in bouquets.tv skipped: ../outside.tv")));
    EXPECT_TRUE(logged(QStringLiteral("Warning Unsafe file name in bouquets.tv skipped: sub/inner.tv")));
    EXPECT_TRUE(logged(QStringLiteral("Warning Unsafe file name in bouquets.tv skipped: ..\\outside.tv")));
    EXPECT_TRUE(logged(QStringLiteral("Warning Unsafe file name in userbouquet.a.tv skipped: ../alt.tv")));

    // Version 2 takes the name after the receiver path; what is left must still be bare.
    set().setVersion(2);
    resetTree();
    // The first entry's part after the path still holds a backslash name, so it is refused. The
    // second has another path before a bare name and is taken.
    put(QStringLiteral("userbouquets.tv.epl"),
        "#SERVICE: 4097:7:0:a:0:0:0:0:0:0:/var/tuxbox/config/enigma/..\\outside.tv\n"
        "#SERVICE: 4097:7:0:a:0:0:0:0:0:0:/var/x/userbouquet.a.tv\n");
    // The refused entry is only a warning here, so the read counts no fault.
    EXPECT_EQ(readTv(), 0);
    ASSERT_EQ(children(Section::Tv).size(), 1);
    EXPECT_EQ(children(Section::Tv).first().data.fileName, QStringLiteral("userbouquet.a.tv"));
    EXPECT_TRUE(logged(QStringLiteral("Warning Unsafe file name in userbouquets.tv.epl skipped: ..\\outside.tv")));
}

// A bouquet file that the index or a bouquet names but that cannot be read
// is named in a warning with the reason; the index line stays as it was.
TEST_F(Bouquets, UnreadableBouquetFilesAreNamedInWarnings)
{
    // Five index entries: a dangling link, a missing file, a directory, a file without permissions
    // and a readable bouquet.
    const QList<QByteArray> files {"userbouquet.link.tv", "userbouquet.gone.tv", "userbouquet.dir.tv",
        "userbouquet.locked.tv", "userbouquet.a.tv"};
    put(QStringLiteral("bouquets.tv"), v3Index("x", files));
    // Makes userbouquet.link.tv a symbolic link to a name that does not exist.
    ASSERT_TRUE(QFile::link(
        QStringLiteral("userbouquet.nowhere.tv"), QDir(dir()).filePath(QStringLiteral("userbouquet.link.tv"))));
    ASSERT_TRUE(QDir(dir()).mkdir(QStringLiteral("userbouquet.dir.tv")));
    const QString locked = QDir(dir()).filePath(QStringLiteral("userbouquet.locked.tv"));
    put(QStringLiteral("userbouquet.locked.tv"), "#NAME Locked\n");
    // Clears every permission bit of the locked file.
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::Permissions()));
    // Root reads the file all the same: then there is nothing to say about it.
    const bool lockedReadable = QFile(locked).open(QIODevice::ReadOnly);
    // The readable bouquet refers to a sub-bouquet file that does not exist.
    put(QStringLiteral("userbouquet.a.tv"),
        "#NAME A\n#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"subbouquet.gone.tv\" ORDER BY bouquet\n");

    // None of the unreadable files counts as a fault: each is a warning.
    EXPECT_EQ(readTv(), 0);
    // Following linked files from the loaded bouquets gives the warning for the missing
    // sub-bouquet.
    UserBouquets::readLinkedFiles(context(), set(), SetDirectory(dir()));
    // The locked file becomes a second bouquet when it can be opened, so the count depends on the
    // earlier open.
    ASSERT_EQ(children(Section::Tv).size(), lockedReadable ? 2 : 1);
    EXPECT_EQ(children(Section::Tv).back().caption, QStringLiteral("A"));

    const QString prefix = QStringLiteral("Warning Bouquet file ");
    // Expected warnings in index order, then the one for the sub-bouquet that readLinkedFiles
    // adds.
    QStringList expected {
        prefix
            + QStringLiteral("userbouquet.link.tv named in bouquets.tv cannot be read: it is a link to "
                             "userbouquet.nowhere.tv, which does not exist"),
        prefix + QStringLiteral("userbouquet.gone.tv named in bouquets.tv cannot be read: it does not exist"),
        prefix + QStringLiteral("userbouquet.dir.tv named in bouquets.tv cannot be read: it is a directory"),
        prefix + QStringLiteral("subbouquet.gone.tv named in userbouquet.a.tv cannot be read: it does not exist"),
    };
    if (!lockedReadable) {
        // The permission warning belongs fourth, after the directory one; its reason is the C
        // library's text for EACCES, so the test does not depend on its wording.
        expected.insert(3,
            prefix + QStringLiteral("userbouquet.locked.tv named in bouquets.tv cannot be read: ")
                + QString::fromLocal8Bit(std::strerror(EACCES)));
    }
    // Only warnings with the prefix are compared, joined into one string so a failure shows the
    // whole list.
    EXPECT_EQ(logLines().filter(prefix).join(QLatin1Char('\n')).toStdString(),
        expected.join(QLatin1Char('\n')).toStdString());

    // Every index line is written back, the unreadable ones included.
    const QByteArray index = UserBouquets::writeIndex(set(), context().options(), Section::Tv);
    // Each file named in the index is still quoted in the written index.
    for (const QByteArray &file : files)
        EXPECT_TRUE(index.contains("\"" + file + "\"")) << file.toStdString();
}

TEST_F(Bouquets, BouquetNamedTwiceInTheIndexLoadsOnce)
{
    addService(0x10, Astra, 0x3fb, 1, 1, "Das Erste");
    // a is named twice, once in the same case and once in another case ("A").
    put(QStringLiteral("bouquets.tv"),
        v3Index("x", {"userbouquet.a.tv", "userbouquet.b.tv", "userbouquet.a.tv", "userbouquet.A.tv"}));
    put(QStringLiteral("userbouquet.a.tv"), "#NAME A\n#SERVICE 1:0:1:10:3fb:1:c00000:0:0:0:\n");
    put(QStringLiteral("userbouquet.b.tv"), "#NAME B\n");
    EXPECT_EQ(readTv(), 0);
    // Only a and b become bouquets.
    ASSERT_EQ(children(Section::Tv).size(), 2);
    // The one service line of a is counted once, showing a was loaded only once.
    EXPECT_EQ(set().entryCount(Section::Tv), 1);
    // Both later names are logged as duplicates of a, so the match ignores case here too.
    EXPECT_TRUE(logged(QStringLiteral("Warning Duplicate user bouquet in bouquets.tv loaded once: userbouquet.a.tv")));
    EXPECT_TRUE(logged(QStringLiteral("Warning Duplicate user bouquet in bouquets.tv loaded once: userbouquet.A.tv")));
}

TEST_F(Bouquets, FileNamesMatchedWithoutCaseWhenNotExact)
{
    // Both the index name and the bouquet name differ in case from the files the reader must find.
    put(QStringLiteral("Bouquets.TV"), v3Index("x", {"userbouquet.ED00.tv"}));
    put(QStringLiteral("userbouquet.ed00.tv"), "#NAME Ed\n");
    EXPECT_EQ(readTv(), 0);
    ASSERT_EQ(children(Section::Tv).size(), 1);
    EXPECT_EQ(children(Section::Tv).first().caption, QStringLiteral("Ed"));
    // The index's name is kept: it is the name the receiver looks for.
    EXPECT_EQ(children(Section::Tv).first().data.fileName, QStringLiteral("userbouquet.ED00.tv"));
}

// One malformed user bouquet file and what reading it must give.
struct MalformedBouquet
{
    // Short label, printed on failure and turned into the test name.
    const char *what;
    // Whole content of userbouquet.a.tv.
    QByteArray content;
    // Expected caption; with no #NAME line it is the file name.
    const char *caption;
    // Expected number of entries kept.
    int entries;
    // Expected fault count returned by the read.
    int errors;
};

void PrintTo(const MalformedBouquet &c, std::ostream *out)
{
    *out << c.what;
}

class MalformedBouquets : public Bouquets, public ::testing::WithParamInterface<MalformedBouquet>
{
};

// Each case loads one file into one bouquet. The caption, entry count and fault count are checked,
// and no carriage return may be left in any name or description.
TEST_P(MalformedBouquets, LoadWithoutHarm)
{
    const MalformedBouquet &c = GetParam();
    addService(0x10, Astra, 0x3fb, 1, 1, "Das Erste");
    put(QStringLiteral("bouquets.tv"), v3Index("x", {"userbouquet.a.tv"}));
    put(QStringLiteral("userbouquet.a.tv"), c.content);
    EXPECT_EQ(readTv(), c.errors);
    ASSERT_EQ(children(Section::Tv).size(), 1);
    EXPECT_EQ(children(Section::Tv).first().caption, QString::fromUtf8(c.caption));
    EXPECT_EQ(static_cast<int>(entries(Section::Tv, 0).size()), c.entries);
    for (const BouquetEntry &entry : entries(Section::Tv, 0)) {
        EXPECT_FALSE(entry.description().contains('\r'));
        EXPECT_FALSE(entry.name.contains(QLatin1Char('\r')));
    }
}

// Builds a bouquet of 20000 pseudo-random bytes between a #NAME line and one valid service line. A
// fixed-seed linear congruential generator makes the bytes the same on every run.
QByteArray garbage()
{
    QByteArray bytes;
    quint32 x = 12345;
    for (int i = 0; i < 20000; ++i) {
        x = x * 1103515245u + 12345u;
        // Takes bits 16 to 23 of each state, the higher bits of the generator.
        bytes.append(static_cast<char>(x >> 16));
    }
    // The valid line after the garbage must still be read, as the case below expects one entry.
    return "#NAME G\n" + bytes + "\n#SERVICE 1:0:1:10:3fb:1:c00000:0:0:0:\n";
}

// The cases include a byte-order mark, CRLF, a missing final newline, cut lines and an empty file.
// They also include a lone "#NAME", a missing name line, megabyte-long lines, values beyond 32
// bits and binary garbage.
INSTANTIATE_TEST_SUITE_P(Bouquets, MalformedBouquets,
    ::testing::Values(
        MalformedBouquet {"bom", "\xEF\xBB\xBF#NAME Bom\n#SERVICE 1:0:1:10:3fb:1:c00000:0:0:0:\n", "Bom", 1, 0},
        MalformedBouquet {
            "crlf", "#NAME Crlf\r\n#SERVICE 1:0:1:10:3fb:1:c00000:0:0:0:\r\n#DESCRIPTION D\r\n", "Crlf", 1, 0},
        MalformedBouquet {"no final newline", "#NAME End\n#SERVICE 1:0:1:10:3fb:1:c00000:0:0:0:", "End", 1, 0},
        MalformedBouquet {"numbers up to the end", "#NAME End\n#SERVICE 1:0:1:10:3fb:1:c00000", "End", 1, 0},
        MalformedBouquet {"truncated line", "#NAME T\n#SERVICE 1:0:1:10:3f", "T", 0, 1},
        MalformedBouquet {"empty file", "", "userbouquet.a.tv", 0, 0},
        MalformedBouquet {"name only", "#NAME", "", 0, 0},
        MalformedBouquet {"no name line", "#SERVICE 1:0:1:10:3fb:1:c00000:0:0:0:\n", "userbouquet.a.tv", 1, 0},
        MalformedBouquet {"megabyte line", "#NAME Big\n#SERVICE " + QByteArray(1 << 20, 'a') + "\n", "Big", 0, 1},
        MalformedBouquet {"megabyte description",
            "#NAME Big\n#SERVICE 1:0:1:10:3fb:1:c00000:0:0:0:\n#DESCRIPTION " + QByteArray(1 << 20, 'd') + "\n", "Big",
            1, 0},
        MalformedBouquet {
            "values beyond 32 bits", "#NAME V\n#SERVICE 1:0:1:123456789:3fb:1:c00000:0:0:0:\n", "V", 0, 1},
        MalformedBouquet {"binary garbage", garbage(), "G", 1, 0}),
    [](const ::testing::TestParamInfo<MalformedBouquet> &info) {
        // gtest test names may hold only letters, digits and underscores, so the spaces in each
        // label become underscores.
        std::string name = info.param.what;
        for (char &c : name) {
            if (c == ' ')
                c = '_';
        }
        return name;
    });

TEST_F(Bouquets, MalformedIndexLines)
{
    // Index lines that are each damaged: a byte-order mark, a quote never closed, a bare #SERVICE,
    // empty quotes, a lower-case tag and a megabyte run of '#'.
    put(QStringLiteral("bouquets.tv"),
        "\xEF\xBB\xBF#NAME x\r\n"
        "#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.a.tv\r\n"
        "#SERVICE\r\n"
        "#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"\" ORDER BY bouquet\r\n"
        "#service 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.b.tv\" ORDER BY bouquet\r\n"
            + QByteArray(1 << 20, '#') + "\r\n");
    put(QStringLiteral("userbouquet.a.tv"), "#NAME A\n");
    put(QStringLiteral("userbouquet.b.tv"), "#NAME B\n");
    // None of the damaged lines counts as a fault.
    EXPECT_EQ(readTv(), 0);
    // a comes from the line without a closing quote and b from the lower-case "#service" line; the
    // rest give no bouquet.
    ASSERT_EQ(children(Section::Tv).size(), 2);
    EXPECT_EQ(children(Section::Tv)[0].caption, QStringLiteral("A"));
    EXPECT_EQ(children(Section::Tv)[1].caption, QStringLiteral("B"));
    // The first line with both quotes sets the form the save writes.
    EXPECT_EQ(set().info().indexEntryPrefix, QByteArray("FROM BOUQUET \""));
    EXPECT_EQ(set().info().indexEntrySuffix, QByteArray("\" ORDER BY bouquet"));
}

TEST_F(Bouquets, IndexLineWithDisplayNameAfterTheEntry)
{
    // Enigma 2 appends a display name; it holds a "/" here and is not the file name.
    put(QStringLiteral("bouquets.tv"),
        "#NAME x\n"
        "#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.a.tv\" ORDER BY bouquet:Thaicom 6/8\n"
        "#DESCRIPTION Thaicom 6/8\n"
        "#SERVICE: 1:7:1:0:0:0:0:0:0:0:userbouquet.b.tv:Bee\n"
        "#SERVICE 1:64:15:0:0:0:0:0:0:0::== a/b ==\n");
    put(QStringLiteral("userbouquet.a.tv"), "#NAME A\n");
    put(QStringLiteral("userbouquet.b.tv"), "#NAME B\n");
    EXPECT_EQ(readTv(), 0);
    ASSERT_EQ(children(Section::Tv).size(), 2);
    EXPECT_EQ(children(Section::Tv)[0].data.fileName, QStringLiteral("userbouquet.a.tv"));
    EXPECT_EQ(children(Section::Tv)[1].data.fileName, QStringLiteral("userbouquet.b.tv"));
    // The suffix stored is the quoted part only, without the display name.
    EXPECT_EQ(set().info().indexEntrySuffix, QByteArray("\" ORDER BY bouquet"));
    // No line of this index is logged.
    EXPECT_TRUE(logLines().isEmpty()) << logLines().join(u'\n').toStdString();
}

// ---- Provider bouquets ------------------------------------------------------

TEST_F(Bouquets, ProviderBouquetsReadSortedLockedAndWritten)
{
    set().setVersion(2);
    // Service 1 of type 1 and service 0x1a of type 26.
    addService(0x1, Astra, 0x2, 3, 1, "One");
    addService(0x1a, Astra, 0x2, 3, 26, "Typed");
    // Two kept locks differ only in tsid. The one with tsid 5, the number of bouquet Zeta, ends up
    // attached to it, and the other stays kept.
    LockEntry lock;
    lock.serviceType = -3;
    lock.sid = 18;
    lock.tsid = 5;
    LockEntry otherLock = lock;
    otherLock.tsid = 77;
    set().keepLock(otherLock);
    set().keepLock(lock);
    // Provider file: bouquet 5 "Zeta" holds a repeated entry, one with no service, one typed "1a"
    // and one with only four fields. Then comes an empty bouquet -1 "alpha".
    put(QStringLiteral("bouquets"),
        "eDVB bouquets /2/\n"
        "bouquets\n"
        "5\n"
        "Zeta\n"
        "0001:00c00000:0002:0003:1\n"
        "0001:00c00000:0002:0003:1\n"
        "0009:00c00000:0002:0003:1\n"
        "001a:00c00000:0002:0003:1a\n"
        "0001:00c00000:0002:0003\n"
        "/\n"
        "-1\n"
        "alpha\n"
        "/\n"
        "end\n");

    // Three faults are counted. The log has a duplicate warning, a service-not-found warning, an
    // error for the four-field line, and an error naming the file path.
    EXPECT_EQ(readProviders(), 3);
    ASSERT_EQ(children(Section::Provider).size(), 2);
    // alpha comes first though it was written second.
    EXPECT_EQ(children(Section::Provider)[0].caption, QStringLiteral("alpha"));
    EXPECT_EQ(children(Section::Provider)[0].data.number, -1);
    EXPECT_FALSE(children(Section::Provider)[0].data.locked);
    EXPECT_EQ(children(Section::Provider)[1].caption, QStringLiteral("Zeta"));
    EXPECT_TRUE(children(Section::Provider)[1].data.locked);
    // Provider bouquets have no file name of their own.
    EXPECT_TRUE(children(Section::Provider)[1].data.fileName.isEmpty());
    ASSERT_EQ(set().keptLocks().size(), 1);
    EXPECT_EQ(set().keptLocks().at(0).tsid, 77);

    // Zeta's entries are found by its number, 5.
    const std::vector<BouquetEntry> got = entries(Section::Provider, 5);
    ASSERT_EQ(got.size(), 2U);
    EXPECT_EQ(got[0].name, QStringLiteral("One"));
    EXPECT_EQ(got[0].kind, EntryKind::Service);
    EXPECT_EQ(got[0].serviceId, 1_id);
    // The entry typed "1a" is taken as 0x1a, which is 26.
    EXPECT_EQ(got[1].serviceType, 26);
    EXPECT_TRUE(logged(QStringLiteral(
        "Warning Duplicate bouquet not loaded: Zeta type: 1 (1:12582912:2:3 hex: 0001:00c00000:0002:0003)")));
    EXPECT_TRUE(logged(QStringLiteral("Warning Invalid bouquet entry in \"Zeta\" not loaded: SID: 9, Namespace: "
                                      "12582912, TSID: 2, NID: 3, Type: 1: Service not found.")));
    EXPECT_TRUE(logged(QStringLiteral(
        "Error Invalid line in settings found and skipped: missing or invalid not-hexadecimal parameter 5")));
    // The path is logged with the platform's native separators.
    EXPECT_TRUE(
        logged(QStringLiteral("Error ") + QDir::toNativeSeparators(QDir(dir()).filePath(QStringLiteral("bouquets")))));

    // An empty bouquet is its number, its name and "/".
    EXPECT_EQ(BouquetsFile::write(set(), When),
        QByteArray("eDVB bouquets /2/\nbouquets\n-1\nalpha\n/\n5\nZeta\n"
                   "0001:00c00000:0002:0003:1\n001a:00c00000:0002:0003:26\n/\nend\n"
                   "Edited with Varnell's Kestrow 3 " KESTROW_VERSION " on 05Mar2008 14:22:01\n"));
}

TEST_F(Bouquets, ProviderBouquetsDuplicatesAllowedAndDefaultNode)
{
    // No provider file is written here.
    addService(0x1, Astra, 0x2, 3, 1, "One");
    // A missing provider file is no fault: the section gets one bouquet "Empty" numbered 1.
    EXPECT_EQ(readProviders(), 0);
    ASSERT_EQ(children(Section::Provider).size(), 1);
    EXPECT_EQ(children(Section::Provider)[0].caption, QStringLiteral("Empty"));
    EXPECT_EQ(children(Section::Provider)[0].data.number, 1);

    resetTree();
    context().changeOptions([&](ProgramOptions &options) { options.allowDuplicates = true; });
    // Provider file with one bouquet holding the same entry twice; the version header line is left
    // out.
    put(QStringLiteral("bouquets"), "bouquets\n3\nB\n0001:00c00000:0002:0003:1\n0001:00c00000:0002:0003:1\n/\nend\n");
    EXPECT_EQ(readProviders(), 0);
    // With duplicates allowed, both copies are kept.
    EXPECT_EQ(entries(Section::Provider, 3).size(), 2U);
}

TEST_F(Bouquets, ProviderBouquetNumberUsedTwiceGetsItsOwn)
{
    addService(0x1, Astra, 0x2, 3, 1, "One");
    addService(0x2, Astra, 0x2, 3, 1, "Two");
    // Two bouquets both numbered 4, with different services.
    put(QStringLiteral("bouquets"),
        "bouquets\n4\nA\n0001:00c00000:0002:0003:1\n/\n4\nB\n0002:00c00000:0002:0003:1\n/\nend\n");
    // The second use of 4 is one fault.
    EXPECT_EQ(readProviders(), 1);
    ASSERT_EQ(children(Section::Provider).size(), 2);
    EXPECT_EQ(children(Section::Provider)[0].data.number, 4);
    // The second bouquet gets -1, so its entries are reached by that number and the first keeps 4.
    EXPECT_EQ(children(Section::Provider)[1].data.number, -1);
    ASSERT_EQ(entries(Section::Provider, -1).size(), 1U);
    EXPECT_EQ(entries(Section::Provider, -1)[0].name, QStringLiteral("Two"));
    EXPECT_EQ(entries(Section::Provider, 4).size(), 1U);
}

// A reader runs off the window's thread: when no number is left for a
// bouquet whose number is taken, the log says so and nobody is asked.
TEST_F(Bouquets, ProviderBouquetNumberUsedTwiceWithNoneLeftIsLogged)
{
    addService(0x1, Astra, 0x2, 3, 1, "One");
    QByteArray file = "bouquets\n";
    // 1001 bouquets all numbered 4, so every one after the first needs a new number.
    for (int i = 0; i < 1001; ++i)
        file += "4\nB" + QByteArray::number(i) + "\n0001:00c00000:0002:0003:1\n/\n";
    put(QStringLiteral("bouquets"), file + "end\n");
    // 1000 faults are counted, one per repeated number, and all 1001 bouquets still appear in the
    // tree.
    EXPECT_EQ(readProviders(), 1000);
    EXPECT_EQ(children(Section::Provider).size(), 1001);
    // No message reaches the user interface; running out of numbers is only logged.
    EXPECT_TRUE(m_t->ui.messages().empty());
    EXPECT_TRUE(logged(QStringLiteral("Error No new bouquet possible. Maximum number of 1000 bouquets is reached.")));
}

// One malformed provider file with the bouquet count and fault count reading it must give.
struct MalformedProviders
{
    const char *what;
    QByteArray content;
    // Expected number of provider bouquets, the default one included when nothing is read.
    int bouquets;
    // Expected fault count from the read.
    int errors;
};

// Provider file with raw bytes, zero bytes among them, in place of an entry line.
QByteArray binaryProviders()
{
    static const char raw[] = "bouquets\n7\nX\n\x01\x02\xff\xfe:\x00\x00:\x80\n/\nend\n";
    // sizeof counts the terminating zero, so subtracting one keeps the embedded zero bytes and
    // drops only the final one.
    return QByteArray(raw, sizeof(raw) - 1);
}

void PrintTo(const MalformedProviders &c, std::ostream *out)
{
    *out << c.what;
}

class MalformedProviderFiles : public Bouquets, public ::testing::WithParamInterface<MalformedProviders>
{
};

// Each case must load without crashing and give the expected number of bouquets and faults; one
// service is present for entries that match it.
TEST_P(MalformedProviderFiles, LoadWithoutHarm)
{
    const MalformedProviders &c = GetParam();
    addService(0x1, Astra, 0x2, 3, 1, "One");
    put(QStringLiteral("bouquets"), c.content);
    EXPECT_EQ(readProviders(), c.errors);
    EXPECT_EQ(children(Section::Provider).size(), c.bouquets);
}

// The cases are a header only, files cut after the number or inside the entries, CRLF with a
// byte-order mark, a number that is not one, a megabyte line and binary bytes. Each yields one
// bouquet.
INSTANTIATE_TEST_SUITE_P(Bouquets, MalformedProviderFiles,
    ::testing::Values(MalformedProviders {"no list", "eDVB bouquets /2/\n", 1, 0},
        MalformedProviders {"cut after number", "bouquets\n7", 1, 0},
        MalformedProviders {"cut inside entries", "bouquets\n7\nX\n0001:00c00000:0002:0003:1", 1, 0},
        MalformedProviders {"crlf and bom",
            "\xEF\xBB\xBF"
            "eDVB bouquets /2/\r\nbouquets\r\n7\r\nX\r\n0001:00c00000:0002:0003:1\r\n/\r\nend\r\n",
            1, 0},
        MalformedProviders {
            "number not a number", "bouquets\nseven\nX\n0001:00c00000:0002:0003:1\n/\n8\nY\n/\nend\n", 1, 1},
        MalformedProviders {"megabyte line", "bouquets\n7\nX\n" + QByteArray(1 << 20, '0') + "\n/\nend\n", 1, 1},
        MalformedProviders {"binary", binaryProviders(), 1, 1}),
    [](const ::testing::TestParamInfo<MalformedProviders> &info) {
        // gtest test names may hold only letters, digits and underscores, so the spaces in each
        // label become underscores.
        std::string name = info.param.what;
        for (char &c : name) {
            if (c == ' ')
                c = '_';
        }
        return name;
    });

// ---- Many bouquets ----------------------------------------------------------

TEST_F(Bouquets, FiveHundredBouquetsWithAHundredThousandEntries)
{
    // 500 bouquets of 200 entries each, 100000 in all.
    constexpr int BouquetCount = 500;
    constexpr int PerBouquet = 200;
    for (int i = 0; i < BouquetCount * PerBouquet; ++i)
        addService(i + 1, Astra, 0x400 + i / 1000, 1, 1, "Service " + QByteArray::number(i));
    QByteArray index = "#NAME x\n";
    for (int b = 0; b < BouquetCount; ++b) {
        const QByteArray fileName = "userbouquet.b" + QByteArray::number(b) + ".tv";
        // Each bouquet is listed in the index in the quoted form.
        index += "#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"" + fileName + "\" ORDER BY bouquet\n";
        QByteArray content = "#NAME Bouquet " + QByteArray::number(b) + "\n";
        for (int e = 0; e < PerBouquet; ++e) {
            const int i = b * PerBouquet + e;
            // SID and TSID go in lower-case hex, as QByteArray::number gives them with base 16.
            content += "#SERVICE 1:0:1:" + QByteArray::number(i + 1, 16) + ":"
                + QByteArray::number(0x400 + i / 1000, 16) + ":1:c00000:0:0:0:\n";
        }
        put(QString::fromLatin1(fileName), content);
    }
    put(QStringLiteral("bouquets.tv"), index);

    // All 100000 references must match, so no fault.
    EXPECT_EQ(readTv(), 0);
    int markers = 0;
    const QList<QByteArray> files = UserBouquets::writeBouquets(set(), Section::Tv, markers);

    EXPECT_EQ(children(Section::Tv).size(), BouquetCount);
    EXPECT_EQ(set().entryCount(Section::Tv), BouquetCount * PerBouquet);
    ASSERT_EQ(files.size(), BouquetCount);
    // The last file has its #NAME line plus 200 service lines, 201 newlines.
    EXPECT_EQ(files[499].count("\n"), PerBouquet + 1);
    // The last bouquet starts at service 99800. Its first line therefore has SID 99801, hex 185d9,
    // and TSID 0x400 + 99 = 0x463.
    const int first = 499 * PerBouquet;
    // Writing matches the lower-case hex built above.
    EXPECT_TRUE(files[499].startsWith("#NAME Bouquet 499\n#SERVICE 1:0:1:" + QByteArray::number(first + 1, 16) + ":"
        + QByteArray::number(0x400 + first / 1000, 16) + ":1:c00000:0:0:0:\n"));
}

} // namespace

// What today's receivers put into a bouquet goes back as it came: streams,
// stream-relay URLs, sub-bouquets, flags the editor has no meaning for,
// description lines without text and markers in both forms.
TEST_F(Bouquets, EntriesOfTodaysReceiversWrittenBackAsRead)
{
    // Service 21a exists, so the relay line below refers to a known service but still carries a
    // URL.
    addService(0x21a, Astra, 0x3fb, 1, 1, "Relay");
    // Nine #SERVICE lines give seven entries. The last references a service not added, and the
    // #NAME line ends with a space that must survive.
    const QByteArray bouquet = "#NAME Mixed \r\n"
                               "#SERVICE 4097:0:1:0:0:0:0:0:0:0:http%3a//x.tv/a.m3u8:News 24\r\n"
                               "#DESCRIPTION News 24\r\n"
                               "#SERVICE 5002:0:1:2B8:C721:0:0:0:0:0:rtmp%3a//y/live:Live\r\n"
                               "#SERVICE 1:0:1:21a:3fb:1:c00000:0:0:0:http%3a//127.0.0.1%3a8001/1%3a0%3a1:Relay\r\n"
                               "#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"subbouquet.kids.tv\" ORDER BY bouquet\r\n"
                               "#SERVICE 1:832:d:0:0:0:0:0:0:0:\r\n"
                               "#DESCRIPTION \r\n"
                               "#SERVICE 1:64:1:0:0:0:0:0:0:0::== Inline ==\r\n"
                               "#SERVICE 1:0:19:99:3fb:1:c00000:0:0:0:\r\n";
    put(QStringLiteral("bouquets.tv"), v3Index("x", {"userbouquet.mixed.tv"}));
    put(QStringLiteral("userbouquet.mixed.tv"), bouquet);

    // No entry here counts as a fault.
    EXPECT_EQ(readTv(), 0);
    const std::vector<BouquetEntry> got = entries(Section::Tv, 0);
    ASSERT_EQ(got.size(), 7U);
    // A service the receiver plays from a URL is a stream too.
    const EntryKind kinds[] = {EntryKind::Stream, EntryKind::Stream, EntryKind::Stream, EntryKind::SubBouquet,
        EntryKind::Stream, EntryKind::Marker, EntryKind::MissingService};
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i].kind, kinds[i]) << i;
    // Shown under the description, else the name the reference carries.
    EXPECT_EQ(got[0].name, QStringLiteral("News 24"));
    EXPECT_EQ(got[1].name, QStringLiteral("Live"));
    EXPECT_EQ(got[2].name, QStringLiteral("Relay"));
    // A sub-bouquet entry is shown under its file name when the file was not read.
    EXPECT_EQ(got[3].name, QStringLiteral("subbouquet.kids.tv"));
    EXPECT_EQ(got[5].name, QStringLiteral("== Inline =="));
    // Four streams, one sub-bouquet and one entry without its service (the 99 reference) are
    // counted as kept.
    EXPECT_EQ(set().keptEntryCounts().streams, 4);
    EXPECT_EQ(set().keptEntryCounts().subBouquets, 1);
    EXPECT_EQ(set().keptEntryCounts().withoutService, 1);
    // Streams and sub-bouquets are no errors; the entry without its service is said once.
    EXPECT_FALSE(loggedPart(QStringLiteral("Unsupported reference")));
    // Only the entry without its service is logged.
    EXPECT_TRUE(logged(QStringLiteral("Warning TV Favourite (userbouquet.mixed.tv) without corresponding service not "
                                      "loaded")));

    int markers = 0;
    // The written bouquet must equal the input byte for byte: CRLF, the trailing space of the name
    // and the empty description included.
    EXPECT_EQ(UserBouquets::writeBouquet(set(), children(Section::Tv).first(), markers), bouquet);
}

// The index keeps what each line says: the radio and hidden flags, markers
// and their descriptions, lines naming files that are not there, its name.
TEST_F(Bouquets, IndexLinesKeptInPlace)
{
    // The index mixes inline markers, bouquet lines with different flags, a missing file, a
    // description line and a line naming lamedb.
    const QByteArray index
        = "#NAME Khaled\r\n"
          "#SERVICE 1:64:15:0:0:0:0:0:0:0::== WELCOME ==\r\n"
          "#DESCRIPTION == WELCOME ==\r\n"
          "#SERVICE 1:7:2:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.a.tv\" ORDER BY bouquet\r\n"
          "#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.gone.tv\" ORDER BY bouquet\r\n"
          "#SERVICE 1:519:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.hidden.tv\" ORDER BY bouquet\r\n"
          "#DESCRIPTION Hidden one\r\n"
          "#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"lamedb\" ORDER BY bouquet\r\n"
          "#SERVICE 1:64:1:0:0:0:0:0:0:0::== END ==\r\n";
    put(QStringLiteral("bouquets.tv"), index);
    put(QStringLiteral("userbouquet.a.tv"), "#NAME A\n");
    put(QStringLiteral("userbouquet.hidden.tv"), "#NAME H\n");
    put(QStringLiteral("lamedb"), "eDVB services /4/\n");

    EXPECT_EQ(readTv(), 0);
    // Only a and hidden become bouquets.
    ASSERT_EQ(children(Section::Tv).size(), 2);
    // hidden gets number 2: a is 0 and the missing file is 1, while markers take no number.
    EXPECT_EQ(children(Section::Tv)[1].data.number, 2);
    // A file of the set is never read as a bouquet: a save would write over it.
    EXPECT_TRUE(logged(QStringLiteral("Warning File of the set named as user bouquet in bouquets.tv skipped: lamedb")));
    // The whole index is written back exactly as read.
    EXPECT_EQ(UserBouquets::writeIndex(set(), context().options(), Section::Tv), index);

    // Enigma 1 index lines are the program's own.
    set().setVersion(2);
    // Under version 2 the index is generated anew in its own format, not kept.
    EXPECT_TRUE(UserBouquets::writeIndex(set(), context().options(), Section::Tv)
                    .startsWith("#NAME User - bouquets (TV)\r\n#SERVICE: 4097:7:0:"));
}

// A kept line naming a missing file goes once a bouquet of the set is
// written under that name: the next open would show it in this list too.
TEST_F(Bouquets, KeptLineOfAMissingFileGivesWayToTheDefaultBouquet)
{
    // The TV index names the radio section's default bouquet file, then a missing TV file.
    put(QStringLiteral("bouquets.tv"),
        "#NAME TV\r\n#SERVICE 1:7:2:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.ace00.radio\" ORDER BY bouquet\r\n"
        "#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.gone.tv\" ORDER BY bouquet\r\n");
    EXPECT_EQ(readTv(), 0);
    // Reading radio with no radio index makes the default bouquet with that file name.
    EXPECT_EQ(readRadio(), 0);
    ASSERT_EQ(children(Section::Radio).first().data.fileName, QStringLiteral("userbouquet.ace00.radio"));
    // The TV line naming the radio default's file is dropped on write, while the line for the
    // other missing file stays.
    const QByteArray index = UserBouquets::writeIndex(set(), context().options(), Section::Tv);
    EXPECT_FALSE(index.contains("userbouquet.ace00.radio")) << index.toStdString();
    EXPECT_TRUE(index.contains("userbouquet.gone.tv"));
}

// The same bouquet file named by both indexes loads once: two bouquets
// writing one file would make every save fail.
TEST_F(Bouquets, FileNamedByBothIndexesLoadsOnce)
{
    // userbouquet.a.tv is named by the TV index and again by the radio index.
    put(QStringLiteral("bouquets.tv"), v3Index("x", {"userbouquet.a.tv"}));
    put(QStringLiteral("bouquets.radio"), v3Index("y", {"userbouquet.a.tv", "userbouquet.r.radio"}));
    put(QStringLiteral("userbouquet.a.tv"), "#NAME A\n");
    put(QStringLiteral("userbouquet.r.radio"), "#NAME R\n");
    EXPECT_EQ(readTv(), 0);
    // The radio read skips a because TV already loaded it.
    EXPECT_EQ(readRadio(), 0);
    ASSERT_EQ(children(Section::Radio).size(), 1);
    EXPECT_EQ(children(Section::Radio).first().caption, QStringLiteral("R"));
    EXPECT_TRUE(loggedPart(QStringLiteral("Duplicate user bouquet in bouquets.radio loaded once: userbouquet.a.tv")));
    // The radio index still writes the line naming a.
    EXPECT_TRUE(UserBouquets::writeIndex(set(), context().options(), Section::Radio).contains("\"userbouquet.a.tv\""));
}

// Sub-bouquet files, and the files they point to in turn, are kept whole;
// a file that is a bouquet of the tree or points back is read once.
TEST_F(Bouquets, SubBouquetFilesKeptWhole)
{
    // kids points to toons and back to the tree's bouquet a; toons points back to kids and holds a
    // stream.
    const QByteArray kids = "#NAME Kids\r\n#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"subbouquet.toons.tv\" ORDER "
                            "BY bouquet\r\n#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.a.tv\" ORDER BY "
                            "bouquet\r\n";
    const QByteArray toons = "#NAME Toons\n#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"subbouquet.kids.tv\" ORDER BY "
                             "bouquet\n#SERVICE 4097:0:1:0:0:0:0:0:0:0:http%3a//t/v:T\n";
    put(QStringLiteral("bouquets.tv"), v3Index("x", {"userbouquet.a.tv"}));
    // a points to kids and to a file outside the set.
    put(QStringLiteral("userbouquet.a.tv"),
        "#NAME A\n#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"subbouquet.kids.tv\" ORDER BY bouquet\n"
        "#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"../outside.tv\" ORDER BY bouquet\n");
    put(QStringLiteral("subbouquet.kids.tv"), kids);
    put(QStringLiteral("subbouquet.toons.tv"), toons);
    EXPECT_EQ(readTv(), 0);
    // Linked files are read after the tree, following references from the loaded bouquets.
    UserBouquets::readLinkedFiles(context(), set(), SetDirectory(dir()));

    // Only kids and toons are kept. a, as a bouquet of the tree, and kids, reached a second time
    // through toons, are not added again.
    ASSERT_EQ(set().linkedBouquetFiles().size(), 2);
    EXPECT_EQ(set().linkedBouquetFiles()[0].fileName, QStringLiteral("subbouquet.kids.tv"));
    // Each linked file's content is kept as read, CRLF or LF included.
    EXPECT_EQ(set().linkedBouquetFiles()[0].content, kids);
    EXPECT_EQ(set().linkedBouquetFiles()[1].caption, QStringLiteral("Toons"));
    EXPECT_EQ(set().linkedBouquetFiles()[1].content, toons);
    // The entry is shown under the name its file gives it.
    EXPECT_EQ(entries(Section::Tv, 0)[0].name, QStringLiteral("Kids"));
    // The reference to ../outside.tv is refused with an unsafe-name warning, not followed.
    EXPECT_TRUE(loggedPart(QStringLiteral("Unsafe file name")));
}
