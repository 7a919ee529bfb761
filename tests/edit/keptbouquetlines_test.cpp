#include "core/settings.h"
#include "edit/dropcommands.h"
#include "edit/edithistory.h"
#include "edit/removeentriescommand.h"
#include "formats/filesetloader.h"
#include "formats/filesetsaver.h"
#include "support/openedset.h"
#include "support/testset.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrow;
using namespace kestrow::test;

namespace {

struct Document : OpenedSet
{
    EditHistory &history = *new EditHistory(set);

    // The bouquet file as a save into a new directory writes it.
    QByteArray saved(const QString &fileName)
    {
        QTemporaryDir out;
        if (!saveAs(out.path()))
            return {};
        return readFile(out.filePath(fileName));
    }
    [[nodiscard]] EntryId entryNamed(const QString &name) const
    {
        for (const BouquetEntry &entry : set.shownEntries()) {
            if (entry.name == name)
                return entry.id;
        }
        return {};
    }
};

// A bouquet file with lines the program has no meaning for: one for the
// whole file after its name, a comment and a blank line before an entry, a
// description no entry takes, and a line after the last entry.
const QByteArray Bouquet = "#NAME Kept\r\n"
                           "#SORT 1\r\n"
                           "#SERVICE 1:0:1:6d66:437:1:c00000:0:0:0:\r\n"
                           "# the channels of ORF\r\n"
                           "\r\n"
                           "#SERVICE 1:0:1:6d67:437:1:c00000:0:0:0:\r\n"
                           "#DESCRIPTION ORF 2\r\n"
                           "#DESCRIPTION stray\r\n"
                           "#SERVICE 1:0:1:6d68:437:1:c00000:0:0:0:\r\n"
                           "#END\r\n";

void writeSet(const QString &dir)
{
    writeFile(dir + QStringLiteral("/lamedb"),
        "eDVB services /4/\ntransponders\n"
        "00c00000:0437:0001\n\ts 11778000:27500000:1:2:192:2:0\n/\n"
        "end\nservices\n"
        "6d66:00c00000:0437:0001:1:0\nORF1\np:ORF\n"
        "6d67:00c00000:0437:0001:1:0\nORF2\np:ORF\n"
        "6d68:00c00000:0437:0001:1:0\nORF3\np:ORF\n"
        "end\n");
    writeFile(dir + QStringLiteral("/bouquets.tv"),
        "#NAME User - bouquets (TV)\r\n"
        "#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.kept.tv\" ORDER BY bouquet\r\n"
        "#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.other.tv\" ORDER BY bouquet\r\n");
    writeFile(dir + QStringLiteral("/userbouquet.kept.tv"), Bouquet);
    writeFile(dir + QStringLiteral("/userbouquet.other.tv"), "#NAME Other\r\n");
}

} // namespace

// The lines are no entries: not listed, not counted, and written back in place.
TEST(KeptBouquetLines, AreNoEntriesAndGoBackInPlace)
{
    QTemporaryDir in;
    writeSet(in.path());
    Document doc;
    ASSERT_TRUE(doc.open(in.path()));
    ASSERT_EQ(doc.set.shownFileName(), QStringLiteral("userbouquet.kept.tv"));
    ASSERT_EQ(doc.set.shownEntries().size(), 3U);
    EXPECT_EQ(doc.set.shownEntries()[1].name, QStringLiteral("ORF2"));
    EXPECT_EQ(doc.set.entryCount(Section::Tv), 3);
    EXPECT_EQ(doc.set.fileSetState(), FileSet::State::Loaded);
    EXPECT_EQ(doc.saved(QStringLiteral("userbouquet.kept.tv")), Bouquet);
}

// A line before an entry moves and goes with it; the lines of the file's
// head and end stay there; a copy of the entry takes none of them; undo
// gives the file back as read.
TEST(KeptBouquetLines, FollowTheirEntryThroughEditsAndUndo)
{
    QTemporaryDir in;
    writeSet(in.path());
    Document doc;
    ASSERT_TRUE(doc.open(in.path()));
    const BouquetId kept = *doc.set.shownBouquet();

    const EntryId second = doc.entryNamed(QStringLiteral("ORF2"));
    EXPECT_EQ(DropCommands::copyEntries(doc.context, doc.history, {second}, doc.set.bouquetId(Section::Tv, 1)), 1);
    EXPECT_EQ(doc.saved(QStringLiteral("userbouquet.other.tv")),
        "#NAME Other\r\n#SERVICE 1:0:1:6d67:437:1:c00000:0:0:0:\r\n#DESCRIPTION ORF 2\r\n");
    // The stray description would now describe the first entry: it goes too.
    doc.history.push(new RemoveEntriesCommand(doc.set, kept, {second}));
    EXPECT_EQ(doc.saved(QStringLiteral("userbouquet.kept.tv")),
        "#NAME Kept\r\n"
        "#SORT 1\r\n"
        "#SERVICE 1:0:1:6d66:437:1:c00000:0:0:0:\r\n"
        "#SERVICE 1:0:1:6d68:437:1:c00000:0:0:0:\r\n"
        "#END\r\n");
    doc.history.undo();
    EXPECT_EQ(doc.saved(QStringLiteral("userbouquet.kept.tv")), Bouquet);

    ASSERT_TRUE(DropCommands::moveEntries(doc.context, doc.history, {doc.entryNamed(QStringLiteral("ORF3"))}, 0));
    EXPECT_EQ(doc.saved(QStringLiteral("userbouquet.kept.tv")),
        "#NAME Kept\r\n"
        "#SORT 1\r\n"
        "#DESCRIPTION stray\r\n"
        "#SERVICE 1:0:1:6d68:437:1:c00000:0:0:0:\r\n"
        "#SERVICE 1:0:1:6d66:437:1:c00000:0:0:0:\r\n"
        "# the channels of ORF\r\n"
        "\r\n"
        "#SERVICE 1:0:1:6d67:437:1:c00000:0:0:0:\r\n"
        "#DESCRIPTION ORF 2\r\n"
        "#END\r\n");

    while (doc.history.canUndo())
        doc.history.undo();
    EXPECT_EQ(doc.saved(QStringLiteral("userbouquet.kept.tv")), Bouquet);
    EXPECT_EQ(doc.saved(QStringLiteral("userbouquet.other.tv")), "#NAME Other\r\n");

    // A copy of the whole bouquet (into the other section) is a copy of its file.
    const std::optional<BouquetId> copy
        = DropCommands::dropBouquet(doc.context, doc.history, kept, doc.set.bouquetId(Section::Radio, 0));
    ASSERT_TRUE(copy);
    EXPECT_EQ(doc.saved(doc.set.bouquet(*copy)->data.fileName), Bouquet);
}
