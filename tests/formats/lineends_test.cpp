/*
 * Checks that saving an opened Enigma 1 or Enigma 2 set writes each file back with the line ends
 * it was read with. Each case builds a set's files from a factory and writes them to a temporary
 * directory, with line feeds or CR LF per file. It then opens and saves the set. Files named in
 * asRead must come back whole; the rest only have their line ends checked. A second save after
 * adding a TV bouquet checks which line end a file new to the set gets.
 */
#include "formats/filesetloader.h"
#include "formats/filesetsaver.h"

#include "core/settings.h"
#include "support/openedset.h"
#include "support/testset.h"

#include <QDir>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

using namespace kestrow;
using namespace kestrow::test;

namespace {

using Document = OpenedSet;

// Turns every line feed into CR LF, and carriage returns already present stay, so "# note\r\r\n"
// becomes "# note\r\r\r\n".
QByteArray crlf(QByteArray text)
{
    return text.replace("\n", "\r\n");
}

// A set's files (written with line feeds) and the files of it that go back
// byte for byte; the others carry the writer's comment line.
struct SetFiles
{
    // File name to content, all with line feeds; each case converts them before writing.
    QMap<QString, QByteArray> files;
    // Names compared whole after a save; for every other file only the line ends are checked.
    QStringList asRead;
};

// An Enigma 2 set with lamedb5 and a kept line whose text ends in a
// carriage return (its file has two before the line feed).
SetFiles enigma2()
{
    SetFiles set;
    set.files[QStringLiteral("lamedb")] = "eDVB services /4/\ntransponders\n"
                                          "00c00000:0437:0001\n\ts 11778000:27500000:1:2:192:2:0\n/\n"
                                          "end\nservices\n"
                                          "6d66:00c00000:0437:0001:1:0\nORF1\np:ORF\n"
                                          "6d67:00c00000:0437:0001:1:0\nORF2\np:ORF\n"
                                          "end\n";
    set.files[QStringLiteral("lamedb5")] = "eDVB services /5/\ns:6d66:00c00000:0437:0001:1:0,\"ORF1\",p:ORF\n"
                                           "s:6d67:00c00000:0437:0001:1:0,\"ORF2\",p:ORF\n";
    set.files[QStringLiteral("blacklist")] = "1:0:1:6D67:437:1:C00000:0:0:0:\n";
    set.files[QStringLiteral("bouquets.tv")]
        = "#NAME User - bouquets (TV)\n"
          "#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.a.tv\" ORDER BY bouquet\n"
          "#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.b.tv\" ORDER BY bouquet\n";
    set.files[QStringLiteral("bouquets.radio")]
        = "#NAME User - bouquets (Radio)\n"
          "#SERVICE 1:7:2:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.r.radio\" ORDER BY bouquet\n";
    // The third line is the kept line ending in carriage returns; in the CR LF cases crlf gives it
    // three before the line feed.
    set.files[QStringLiteral("userbouquet.a.tv")] = "#NAME A\n#SERVICE 1:0:1:6d66:437:1:c00000:0:0:0:\n# note\r\r\n"
                                                    "#SERVICE 1:0:1:6d67:437:1:c00000:0:0:0:\n";
    set.files[QStringLiteral("userbouquet.b.tv")] = "#NAME B\n#SERVICE 1:64:1:0:0:0:0:0:0:0:\n#DESCRIPTION News\n";
    set.files[QStringLiteral("userbouquet.r.radio")] = "#NAME R\n";
    // lamedb, lamedb5 and blacklist are left out, so they get only the line end check.
    set.asRead = {QStringLiteral("bouquets.tv"), QStringLiteral("bouquets.radio"), QStringLiteral("userbouquet.a.tv"),
        QStringLiteral("userbouquet.b.tv"), QStringLiteral("userbouquet.r.radio")};
    return set;
}

// An Enigma 1 set: services database, locked list, bouquets database, the two .epl lists and their
// user bouquets.
SetFiles enigma1()
{
    SetFiles set;
    set.files[QStringLiteral("services")] = "eDVB services /2/\ntransponders\n"
                                            "00c00000:0437:0001\n\ts 11778000:27500000:1:2:192:2:0\n/\n"
                                            "end\nservices\n"
                                            "6d66:00c00000:0437:0001:1:0\nORF1\np:ORF\n"
                                            "end\n";
    set.files[QStringLiteral("services.locked")] = "Parentallocked Services\n1:0:1:6D66:437:1:C00000:0:0:0:\n";
    set.files[QStringLiteral("bouquets")] = "eDVB bouquets /2/\nbouquets\n1\nORF\n6d66:00c00000:0437:0001:1\n/\nend\n";
    set.files[QStringLiteral("userbouquets.tv.epl")]
        = "#NAME User - bouquets (TV)\n"
          "#SERVICE: 4097:7:0:a:0:0:0:0:0:0:/var/tuxbox/config/enigma/userbouquet.a.tv\n"
          "#TYPE 16385\n/var/tuxbox/config/enigma/userbouquet.a.tv\n";
    set.files[QStringLiteral("userbouquets.radio.epl")]
        = "#NAME User - bouquets (Radio)\n"
          "#SERVICE: 4097:7:0:r:0:0:0:0:0:0:/var/tuxbox/config/enigma/userbouquet.r.radio\n"
          "#TYPE 16385\n/var/tuxbox/config/enigma/userbouquet.r.radio\n";
    set.files[QStringLiteral("userbouquet.a.tv")] = "#NAME A\n#SERVICE: 1:0:1:6d66:437:1:c00000:0:0:0:\n";
    set.files[QStringLiteral("userbouquet.r.radio")] = "#NAME R\n";
    // services, services.locked and bouquets are left out, so only their line ends are checked.
    set.asRead = {QStringLiteral("userbouquets.tv.epl"), QStringLiteral("userbouquets.radio.epl"),
        QStringLiteral("userbouquet.a.tv"), QStringLiteral("userbouquet.r.radio")};
    return set;
}

struct LineEndCase
{
    // Shown as the test's name and in failure output.
    const char *name;
    // Builds the files afresh for each run.
    SetFiles (*files)();
    // The files written with CR LF (all of them when empty and `allCrLf`);
    // the others have line feeds.
    QStringList withCrLf;
    bool allCrLf = false;
    // The line end the set's new bouquet is to get.
    QByteArray newBouquet;

    // True for every file when allCrLf, else only for the names in withCrLf; e.g. in Enigma2Mixed
    // lamedb is CR LF while lamedb5 has line feeds.
    [[nodiscard]] bool crLf(const QString &file) const { return allCrLf || withCrLf.contains(file); }
};

// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const LineEndCase &c, std::ostream *out)
{
    *out << c.name;
}

class LineEnds : public ::testing::TestWithParam<LineEndCase>
{
};

// Whether every line of a text ends as `lineEnd` says.
bool endsLinesWith(const QByteArray &text, const QByteArray &lineEnd)
{
    // For CR LF each line feed needs a carriage return before it, so "a\r\nb\n" fails with 1
    // against 2; for line feeds any carriage return fails.
    return lineEnd == "\r\n" ? text.count("\r\n") == text.count('\n') : !text.contains('\r');
}

} // namespace

// A save gives every file of the set the line ends it was read with; a new
// bouquet file takes those of the set's first bouquet file.
TEST_P(LineEnds, FilesGoBackWithTheirLineEnds)
{
    const LineEndCase &c = GetParam();
    const SetFiles set = c.files();
    QTemporaryDir in;
    // Writes every file of the set, converted to CR LF where the case says.
    for (auto it = set.files.cbegin(); it != set.files.cend(); ++it)
        writeFile(QDir(in.path()).filePath(it.key()), c.crLf(it.key()) ? crlf(it.value()) : it.value());
    Document doc;
    ASSERT_TRUE(doc.open(in.path()));

    QTemporaryDir out;
    ASSERT_TRUE(doc.saveAs(out.path()));
    for (auto it = set.files.cbegin(); it != set.files.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        // The line end this file was written with, which the save must keep.
        const QByteArray lineEnd = c.crLf(it.key()) ? "\r\n" : "\n";
        const QByteArray saved = readFile(QDir(out.path()).filePath(it.key()));
        // The other files differ by the writer's comment line, so only their line ends can be
        // compared.
        if (set.asRead.contains(it.key()))
            EXPECT_EQ(saved, lineEnd == "\r\n" ? crlf(it.value()) : it.value());
        else
            EXPECT_TRUE(endsLinesWith(saved, lineEnd)) << saved.toStdString();
    }

    BouquetNodeData data;
    // Expects the set to make a new TV user bouquet, filling data with its file name among the
    // rest.
    ASSERT_EQ(doc.set.newUserBouquet(Section::Tv, data), FileSet::NewBouquet::Made);
    doc.set.addBouquet(Section::Tv, BouquetNode {QStringLiteral("New"), data});
    QTemporaryDir again;
    ASSERT_TRUE(doc.saveAs(again.path()));
    // The new file holds only its name line. In Enigma2Mixed the first TV bouquet file,
    // userbouquet.a.tv, is CR LF while bouquets.tv has line feeds, so the expected CR LF shows the
    // new file follows the bouquet file, not the index.
    EXPECT_EQ(readFile(QDir(again.path()).filePath(data.fileName)), "#NAME New" + c.newBouquet);
}

// The Mixed case gives CR LF to one file of each kind: the lamedb database, a bouquet index and a
// user bouquet. Test names come from each case's name.
INSTANTIATE_TEST_SUITE_P(Sets, LineEnds,
    ::testing::Values(LineEndCase {"Enigma2LineFeeds", enigma2, {}, false, "\n"},
        LineEndCase {"Enigma2CrLf", enigma2, {}, true, "\r\n"},
        LineEndCase {"Enigma2Mixed", enigma2,
            {QStringLiteral("lamedb"), QStringLiteral("bouquets.radio"), QStringLiteral("userbouquet.a.tv")}, false,
            "\r\n"},
        LineEndCase {"Enigma1LineFeeds", enigma1, {}, false, "\n"},
        LineEndCase {"Enigma1CrLf", enigma1, {}, true, "\r\n"}),
    [](const ::testing::TestParamInfo<LineEndCase> &info) { return std::string(info.param.name); });
