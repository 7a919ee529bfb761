#include "core/bouquettree.h"
#include "edit/edithistory.h"
#include "exchange/listexport.h"
#include "exchange/listimport.h"
#include "formats/newfileset.h"
#include "support/openedset.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using namespace kestrow;
using namespace kestrow::test;

namespace {

using KeyAndName = std::pair<std::tuple<qint32, qint32, qint32, qint32, qint32>, QByteArray>;

std::map<KeyAndName, int> servicesOf(const FileSet &set)
{
    std::map<KeyAndName, int> services;
    for (const Service &service : set.services())
        ++services[{{service.sid, service.dvbNamespace, service.tsid, service.onid, service.type}, service.rawName()}];
    return services;
}

// A bouquet as the bouquets list carries it: its caption and the keys of
// the entries it lists, in order.
QString listedBouquet(const BouquetNode &node, Section section)
{
    QStringList parts {node.caption};
    for (const BouquetEntry &entry : node.entries) {
        if (section == Section::Provider || entry.refersToService())
            parts.append(QStringLiteral("%1:%2:%3:%4:%5")
                             .arg(entry.sid)
                             .arg(entry.dvbNamespace)
                             .arg(entry.tsid)
                             .arg(entry.onid)
                             .arg(entry.serviceType));
    }
    return parts.join(QLatin1Char(' '));
}

// The listed bouquets of a section from its `first` child on; a bouquet
// that lists no entry has no line and cannot come back. Providers are kept
// in order of caption, so their order is not compared.
QStringList listedBouquets(const FileSet &set, Section section, qsizetype first)
{
    QStringList bouquets;
    const BouquetSection *branch = set.tree().section(section);
    if (!branch)
        return bouquets;
    for (qsizetype i = first; i < branch->children.size(); ++i) {
        const BouquetNode &node = branch->children.at(i);
        if (std::any_of(node.entries.cbegin(), node.entries.cend(),
                [&](const BouquetEntry &entry) { return section == Section::Provider || entry.refersToService(); }))
            bouquets.append(listedBouquet(node, section));
    }
    if (section == Section::Provider)
        bouquets.sort();
    return bouquets;
}

// The set a list makes when it is imported into an empty new one.
struct ImportedSet : TestSet
{
    EditHistory &history = *new EditHistory(set);

    ListImport::Counts import(const QTemporaryDir &dir, const QByteArray &list)
    {
        NewFileSet::make(set, dir.filePath(QStringLiteral("new")));
        // A list without lines (a set without bouquets) is refused; the
        // comparison then shows whether anything should have come back.
        const auto parsed = ListImport::parse(list);
        return parsed ? parsed->apply(context, history, QStringLiteral("list.txt")) : ListImport::Counts {};
    }
};

TEST(ExportedListsCorpus, ListsReadBackIntoANewSetWithTheSameServicesAndBouquets)
{
    const QStringList sets = corpusSets();
    if (sets.isEmpty())
        GTEST_SKIP() << "no corpus";
    for (const QString &directory : sets) {
        SCOPED_TRACE(directory.toStdString());
        OpenedSet original;
        original.context.changeOptions([](ProgramOptions &options) { options.acceptServicesVersion4 = true; });
        if (!original.open(directory)) {
            // A set without a services database does not open.
            EXPECT_FALSE(QDir(directory).exists(QStringLiteral("lamedb")));
            EXPECT_FALSE(QDir(directory).exists(QStringLiteral("services")));
            continue;
        }
        QTemporaryDir dir;
        const QString servicesPath = dir.filePath(QStringLiteral("services.txt"));
        const QString bouquetsPath = dir.filePath(QStringLiteral("bouquets.txt"));
        ASSERT_TRUE(ListExport::writeServices(original.context, original.set, servicesPath));
        ASSERT_TRUE(ListExport::writeBouquets(original.context, original.set, bouquetsPath));

        if (!original.set.services().isEmpty()) {
            ImportedSet services;
            const ListImport::Counts counts = services.import(dir, readFile(servicesPath));
            EXPECT_EQ(counts.errors, 0);
            EXPECT_TRUE(servicesOf(services.set) == servicesOf(original.set));
        }

        ImportedSet bouquets;
        const ListImport::Counts counts = bouquets.import(dir, readFile(bouquetsPath));
        EXPECT_EQ(counts.errors, 0);
        // The new set's own "Favorites" comes first in each user section.
        for (const Section section : {Section::Tv, Section::Radio, Section::Provider}) {
            const qsizetype first = section == Section::Provider ? 0 : 1;
            EXPECT_EQ(listedBouquets(bouquets.set, section, first), listedBouquets(original.set, section, 0))
                << "section " << static_cast<int>(section);
        }
    }
}

// Every FEC a set holds (3/5, 4/5 and 9/10 among them) goes out and comes
// back: the set's own list read back writes no service anew.
TEST(ExportedListsCorpus, AnUnchangedServicesListChangesNothingInItsSet)
{
    const QStringList sets = corpusSets();
    if (sets.isEmpty())
        GTEST_SKIP() << "no corpus";
    for (const QString &directory : sets) {
        SCOPED_TRACE(directory.toStdString());
        OpenedSet original;
        original.context.changeOptions([](ProgramOptions &options) { options.acceptServicesVersion4 = true; });
        if (!original.open(directory) || original.set.services().isEmpty())
            continue;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("services.txt"));
        ASSERT_TRUE(ListExport::writeServices(original.context, original.set, path));
        const auto list = ListImport::parse(readFile(path));
        ASSERT_TRUE(list);
        EditHistory history(original.set);
        const ListImport::Counts counts = list->apply(original.context, history, QStringLiteral("services.txt"));
        EXPECT_EQ(counts.errors, 0);
        EXPECT_EQ(counts.added, 0);
        EXPECT_EQ(history.count(), 0);
    }
}

} // namespace
