/*
 * Checks which data directories DataFiles::directories gives for a program's directory. A program
 * in the build tree gets the source data, the build's data and the user's directory, in that
 * order. Any other program gets nothing under the build tree or the sources, with the user's
 * directory last. The two tree paths come from compile definitions.
 */
#include "core/datafiles.h"

#include <QDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace kestrow {
namespace {

const QString BuildTree = QStringLiteral(KESTROW_TEST_BUILD_DIR);
const QString SourceData = QDir(QStringLiteral(KESTROW_TEST_SOURCE_DIR)).filePath(QStringLiteral("resources/data"));
const QString BuildData = QDir(BuildTree).filePath(QStringLiteral("data"));

// True when a directory is the tree itself or lies below it. The added slash keeps a sibling whose
// name merely begins with the tree's path from counting.
bool mentionsTree(const QStringList &directories, const QString &tree)
{
    return std::any_of(directories.cbegin(), directories.cend(),
        [&tree](const QString &directory) { return directory == tree || directory.startsWith(tree + u'/'); });
}

TEST(DataFiles, AProgramInTheBuildTreeReadsTheSourcesAndTheBuildsData)
{
    for (const QString &program : {BuildTree, QDir(BuildTree).filePath(QStringLiteral("app/cli"))}) {
        const QStringList directories = DataFiles::directories(program);
        EXPECT_EQ(directories, (QStringList {SourceData, BuildData, DataFiles::userDirectory()}))
            << program.toStdString();
    }
    // This test is such a program: the translation table is found beside the sources.
    EXPECT_EQ(DataFiles::locate(QStringLiteral("SatcoDX TransTable.txt")),
        QDir(SourceData).filePath(QStringLiteral("SatcoDX TransTable.txt")));
}

TEST(DataFiles, AnInstalledProgramReadsOnlyItsInstalledDataAndTheUsers)
{
    // A sibling whose path only starts with the build tree's path counts as installed, and so does
    // an empty path.
    for (const QString &program :
        {QStringLiteral("/opt/kestrow/bin"), BuildTree + QStringLiteral("-other/app"), QString()}) {
        const QStringList directories = DataFiles::directories(program);
        EXPECT_FALSE(mentionsTree(directories, BuildTree)) << directories.join(u'|').toStdString();
        EXPECT_FALSE(mentionsTree(directories, SourceData)) << directories.join(u'|').toStdString();
        EXPECT_EQ(directories.last(), DataFiles::userDirectory());
    }
    // Beside the program first: a package may be installed under another prefix.
    EXPECT_EQ(DataFiles::directories(QStringLiteral("/opt/kestrow/bin")).first(),
        QStringLiteral("/opt/kestrow/share/kestrow"));
}

} // namespace
} // namespace kestrow
