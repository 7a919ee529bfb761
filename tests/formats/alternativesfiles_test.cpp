#include "formats/filesetloader.h"
#include "formats/filesetsaver.h"

#include "core/settings.h"
#include "support/openedset.h"
#include "support/testset.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrow;
using namespace kestrow::test;

namespace {

using Document = OpenedSet;

const QByteArray Gone = "#SERVICE 1:134:1:0:0:0:0:0:0:0:FROM BOUQUET \"alternatives.gone.tv\" ORDER BY bouquet";
const QByteArray Empty = "#SERVICE 1:134:1:0:0:0:0:0:0:0:FROM BOUQUET \"alternatives.empty.tv\" ORDER BY bouquet";
const QByteArray Bouquet = "#NAME A\r\n"
                           "#SERVICE 1:134:1:0:0:0:0:0:0:0:FROM BOUQUET \"alternatives.orf.tv\" ORDER BY bouquet\r\n"
    + Gone + "\r\n#DESCRIPTION Gone\r\n" + Empty
    + "\r\n#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"subbouquet.kids.tv\" ORDER BY bouquet\r\n";
const QByteArray Alternatives = "#NAME ORF\r\n#SERVICE 1:0:1:6d66:437:1:c00000:0:0:0:\r\n";
const QByteArray Kids = "#NAME Kids\r\n#SERVICE 1:0:1:6d66:437:1:c00000:0:0:0:\r\n";

// A set whose bouquet has an alternatives entry, one whose file is
// missing, one whose file names no service, and a sub-bouquet.
void writeSet(const QString &dir)
{
    writeFile(dir + QStringLiteral("/lamedb"),
        "eDVB services /4/\ntransponders\n"
        "00c00000:0437:0001\n\ts 11778000:27500000:1:2:192:2:0\n/\n"
        "end\nservices\n"
        "6d66:00c00000:0437:0001:1:0\nORF1\np:ORF\n"
        "end\n");
    writeFile(dir + QStringLiteral("/bouquets.tv"),
        "#NAME User - bouquets (TV)\r\n"
        "#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.a.tv\" ORDER BY bouquet\r\n");
    writeFile(dir + QStringLiteral("/userbouquet.a.tv"), Bouquet);
    writeFile(dir + QStringLiteral("/alternatives.orf.tv"), Alternatives);
    writeFile(dir + QStringLiteral("/alternatives.empty.tv"), "#NAME Empty\r\n");
    writeFile(dir + QStringLiteral("/subbouquet.kids.tv"), Kids);
}

} // namespace

// An alternatives entry without the file that names its service is an entry
// without a service: said at open as such an entry is, counted with them,
// and written back as read.
TEST(Alternatives, EntryWithoutItsFileIsAnEntryWithoutAService)
{
    QTemporaryDir in;
    writeSet(in.path());
    Document doc;
    ASSERT_TRUE(doc.open(in.path()));
    EXPECT_EQ(doc.set.fileSetState(), FileSet::State::Loaded);
    const std::vector<BouquetEntry> &entries = doc.set.shownEntries();
    ASSERT_EQ(entries.size(), 4U);
    EXPECT_EQ(entries[0].kind, EntryKind::Service);
    EXPECT_EQ(entries[1].kind, EntryKind::MissingService);
    EXPECT_EQ(entries[1].name, QStringLiteral("Gone"));
    EXPECT_EQ(entries[2].kind, EntryKind::MissingService);
    EXPECT_EQ(entries[2].name, QString::fromUtf8(Empty.sliced(9)));
    const FileSet::KeptEntryCounts counts = doc.set.keptEntryCounts();
    EXPECT_EQ(counts.withoutService, 2);
    EXPECT_EQ(counts.streams, 0);
    const QStringList log = doc.logLines();
    EXPECT_EQ(
        log.count(QStringLiteral("Warning TV Favourite (userbouquet.a.tv) without corresponding service not loaded")),
        2);
    EXPECT_TRUE(log.contains(QStringLiteral("Warning -- data: ") + QString::fromUtf8(Gone)));
    EXPECT_TRUE(log.contains(QStringLiteral("Warning -- data: ") + QString::fromUtf8(Empty)));

    QTemporaryDir out;
    ASSERT_TRUE(doc.saveAs(out.path()));
    EXPECT_EQ(readFile(out.filePath(QStringLiteral("userbouquet.a.tv"))), Bouquet);
}

// The files the bouquets point to are never edited: a save into their own
// directory leaves them alone (no backups of them), Save as into another
// directory takes them along.
TEST(Alternatives, FilesGoOnlyWhereTheSetIsNew)
{
    QTemporaryDir in;
    writeSet(in.path());
    Document doc;
    ASSERT_TRUE(doc.open(in.path()));
    doc.set.setState(FileSet::State::Changed);
    ASSERT_TRUE(FileSetSaver::Save(doc.context, doc.set, doc.settings));
    ASSERT_TRUE(doc.saveAs(in.path()));
    const QDir set(in.path());
    EXPECT_TRUE(set.exists(QStringLiteral("userbouquet.a.tv_org")));
    for (const QString &name : {QStringLiteral("alternatives.orf.tv"), QStringLiteral("subbouquet.kids.tv")}) {
        EXPECT_FALSE(set.exists(name + QStringLiteral("_org"))) << name.toStdString();
        EXPECT_FALSE(set.exists(name + QStringLiteral("_bak"))) << name.toStdString();
    }
    EXPECT_EQ(readFile(set.filePath(QStringLiteral("alternatives.orf.tv"))), Alternatives);

    QTemporaryDir out;
    ASSERT_TRUE(doc.saveAs(out.path()));
    EXPECT_EQ(readFile(out.filePath(QStringLiteral("alternatives.orf.tv"))), Alternatives);
    EXPECT_EQ(readFile(out.filePath(QStringLiteral("subbouquet.kids.tv"))), Kids);
}
