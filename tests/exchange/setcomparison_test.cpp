/*
 * Tests the comparison of a loaded Enigma 2 set against a newer services file, and the
 * command-line compare that lists or applies the differences. The Comparison fixture writes a
 * small set with one TV bouquet and a second lamedb, opens the first as the document and reads the
 * second into a bare FileSet. compare lists updates, adds and deletes, with deletes unchecked;
 * apply carries out only the checked ones as a single edit. The CLI test runs the same steps
 * through the built program and checks its output, the written lamedb and its exit codes.
 */
#include "core/fileset.h"
#include "edit/edithistory.h"
#include "exchange/setcomparison.h"
#include "formats/servicesfile.h"
#include "support/clirun.h"
#include "support/openedset.h"

#include <QTemporaryDir>

#include <algorithm>

#include <gtest/gtest.h>

using namespace kestrow;
using namespace kestrow::test;

namespace {

// Wraps the service lines in a lamedb with a single transponder (namespace 00c00000, tsid 04c0,
// onid 0001), so every service of both sets sits on it.
QByteArray lamedb(const QByteArray &services)
{
    return "eDVB services /3/\ntransponders\n00c00000:04c0:0001\n\ts 11019200:27500000:0:3:192:2:0\n/\n"
           "end\nservices\n"
        + services + "end\n";
}

// The loaded set: five services, two of them in a TV bouquet.
constexpr char LoadedServices[] = "01c0:00c00000:04c0:0001:1:0\nDas Erste HD\np:ARD\n"
                                  "01c1:00c00000:04c0:0001:1:0\nZDF HD\np:ZDFvision\n"
                                  "01c2:00c00000:04c0:0001:1:0\n3sat\np:ORF\n"
                                  "01c4:00c00000:04c0:0001:1:0\nphoenix\np:ARD\n";
// The newer set: the first name with emphasis marks, the second in other
// letter case, the third gone, a new one, the last with another package.
constexpr char OtherServices[] = "01c0:00c00000:04c0:0001:1:0\n\xc2\x86"
                                 "Das Erste\xc2\x87 HD\np:ARD\n"
                                 "01c1:00c00000:04c0:0001:1:0\nzdf HD\np:ZDFvision,f:40\n"
                                 "01c3:00c00000:04c0:0001:1:0\narte\np:ARTE\n"
                                 "01c4:00c00000:04c0:0001:1:0\nphoenix\np:ARD2\n";

struct Comparison : ::testing::Test
{
    void SetUp() override
    {
        // The fav bouquet lists 1c1 and 1c2, so it sees both an update and a delete.
        writeFile(setDir.filePath(QStringLiteral("lamedb")), lamedb(LoadedServices));
        writeFile(setDir.filePath(QStringLiteral("bouquets.tv")),
            "#NAME User - bouquets (TV)\n#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.fav.tv\" ORDER BY "
            "bouquet\n");
        writeFile(setDir.filePath(QStringLiteral("userbouquet.fav.tv")),
            "#NAME Fav\n#SERVICE 1:0:1:1c1:4c0:1:c00000:0:0:0:\n#SERVICE 1:0:1:1c2:4c0:1:c00000:0:0:0:\n");
        writeFile(otherDir.filePath(QStringLiteral("lamedb")), lamedb(OtherServices));
        ASSERT_TRUE(doc.open(setDir.path()));
        // The other set is read from its lamedb alone and has no bouquets. usable() is checked
        // because a partial read would skew every comparison.
        ASSERT_TRUE(ServicesFile::read(doc.context, other, otherDir.filePath(QStringLiteral("lamedb"))).usable());
    }

    [[nodiscard]] const Service *service(qint32 sid) const
    {
        // The key is built from the sid plus the one transponder, namespace, onid and service type
        // 1 that the lamedb above uses.
        const int row = doc.set.services().findKey({sid, 0xc00000, 0x4c0, 1, 1});
        return row < 0 ? nullptr : &doc.set.services().at(row);
    }

    [[nodiscard]] qsizetype providerCount() const
    {
        // Gives zero when the set has no provider section, so counts taken before and after can be
        // compared either way.
        const BouquetSection *providers = doc.set.tree().section(Section::Provider);
        return providers ? providers->children.size() : 0;
    }

    [[nodiscard]] QMap<QString, QByteArray> saved()
    {
        // The save folders are kept in saves so that earlier saves stay on disk until the fixture
        // ends.
        QTemporaryDir &out = *saves.emplace_back(std::make_unique<QTemporaryDir>());
        EXPECT_TRUE(doc.saveAs(out.path()));
        return filesOf(out.path());
    }

    QTemporaryDir setDir;
    QTemporaryDir otherDir;
    OpenedSet doc;
    EditHistory history {doc.set};
    FileSet other;
    std::vector<std::unique_ptr<QTemporaryDir>> saves;
};

TEST_F(Comparison, ListsAddsUpdatesAndUncheckedDeletes)
{
    // 1c0 is not listed, so the emphasis marks around its name do not count as a change. 1c1
    // differs only in letter case and 1c4 only in its package, and both are listed as updates; the
    // old value reads as "name/package".
    const std::vector<SetComparison::Difference> differences = SetComparison::compare(doc.set, other);
    const struct
    {
        SetComparison::Action action;
        qint32 sid;
        const char *old;
        bool checked;
    } expected[] = {
        {SetComparison::Action::Update, 0x1c1, "ZDF HD/ZDFvision", true},
        {SetComparison::Action::Add, 0x1c3, "", true},
        {SetComparison::Action::Update, 0x1c4, "phoenix/ARD", true},
        {SetComparison::Action::Delete, 0x1c2, "", false},
    };
    ASSERT_EQ(differences.size(), std::size(expected));
    for (size_t i = 0; i < differences.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(differences[i].action, expected[i].action);
        EXPECT_EQ(differences[i].key.sid, expected[i].sid);
        EXPECT_EQ(differences[i].oldNameAndPackage, QString::fromUtf8(expected[i].old));
        EXPECT_EQ(differences[i].checked, expected[i].checked);
    }
    // A set compared with itself gives no differences.
    EXPECT_TRUE(SetComparison::compare(doc.set, doc.set).empty());
}

TEST_F(Comparison, ApplyingIsOneEditThatUndoesExactly)
{
    const QMap<QString, QByteArray> before = saved();
    const qsizetype providersBefore = providerCount();
    const int commands = history.count();
    // Unchecked deletes are skipped, so 3sat stays. The two updates and the add count, and one
    // command is pushed.
    const SetComparison::Counts counts = SetComparison::apply(doc.context, history, other,
        SetComparison::compare(doc.set, other), QString::fromLatin1(SetComparison::BouquetName));
    EXPECT_EQ(history.count(), commands + 1);
    EXPECT_EQ(counts.added, 1);
    EXPECT_EQ(counts.updated, 2);
    EXPECT_EQ(counts.deleted, 0);

    // The unchecked delete left the service in place.
    ASSERT_TRUE(service(0x1c2));
    const Service *updated = service(0x1c1);
    ASSERT_TRUE(updated);
    EXPECT_EQ(updated->name(), QStringLiteral("zdf HD"));
    // The flags come from the "f:40" field of the package line in the newer file.
    EXPECT_EQ(updated->flags, 0x40);
    EXPECT_TRUE(updated->isNew);
    const BouquetNode &fav = doc.set.tree().section(Section::Tv)->children.at(0);
    // The bouquet entry's name follows the updated service name.
    EXPECT_EQ(fav.entries.front().name, QStringLiteral("zdf HD"));
    const Service *added = service(0x1c3);
    ASSERT_TRUE(added);
    EXPECT_TRUE(added->isNew);
    // An Enigma 2 set keeps no provider bouquets: the added TV service goes
    // to a TV user bouquet, which the save writes.
    EXPECT_EQ(providerCount(), providersBefore);
    const BouquetSection *tv = doc.set.tree().section(Section::Tv);
    const auto made = std::find_if(tv->children.cbegin(), tv->children.cend(),
        [](const BouquetNode &node) { return node.caption == QStringLiteral("@Kestrow Compare"); });
    ASSERT_NE(made, tv->children.cend());
    ASSERT_EQ(made->entries.size(), 1U);
    EXPECT_EQ(made->entries.front().serviceId, added->id);
    const QMap<QString, QByteArray> after = saved();
    // The comparison is upper-cased because the save may write the service reference in either
    // case of hex digits.
    EXPECT_TRUE(std::any_of(after.cbegin(), after.cend(), [](const QByteArray &content) {
        return content.startsWith("#NAME @Kestrow Compare\n")
            && content.toUpper().contains("#SERVICE 1:0:1:1C3:4C0:1:C00000:0:0:0:");
    }));
    EXPECT_TRUE(doc.logContains(QStringLiteral("Compare services: service arte on satellite at 19,2 added")));
    EXPECT_TRUE(doc.logContains(QStringLiteral("2 servicenames updated in active fileset")));

    history.undo();
    // A save after undo matches the first save byte for byte, including the bouquet files.
    EXPECT_EQ(saved(), before);
}

TEST_F(Comparison, ACheckedDeleteTakesItsEntriesAndNoBouquetNameNoBouquet)
{
    const qsizetype providersBefore = providerCount();
    std::vector<SetComparison::Difference> differences = SetComparison::compare(doc.set, other);
    for (SetComparison::Difference &difference : differences)
        difference.checked = difference.action != SetComparison::Action::Update;
    const SetComparison::Counts counts = SetComparison::apply(doc.context, history, other, differences, {});
    EXPECT_EQ(counts.deleted, 1);
    EXPECT_EQ(counts.updated, 0);
    EXPECT_FALSE(service(0x1c2));
    EXPECT_TRUE(service(0x1c3));
    // Deleting 3sat takes its entry out of the fav bouquet, leaving only 1c1. With an empty
    // bouquet name, no bouquet is made for the added service.
    EXPECT_EQ(doc.set.tree().section(Section::Tv)->children.at(0).entries.size(), 1U);
    EXPECT_EQ(providerCount(), providersBefore);
    EXPECT_TRUE(doc.logContains(QStringLiteral(
        "Compare services: service 3sat on satellite at 19,2 deleted from services and from 1 bouquets")));
    // An add whose key is in the set by then is passed over.
    EXPECT_EQ(SetComparison::apply(doc.context, history, other, differences, {}).added, 0);
}

TEST(CompareCli, PrintsTheDifferencesAndAppliesTheNamedActions)
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("set/lamedb")), lamedb(LoadedServices));
    writeFile(dir.filePath(QStringLiteral("newer/lamedb")), lamedb(OtherServices));
    const QString set = dir.filePath(QStringLiteral("set"));
    // The second argument may be a lamedb path, as here, or a folder, as in the apply run below.
    const CliRun listed = runCli(
        QStringLiteral(KESTROW_CLI), {QStringLiteral("compare"), set, dir.filePath(QStringLiteral("newer/lamedb"))});
    ASSERT_EQ(listed.exitCode, 0) << listed.output.toStdString();
    // Each line gives the action, the new name and the key as lowercase hex without leading zeros.
    for (const char *line :
        {"Update\tzdf HD\t1c1:c00000:4c0:1:1", "Add\tarte\t1c3:c00000:4c0:1:1", "Delete\t3sat\t1c2:c00000:4c0:1:1"})
        EXPECT_TRUE(listed.output.contains(QLatin1String(line))) << line;

    const QString out = dir.filePath(QStringLiteral("out"));
    const CliRun applied = runCli(QStringLiteral(KESTROW_CLI),
        {QStringLiteral("compare"), set, dir.filePath(QStringLiteral("newer")), QStringLiteral("--apply"),
            QStringLiteral("add,delete"), QStringLiteral("--out"), out});
    ASSERT_EQ(applied.exitCode, 0) << applied.output.toStdString();
    EXPECT_TRUE(applied.output.contains(QStringLiteral("services added: 1")));
    EXPECT_TRUE(applied.output.contains(QStringLiteral("services deleted: 1")));
    const QByteArray written = readFile(out + QStringLiteral("/lamedb"));
    EXPECT_TRUE(written.contains("arte"));
    EXPECT_FALSE(written.contains("3sat"));
    // The update was not among the named actions, so the old spelling "ZDF HD" is written.
    EXPECT_TRUE(written.contains("ZDF HD"));

    const struct
    {
        QStringList arguments;
        int exitCode;
    } refused[] = {
        {{QStringLiteral("compare"), set}, 1},
        {{QStringLiteral("compare"), set, set, QStringLiteral("--apply"), QStringLiteral("add")}, 1},
        {{QStringLiteral("compare"), set, set, QStringLiteral("--apply"), QStringLiteral("move"),
             QStringLiteral("--out"), out},
            1},
        {{QStringLiteral("compare"), set, dir.filePath(QStringLiteral("none"))}, 2},
    };
    for (const auto &run : refused)
        EXPECT_EQ(runCli(QStringLiteral(KESTROW_CLI), run.arguments).exitCode, run.exitCode)
            << run.arguments.join(QLatin1Char(' ')).toStdString();
}

} // namespace
