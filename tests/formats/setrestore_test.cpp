/*
 * Checks SetRestore on Enigma 2 sets written to temporary directories. fileNames lists an opened
 * set's files in a fixed order. restore puts each named file back from its _bak or _org copy,
 * moves the replaced version to another backup name and logs one line per file. It refuses backups
 * that are not plain files, and writes through a link only when the links map from reading the set
 * holds it. A FaultyDisk counts the steps, then fails or stops each one in turn; after any left
 * journal the next open must finish the restore. The command line's restore mode is also run.
 */
#include "formats/savetransaction.h"
#include "formats/setdirectory.h"
#include "formats/setrestore.h"
#include "support/clirun.h"
#include "support/faultydisk.h"
#include "support/openedset.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace kestrow {
namespace {

using test::readFile;
using test::writeFile;

// One service, 0001, which userbouquet.news.tv refers to.
const QByteArray Lamedb = "eDVB services /4/\ntransponders\n"
                          "00c00000:0437:0001\n\ts 11778000:27500000:1:2:192:2:0\n/\n"
                          "end\nservices\n"
                          "0001:00c00000:0437:0001:1:0:0\nOne\np:A\n"
                          "end\n";

// Every file of a directory by name, as it is.
QMap<QString, QByteArray> snapshot(const QString &directory)
{
    QMap<QString, QByteArray> files;
    const QDir dir(directory);
    // Hidden files are read too, so any dot file left in the directory makes two snapshots differ.
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden))
        files.insert(name, readFile(dir.filePath(name)));
    return files;
}

// An Enigma 2 set with two TV bouquets and one Radio bouquet.
void writeSet(const QString &dir)
{
    writeFile(dir + QStringLiteral("/lamedb"), Lamedb);
    writeFile(dir + QStringLiteral("/bouquets.tv"),
        "#NAME Bouquets (TV)\n"
        "#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.news.tv\" ORDER BY bouquet\n"
        "#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.film.tv\" ORDER BY bouquet\n");
    writeFile(dir + QStringLiteral("/bouquets.radio"),
        "#NAME Bouquets (Radio)\n"
        "#SERVICE 1:7:2:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.music.radio\" ORDER BY bouquet\n");
    writeFile(dir + QStringLiteral("/userbouquet.news.tv"), "#NAME News\n#SERVICE 1:0:1:1:437:1:C00000:0:0:0:\n");
    writeFile(dir + QStringLiteral("/userbouquet.film.tv"), "#NAME Film\n");
    writeFile(dir + QStringLiteral("/userbouquet.music.radio"), "#NAME Music\n");
}

TEST(SetRestoreTest, FileListInItsOrder)
{
    QTemporaryDir dir;
    writeSet(dir.path());
    test::OpenedSet doc;
    ASSERT_TRUE(doc.open(dir.path()));
    // Names writeSet never wrote, such as services and satellites.xml, are listed too. The
    // bouquets follow their index: news before film, as bouquets.tv lists them, and the radio
    // bouquet after userbouquets.radio.epl.
    EXPECT_EQ(SetRestore::fileNames(doc.set),
        (QStringList {QStringLiteral("services"), QStringLiteral("services.locked"), QStringLiteral("bouquets"),
            QStringLiteral("satellites.xml"), QStringLiteral("userbouquets.tv.epl"), QStringLiteral("lamedb"),
            QStringLiteral("bouquets.tv"), QStringLiteral("bouquets.radio"), QStringLiteral("userbouquet.news.tv"),
            QStringLiteral("userbouquet.film.tv"), QStringLiteral("userbouquets.radio.epl"),
            QStringLiteral("userbouquet.music.radio")}));
}

// The files of today's sets have backups like any other: lamedb5, the
// parental and stream relay lists and the sub-bouquets are listed and restored.
TEST(SetRestoreTest, TodaysFilesAreListedAndRestored)
{
    QTemporaryDir dir;
    writeSet(dir.path());
    // The film bouquet now refers to a sub-bouquet, so subbouquet.classics.tv is reached only
    // through a bouquet.
    writeFile(dir.filePath(QStringLiteral("userbouquet.film.tv")),
        "#NAME Film\n#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"subbouquet.classics.tv\" ORDER BY bouquet\n");
    const QStringList added {QStringLiteral("lamedb5"), QStringLiteral("blacklist"), QStringLiteral("whitelist"),
        QStringLiteral("whitelist_streamrelay"), QStringLiteral("subbouquet.classics.tv")};
    // Each added file gets a current and an _org version with different text, so the check below
    // sees whether the restore reached it.
    for (const QString &name : added) {
        writeFile(dir.filePath(name), "#NAME changed since\n");
        writeFile(dir.filePath(name + QStringLiteral("_org")), "#NAME as received\n");
    }
    test::OpenedSet doc;
    ASSERT_TRUE(doc.open(dir.path()));
    const QStringList names = SetRestore::fileNames(doc.set);
    for (const QString &name : added)
        EXPECT_TRUE(names.contains(name)) << name.toStdString();
    // terrestrial.xml is not in the directory and must not be listed.
    EXPECT_FALSE(names.contains(QStringLiteral("terrestrial.xml")));
    QStringList restored;
    // The listed names without an _org copy are skipped, as the RestoreCases table shows, and
    // restore still succeeds.
    ASSERT_TRUE(SetRestore::restore(doc.context, dir.path(), names, SetRestore::Source::Original, {}, &restored));
    for (const QString &name : added)
        EXPECT_EQ(readFile(dir.filePath(name)), "#NAME as received\n") << name.toStdString();
}

TEST(SetRestoreTest, RestoreCases)
{
    struct Case
    {
        const char *name;
        SetRestore::Source source;
        std::map<std::string, QByteArray> before; // "a" is the file named
        std::map<std::string, QByteArray> after;
    };
    // A Backup restore needs a current file and swaps it with _bak, leaving _org as it was. An
    // Original restore copies _org into place even with no current file; the replaced version goes
    // to _bak, overwriting "last" in the fourth case and creating _bak in the sixth.
    const Case cases[] = {
        {"backup: the current version becomes the backup", SetRestore::Source::Backup,
            {{"a", "now"}, {"a_bak", "last"}, {"a_org", "first"}},
            {{"a", "last"}, {"a_bak", "now"}, {"a_org", "first"}}},
        {"backup without a current file: nothing", SetRestore::Source::Backup, {{"a_bak", "last"}},
            {{"a_bak", "last"}}},
        {"no backup: nothing", SetRestore::Source::Backup, {{"a", "now"}, {"a_org", "first"}},
            {{"a", "now"}, {"a_org", "first"}}},
        {"original stays", SetRestore::Source::Original, {{"a", "now"}, {"a_bak", "last"}, {"a_org", "first"}},
            {{"a", "first"}, {"a_bak", "now"}, {"a_org", "first"}}},
        {"original without a current file", SetRestore::Source::Original, {{"a_org", "first"}},
            {{"a", "first"}, {"a_org", "first"}}},
        {"original of a file never saved again", SetRestore::Source::Original, {{"a", "now"}, {"a_org", "first"}},
            {{"a", "first"}, {"a_bak", "now"}, {"a_org", "first"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        for (const auto &[name, content] : c.before)
            writeFile(dir.filePath(QString::fromStdString(name)), content);
        test::TestSet doc;
        // ../a names a file outside the directory and b has no file at all. The exact snapshot
        // comparison shows restore touches neither and still succeeds.
        ASSERT_TRUE(SetRestore::restore(
            doc.context, dir.path(), {QStringLiteral("a"), QStringLiteral("../a"), QStringLiteral("b")}, c.source, {}));
        QMap<QString, QByteArray> after;
        for (const auto &[name, content] : c.after)
            after.insert(QString::fromStdString(name), content);
        EXPECT_EQ(snapshot(dir.path()), after);
    }
}

// One line per file, telling what it was restored from and where the
// version it replaced went: nothing reads as if a backup were lost.
TEST(SetRestoreTest, LogLinesOfARestore)
{
    struct Case
    {
        SetRestore::Source source;
        std::map<std::string, QByteArray> before;
        QString line;
    };
    // Where the replaced version goes depends on what exists. A Backup restore with _org present
    // swaps into _bak, but with no _org the replaced file becomes lamedb_org. An Original restore
    // puts it into _bak, and with no current file the line has no second part.
    const Case cases[] = {
        {SetRestore::Source::Backup, {{"lamedb", "now"}, {"lamedb_bak", "last"}, {"lamedb_org", "first"}},
            QStringLiteral("lamedb restored from lamedb_bak; the version it replaced is now lamedb_bak")},
        {SetRestore::Source::Backup, {{"lamedb", "now"}, {"lamedb_bak", "last"}},
            QStringLiteral("lamedb restored from lamedb_bak; the version it replaced is now lamedb_org")},
        {SetRestore::Source::Original, {{"lamedb", "now"}, {"lamedb_org", "first"}},
            QStringLiteral("lamedb restored from lamedb_org; the version it replaced is now lamedb_bak")},
        {SetRestore::Source::Original, {{"lamedb_org", "first"}}, QStringLiteral("lamedb restored from lamedb_org")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        QTemporaryDir dir;
        for (const auto &[name, content] : c.before)
            writeFile(dir.filePath(QString::fromStdString(name)), content);
        test::TestSet doc;
        QStringList restored;
        ASSERT_TRUE(SetRestore::restore(doc.context, dir.path(), {QStringLiteral("lamedb")}, c.source, {}, &restored));
        EXPECT_EQ(restored, QStringList {QStringLiteral("lamedb")});
        // Exactly one log line, at Info level, and restored names only the file asked for.
        EXPECT_EQ(doc.logLines(), QStringList {QStringLiteral("Info ") + c.line});
    }
}

// A backup must be a plain file of the set: a link (to a file elsewhere or
// to nothing) or a folder is refused, and nothing changes.
TEST(SetRestoreTest, BackupsThatAreNoPlainFilesAreRefused)
{
    for (const SetRestore::Source source : {SetRestore::Source::Backup, SetRestore::Source::Original}) {
        for (const char *kind : {"link", "dangling link", "folder"}) {
            SCOPED_TRACE(std::string(kind) + SetRestore::suffix(source).toStdString());
            QTemporaryDir dir;
            QTemporaryDir outside;
            // A file outside the set, so a link to it is a backup that points out of the set.
            const QString secret = outside.filePath(QStringLiteral("secret"));
            writeFile(secret, "not of the set");
            writeFile(dir.filePath(QStringLiteral("lamedb")), "now");
            // The backup's name is lamedb plus the source's suffix, and here it is a folder, a
            // link to secret, or a link to a missing file.
            const QString backup = dir.filePath(QStringLiteral("lamedb") + SetRestore::suffix(source));
            if (kind == std::string("folder"))
                ASSERT_TRUE(QDir().mkpath(backup));
            else
                ASSERT_TRUE(QFile::link(
                    kind == std::string("link") ? secret : outside.filePath(QStringLiteral("gone")), backup));
            test::TestSet doc;
            // Refused: restore returns false, the current lamedb keeps "now", and the first error
            // names the backup path in native separators.
            EXPECT_FALSE(SetRestore::restore(doc.context, dir.path(), {QStringLiteral("lamedb")}, source, {}));
            EXPECT_EQ(readFile(dir.filePath(QStringLiteral("lamedb"))), "now");
            EXPECT_TRUE(
                doc.ui.texts(ScriptedUi::Kind::Error)
                    .value(0)
                    .contains(QDir::toNativeSeparators(backup) + QStringLiteral(" is not a plain file of the set")));
        }
    }
}

// A set file that is a link is written through only when the set found it
// so when it was read; one put there since is refused.
TEST(SetRestoreTest, LinksAreWrittenThroughOnlyAsTheSetWasRead)
{
    for (const bool asRead : {true, false}) {
        SCOPED_TRACE(asRead ? "as read" : "put there since");
        QTemporaryDir dir;
        QTemporaryDir outside;
        const QString target = outside.filePath(QStringLiteral("lamedb"));
        writeFile(target, "now");
        ASSERT_TRUE(QFile::link(target, dir.filePath(QStringLiteral("lamedb"))));
        writeFile(dir.filePath(QStringLiteral("lamedb_bak")), "last");
        // The links map stands for what SetDirectory found when the set was read; an empty map
        // says lamedb was no link then.
        const QHash<QString, QString> links = asRead ? SetDirectory(dir.path()).links() : QHash<QString, QString>();
        test::TestSet doc;
        // The restore succeeds only when the link was known at read time.
        EXPECT_EQ(
            SetRestore::restore(doc.context, dir.path(), {QStringLiteral("lamedb")}, SetRestore::Source::Backup, links),
            asRead);
        // A successful restore writes "last" into the link's target, and a refused one leaves it
        // as it was.
        EXPECT_EQ(readFile(target), asRead ? "last" : "now");
        // Either way lamedb stays a link and is not replaced by a plain file.
        EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("lamedb"))).isSymLink());
        // No file other than the target appears beside it, so nothing is written into the outside
        // folder.
        EXPECT_EQ(QDir(outside.path()).entryList(QDir::Files), QStringList {QStringLiteral("lamedb")});
    }
}

// A restore cut at every step (a failing step, or a stop as in a crash):
// every file of the set is there with its old or its restored content, a
// failed restore changed nothing, and the next open finishes or undoes a
// stopped one.
TEST(SetRestoreTest, CutAtEveryStep)
{
    QTemporaryDir dir;
    writeSet(dir.path());
    const QStringList names {QStringLiteral("lamedb"), QStringLiteral("bouquets.tv"),
        QStringLiteral("userbouquet.news.tv"), QStringLiteral("userbouquet.film.tv")};
    for (const QString &name : names) {
        writeFile(dir.filePath(name + QStringLiteral("_org")), readFile(dir.filePath(name)));
        // The _bak copy ends in "#bak\n", so a restored file can be told apart from the one it
        // replaced.
        writeFile(dir.filePath(name + QStringLiteral("_bak")), readFile(dir.filePath(name)) + "#bak\n");
    }
    const auto before = snapshot(dir.path());
    // Removes every file, hidden ones included, and writes back the first snapshot so each run
    // starts from the same directory.
    const auto reset = [&] {
        QDir directory(dir.path());
        for (const QString &name : directory.entryList(QDir::Files | QDir::Hidden))
            directory.remove(name);
        for (auto it = before.constBegin(); it != before.constEnd(); ++it)
            writeFile(directory.filePath(it.key()), it.value());
    };
    test::TestSet doc;
    // A FaultyDisk that is never told to fail only counts the restore's steps.
    test::FaultyDisk counter;
    ASSERT_TRUE(SetRestore::restore(doc.context, dir.path(), names, SetRestore::Source::Backup, {}, nullptr, &counter));
    const auto complete = snapshot(dir.path());
    ASSERT_EQ(complete.value(QStringLiteral("lamedb")), Lamedb + "#bak\n");
    const int steps = counter.steps;
    // More than eight steps for four files; the loops below then cut at each of them.
    ASSERT_GT(steps, 8);

    for (const bool stop : {false, true}) {
        // Each run cuts the restore at step n, first by a failing step and then by a stop as in a
        // crash.
        for (int n = 1; n <= steps; ++n) {
            SCOPED_TRACE((stop ? "stop at step " : "fail at step ") + std::to_string(n));
            reset();
            test::FaultyDisk disk;
            disk.failAt = n;
            disk.stop = stop;
            test::TestSet cut;
            const bool done
                = SetRestore::restore(cut.context, dir.path(), names, SetRestore::Source::Backup, {}, nullptr, &disk);
            const auto files = snapshot(dir.path());
            // No file may be missing or hold a mix: each has either its state before or its fully
            // restored content.
            for (const QString &name : names) {
                ASSERT_TRUE(files.contains(name)) << name.toStdString();
                EXPECT_TRUE(files.value(name) == before.value(name) || files.value(name) == complete.value(name))
                    << name.toStdString();
            }
            // A failed step that is not a stop must leave the whole directory as before, backups
            // and hidden files included.
            if (!done && !stop) {
                EXPECT_EQ(snapshot(dir.path()), before);
            }
            // Without a journal there is nothing for the next open to do.
            if (!SaveTransaction::hasJournal(dir.path()))
                continue;
            // The next open offers to finish (Yes) the interrupted restore or asks nothing when every file is in place.
            test::OpenedSet next;
            // A queued Yes answers the question the open asks when some file is not yet in place;
            // otherwise no answer is queued.
            if (!SaveTransaction::everyFileInPlace(dir.path(), *SaveTransaction::readJournal(dir.path())))
                next.ui.queueAnswer(Ui::Answer::Yes);
            ASSERT_TRUE(next.open(dir.path()));
            // Whenever a journal was left, every file must hold its restored content after the
            // open.
            for (const QString &name : names)
                EXPECT_EQ(readFile(dir.filePath(name)), complete.value(name)) << name.toStdString();
        }
    }
}

TEST(SetRestoreTest, CommandLine)
{
    QTemporaryDir dir;
    writeSet(dir.path());
    writeFile(dir.filePath(QStringLiteral("bouquets.tv_org")), "#NAME Bouquets (TV)\n");
    writeFile(dir.filePath(QStringLiteral("userbouquet.film.tv_bak")), "#NAME Old film\n");
    const QString cli = QStringLiteral(KESTROW_CLI);

    // --backup with no file names restores every listed file that has a _bak; here only the film
    // bouquet has one.
    const test::CliRun all = test::runCli(cli, {QStringLiteral("restore"), dir.path(), QStringLiteral("--backup")});
    ASSERT_EQ(all.exitCode, 0) << all.output.toStdString();
    EXPECT_TRUE(all.output.contains(QStringLiteral("restored: userbouquet.film.tv\n"))) << all.output.toStdString();
    EXPECT_EQ(readFile(dir.filePath(QStringLiteral("userbouquet.film.tv"))), QByteArray("#NAME Old film\n"));

    // --original with a name restores just bouquets.tv from its _org.
    const test::CliRun named = test::runCli(
        cli, {QStringLiteral("restore"), dir.path(), QStringLiteral("--original"), QStringLiteral("bouquets.tv")});
    ASSERT_EQ(named.exitCode, 0) << named.output.toStdString();
    EXPECT_EQ(readFile(dir.filePath(QStringLiteral("bouquets.tv"))), QByteArray("#NAME Bouquets (TV)\n"));

    // Usage errors exit with 1: no source option, both options, or no directory.
    for (const QStringList &bad : {QStringList {QStringLiteral("restore"), dir.path()},
             QStringList {
                 QStringLiteral("restore"), dir.path(), QStringLiteral("--backup"), QStringLiteral("--original")},
             QStringList {QStringLiteral("restore"), QStringLiteral("--backup")}})
        EXPECT_EQ(test::runCli(cli, bad).exitCode, 1) << bad.join(QLatin1Char(' ')).toStdString();
    QTemporaryDir empty;
    // A directory with no set exits with 2, apart from the usage errors' 1.
    EXPECT_EQ(test::runCli(cli, {QStringLiteral("restore"), empty.path(), QStringLiteral("--backup")}).exitCode, 2);
}

} // namespace
} // namespace kestrow
