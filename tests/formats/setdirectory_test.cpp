/*
 * Checks SetDirectory's name lookup in one directory. path gives the file an asked name resolves
 * to, exists tells whether that is a regular file, and read returns its bytes or nullopt. An exact
 * name takes precedence over a case-insensitive match, even when the exact entry is a directory.
 */
#include "formats/setdirectory.h"

#include "support/testset.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrow;
using namespace kestrow::test;

// A name is found as written, then in any case; a missing name gives the
// path it would have, and a directory is no file.
TEST(SetDirectory, FindsNamesAsWrittenThenInAnyCase)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QDir dir(root.path());
    writeFile(dir.filePath(QStringLiteral("lamedb")), "services");
    writeFile(dir.filePath(QStringLiteral("Userbouquet.Fav.TV")), "fav");
    // Two files that differ only in case: each spelling, asked as written, must find its own file.
    writeFile(dir.filePath(QStringLiteral("userbouquet.both.tv")), "lower");
    writeFile(dir.filePath(QStringLiteral("USERBOUQUET.BOTH.TV")), "upper");
    ASSERT_TRUE(dir.mkdir(QStringLiteral("bouquets")));
    // BOUQUETS differs from the directory bouquets only in case; asking for bouquets still
    // resolves to the directory, which is no file.
    writeFile(dir.filePath(QStringLiteral("BOUQUETS")), "hidden by the directory");
    const SetDirectory files(root.path());

    const struct
    {
        const char *asked;
        const char *found;
        const char *content; // null: no file
    } cases[] = {
        {"lamedb", "lamedb", "services"},
        {"LameDB", "lamedb", "services"},
        {"userbouquet.fav.tv", "Userbouquet.Fav.TV", "fav"},
        {"userbouquet.both.tv", "userbouquet.both.tv", "lower"},
        {"USERBOUQUET.BOTH.TV", "USERBOUQUET.BOTH.TV", "upper"},
        {"satellites.xml", "satellites.xml", nullptr},
        {"bouquets", "bouquets", nullptr},
    };
    for (const auto &c : cases) {
        const QString asked = QString::fromLatin1(c.asked);
        SCOPED_TRACE(c.asked);
        EXPECT_EQ(files.path(asked), dir.filePath(QString::fromLatin1(c.found)));
        EXPECT_EQ(files.exists(asked), c.content != nullptr);
        // read returns nullopt both for a missing name and for a directory.
        EXPECT_EQ(files.read(asked), c.content ? std::optional<QByteArray>(c.content) : std::nullopt);
    }
}
