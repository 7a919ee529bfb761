/*
 * Tests ReceiveJob end to end against FtpServer processes. Each test lays out or picks a set
 * directory and starts a server on it with script options. It then builds a profile from the
 * server and runs the job with runAndWait while a Transcript collects its log. Finally it compares
 * job.result(), a snapshot of the target directory and the logged lines. Corpus sets are checked
 * against expectedFiles, which derives the file list from the set itself and not from the job.
 * Other tests cover an odd receiver layout, refused names, the size cap, stale work folders, a
 * selection, cancelling, and failures that must leave the target untouched.
 */
#include "ftpserver.h"
#include "transcript.h"

#include "core/messages.h"
#include "receiver/receivejob.h"
#include "support/testset.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace kestrow {
namespace {

using test::FtpServer;
using test::snapshot;
using test::Transcript;

// The files a receive of a set directory must bring, worked out apart from
// the job: the fixed names, then what the indexes and bouquet files name.
QSet<QString> expectedFiles(const QString &directory)
{
    const QDir dir(directory);
    // A set counts as Enigma 2 when it holds lamedb; otherwise the Enigma 1 fixed names apply.
    const bool enigma2 = dir.exists(QStringLiteral("lamedb"));
    QStringList wanted = enigma2
        ? QStringList {QStringLiteral("lamedb"), QStringLiteral("lamedb5"), QStringLiteral("settings"),
            QStringLiteral("whitelist"), QStringLiteral("blacklist"), QStringLiteral("bouquets.tv"),
            QStringLiteral("bouquets.radio")}
        : QStringList {QStringLiteral("services"), QStringLiteral("services.locked"), QStringLiteral("bouquets"),
            QStringLiteral("userbouquets.tv.epl"), QStringLiteral("userbouquets.radio.epl")};
    // The three transponder files are wanted on either kind of receiver.
    wanted << QStringLiteral("satellites.xml") << QStringLiteral("terrestrial.xml") << QStringLiteral("cables.xml");
    // No index names the alternatives.* files, so they are taken from the directory listing.
    for (const QString &name : dir.entryList(QDir::Files)) {
        if (name.startsWith(QLatin1String("alternatives.")))
            wanted.append(name);
    }
    // A quoted bouquet name is looked for in every file, so bouquets named by other bouquets are
    // followed too.
    static const QRegularExpression quoted(QStringLiteral("FROM BOUQUET \"([^\"]+)\""));
    // Index lines that name their file after the last ":" or by its path.
    static const QRegularExpression afterColon(
        QStringLiteral("^#SERVICE[^\\r\\n]*:([^:\"/\\r\\n]+)\\r?$"), QRegularExpression::MultilineOption);
    // For example, an Enigma 1 line ending in "/var/tuxbox/config/enigma/userbouquet.6dca4e.tv"
    // yields "userbouquet.6dca4e.tv"; the optional \r lets CRLF files match as well.
    static const QRegularExpression byPath(
        QStringLiteral("^#SERVICE[^\\r\\n]*/([^/\\r\\n]+\\.(tv|radio))\\r?$"), QRegularExpression::MultilineOption);
    QSet<QString> found;
    // wanted grows while it is walked, so it is indexed rather than iterated. Each name a file
    // gives is appended and visited later in the same loop, until no new names come.
    for (qsizetype i = 0; i < wanted.size(); ++i) {
        const QString name = wanted.at(i);
        // found skips names already seen, so files naming each other cannot loop. Names that are
        // missing or are directories are left out, as the job must not bring them either.
        if (found.contains(name) || !QFileInfo(dir.filePath(name)).isFile())
            continue;
        found.insert(name);
        const QString text = QString::fromUtf8(test::readFile(dir.filePath(name)));
        // Only index files, bouquets.* and userbouquets.*, are searched for the unquoted forms.
        const bool index
            = name.startsWith(QLatin1String("bouquets.")) || name.startsWith(QLatin1String("userbouquets."));
        for (const QRegularExpression *pattern : {&quoted, &afterColon, &byPath}) {
            // quoted runs on every file. On index files afterColon runs only for Enigma 2 and
            // byPath only for Enigma 1. For byPath the test is true == enigma2, so Enigma 2 skips
            // it; for afterColon it is false == enigma2, so Enigma 1 skips it.
            if (pattern != &quoted && (!index || (pattern == &byPath) == enigma2))
                continue;
            auto matches = pattern->globalMatch(text);
            while (matches.hasNext())
                wanted.append(matches.next().captured(1));
        }
    }
    // found holds only files that exist; wanted also lists the names that never turned up.
    return found;
}

// QSet has no order, so the names are sorted and joined with newlines. Two sets then compare as
// strings, and a failing EXPECT_EQ prints them in a stable order.
std::string sorted(const QSet<QString> &names)
{
    QStringList list(names.cbegin(), names.cend());
    list.sort();
    return list.join(u'\n').toStdString();
}

// One corpus run: the set directory under corpusDir(), the value for the server's --listing
// option, and whether the job uses active rather than passive FTP.
struct CorpusCase
{
    const char *set;
    const char *listing;
    bool active;
};

class ReceiveCorpus : public testing::TestWithParam<CorpusCase>
{
};

TEST_P(ReceiveCorpus, ArrivesByteForByte)
{
    const QString source = test::corpusDir() + QLatin1Char('/') + QString::fromLatin1(GetParam().set);
    // A missing corpus set skips the case instead of failing it.
    if (!QFileInfo(source).isDir())
        GTEST_SKIP() << "corpus set not found";
    FtpServer server;
    ASSERT_TRUE(server.start(
        source, {QStringLiteral("--read-only"), QStringLiteral("--listing"), QString::fromLatin1(GetParam().listing)}));
    QTemporaryDir target;
    Messages messages;
    ConnectionProfile profile = server.profile();
    // active maps to passive = false.
    profile.passive = !GetParam().active;
    ReceiveJob job(profile, messages, target.path());
    // The Transcript is attached before runAndWait so it sees every message the run logs.
    Transcript transcript(job);
    job.runAndWait();

    // On failure the whole log is printed, since that is where the reason is.
    ASSERT_TRUE(job.result().ok) << transcript.text().toStdString();
    const QSet<QString> expected = expectedFiles(source);
    const QMap<QString, QByteArray> received = snapshot(target.path());
    // Three checks follow: the names that landed, each file's bytes against the source, and the
    // names the job itself reports.
    EXPECT_EQ(sorted(QSet<QString>(received.keyBegin(), received.keyEnd())), sorted(expected));
    for (auto it = received.cbegin(); it != received.cend(); ++it)
        EXPECT_EQ(it.value(), test::readFile(QDir(source).filePath(it.key()))) << it.key().toStdString();
    EXPECT_EQ(sorted(QSet<QString>(job.result().files.cbegin(), job.result().files.cend())), sorted(expected));
    // The password must appear in no log line.
    EXPECT_FALSE(transcript.text().contains(FtpServer::Password));
    EXPECT_TRUE(transcript.contains(QStringLiteral("Dreambox response: ")));
    // A whole receive is no error: not the "/share/" older receivers have,
    // nor the markers of an index taken for files.
    EXPECT_FALSE(transcript.contains(QStringLiteral("Error retrieving file list"))) << transcript.text().toStdString();
    EXPECT_FALSE(transcript.contains(QStringLiteral("WELCOME"))) << transcript.text().toStdString();
    EXPECT_FALSE(transcript.contains(QStringLiteral("File \"=="))) << transcript.text().toStdString();
}

// Each case's name joins set and listing, plus "_active" when active. gtest names allow only
// letters, digits and underscores, so hyphens become underscores. For example, a set "e2-a-b"
// listed "bare" in passive mode gives "e2_a_b_bare".
INSTANTIATE_TEST_SUITE_P(Sets, ReceiveCorpus,
    testing::Values(CorpusCase {"e2-khaledali65-channels", "bare", false},
        CorpusCase {"e2-khaledali65-channels", "full", false}, CorpusCase {"e1-djgueto-listadecanales", "full", true},
        CorpusCase {"e2-mcron-unitymedia-dreamset", "bare", true}),
    [](const testing::TestParamInfo<CorpusCase> &info) {
        std::string name
            = std::string(info.param.set) + '_' + info.param.listing + (info.param.active ? "_active" : "");
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

// An Enigma 1 receiver's layout, listed by full paths: a directory among the
// names, a bouquet named but missing, satellites only under /share/.
TEST(ReceiveJob, EnigmaOneLayoutWithDirectoriesAndShare)
{
    // The layout starts at the server root, so the profile paths below are absolute on the server.
    QTemporaryDir root;
    const QString enigma = root.filePath(QStringLiteral("var/tuxbox/config/enigma/"));
    test::writeFile(enigma + QStringLiteral("services"), "eDVB services /2/\nservices\nend\n");
    test::writeFile(enigma + QStringLiteral("services.locked"), "1:0:1:6dca:44d:1:c00000:0:0:0:\n");
    test::writeFile(enigma + QStringLiteral("bouquets"), "eDVB bouquets /2/\nbouquets\nend\n");
    // The index names three bouquets by full path: one file, one directory and one that does not
    // exist.
    test::writeFile(enigma + QStringLiteral("userbouquets.tv.epl"),
        "#NAME User - Bouquets (TV)\r\n"
        "#SERVICE: 4097:7:0:6dca4e:0:0:0:0:0:0:/var/tuxbox/config/enigma/userbouquet.6dca4e.tv\r\n"
        "#SERVICE: 4097:7:0:1:0:0:0:0:0:0:/var/tuxbox/config/enigma/userbouquet.folder.tv\r\n"
        "#SERVICE: 4097:7:0:2:0:0:0:0:0:0:/var/tuxbox/config/enigma/userbouquet.missing.tv\r\n");
    test::writeFile(enigma + QStringLiteral("userbouquet.6dca4e.tv"), "#NAME Favourites\r\n");
    ASSERT_TRUE(QDir().mkpath(enigma + QStringLiteral("userbouquet.folder.tv")));
    // var/etc exists but stays empty, so satellites.xml can only come from /share/.
    ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("var/etc"))));
    test::writeFile(root.filePath(QStringLiteral("share/satellites.xml")), "<satellites/>\n");

    FtpServer server;
    ASSERT_TRUE(server.start(root.path(), {QStringLiteral("--listing"), QStringLiteral("full")}));
    // All three paths point at the Enigma 1 directory, and then the satellites path is moved to
    // the empty /var/etc/.
    ConnectionProfile profile = server.profile(QStringLiteral("/var/tuxbox/config/enigma/"));
    profile.pathSatellites = QStringLiteral("/var/etc/");
    QTemporaryDir target;
    Messages messages;
    ReceiveJob job(profile, messages, target.path());
    Transcript transcript(job);
    job.runAndWait();

    ASSERT_TRUE(job.result().ok) << transcript.text().toStdString();
    // The job reports version 2 for this Enigma 1 set.
    EXPECT_EQ(job.result().version, 2);
    const QMap<QString, QByteArray> received = snapshot(target.path());
    // QMap keys come sorted, so the list is alphabetical. The directory, the missing bouquet and
    // the absent radio index are not among the keys.
    EXPECT_EQ(received.keys(),
        (QStringList {QStringLiteral("bouquets"), QStringLiteral("satellites.xml"), QStringLiteral("services"),
            QStringLiteral("services.locked"), QStringLiteral("userbouquet.6dca4e.tv"),
            QStringLiteral("userbouquets.tv.epl")}));
    EXPECT_EQ(received.value(QStringLiteral("satellites.xml")), QByteArray("<satellites/>\n"));
    // Each skipped name is reported, the directory as a warning and the missing files as info, and
    // the job still succeeds.
    EXPECT_TRUE(transcript.contains(QStringLiteral("Warning \"/var/tuxbox/config/enigma/userbouquet.folder.tv\" on "
                                                   "the Dreambox is a directory, not a file; skipped.")));
    EXPECT_TRUE(transcript.contains(QStringLiteral("Info File \"userbouquet.missing.tv\" not found on the Dreambox.")));
    EXPECT_TRUE(transcript.contains(QStringLiteral("Info File \"userbouquets.radio.epl\" not found on the Dreambox.")));
}

// Names from an index never lead out of the set directory.
TEST(ReceiveJob, NamesThatLeadElsewhereAreSkipped)
{
    QTemporaryDir root;
    const QString enigma2 = root.filePath(QStringLiteral("etc/enigma2/"));
    test::writeFile(enigma2 + QStringLiteral("lamedb"), "eDVB services /4/\ntransponders\nend\nservices\nend\n");
    test::writeFile(enigma2 + QStringLiteral("bouquets.tv"),
        "#NAME Bouquets (TV)\n"
        "#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"../evil.tv\" ORDER BY bouquet\n"
        "#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.a.tv\" ORDER BY bouquet\n");
    test::writeFile(enigma2 + QStringLiteral("userbouquet.a.tv"), "#NAME A\n");
    test::writeFile(enigma2 + QStringLiteral("alternatives.b.tv"), "#NAME B\n");
    // This is the file "../evil.tv" reaches from etc/enigma2, so its arrival anywhere would show.
    test::writeFile(root.filePath(QStringLiteral("etc/evil.tv")), "evil\n");
    // A name that would steer the terminal the log is printed on.
    test::writeFile(enigma2 + QStringLiteral("clear\x1b[2J.tv"), "#NAME Clear\n");

    FtpServer server;
    ASSERT_TRUE(server.start(root.path()));
    QTemporaryDir outer;
    // The target is a folder inside outer, so a file written one level up would appear in the
    // snapshot of outer.
    const QString target = outer.filePath(QStringLiteral("set"));
    ASSERT_TRUE(QDir().mkpath(target));
    Messages messages;
    ReceiveJob job(server.profile(QStringLiteral("/etc/enigma2/")), messages, target);
    Transcript transcript(job);
    job.runAndWait();

    ASSERT_TRUE(job.result().ok) << transcript.text().toStdString();
    // Only the database, the index, the named bouquet and the alternatives file arrive;
    // alternatives.b.tv comes although no index names it.
    EXPECT_EQ(snapshot(outer.path()).keys(),
        (QStringList {QStringLiteral("set/alternatives.b.tv"), QStringLiteral("set/bouquets.tv"),
            QStringLiteral("set/lamedb"), QStringLiteral("set/userbouquet.a.tv")}));
    EXPECT_TRUE(transcript.contains(QStringLiteral("Warning Unsafe file name in /etc/enigma2/ skipped: ../evil.tv")));
    // The escape character reaches the log only as the text \x1b, and the raw character 0x1b
    // appears nowhere in it.
    EXPECT_TRUE(
        transcript.contains(QStringLiteral("Warning Unsafe file name in /etc/enigma2/ skipped: clear\\x1b[2J.tv")))
        << transcript.text().toStdString();
    EXPECT_FALSE(transcript.text().contains(QChar(0x1b)));
}

// The cap is on what a file holds: one of exactly the cap arrives, one byte more does not.
TEST(ReceiveJob, AFileOverTheCapIsRefusedAndTheSetStays)
{
    // extra 0 gives a file of exactly 1 MiB and extra 1 a file one byte larger; SCOPED_TRACE tags
    // each failure with its case.
    for (const qsizetype extra : {0, 1}) {
        SCOPED_TRACE(extra);
        QTemporaryDir root;
        // 1024 * 1024 bytes is the 1 MiB cap that setMaxFileMiB(1) sets below.
        test::writeFile(root.filePath(QStringLiteral("lamedb")), QByteArray(1024 * 1024 + extra, 'x'));
        FtpServer server;
        ASSERT_TRUE(server.start(root.path()));
        QTemporaryDir target;
        // This old lamedb is 21 bytes long and must outlive a refused receive.
        test::writeFile(target.filePath(QStringLiteral("lamedb")), "the set of yesterday\n");
        Messages messages;
        ReceiveJob job(server.profile(), messages, target.path());
        job.setMaxFileMiB(1);
        Transcript transcript(job);
        job.runAndWait();
        EXPECT_EQ(job.result().ok, extra == 0) << transcript.text().toStdString();
        // With extra 0 the new 1048576-byte file replaces the old one; with extra 1 the old 21
        // bytes remain.
        EXPECT_EQ(
            test::readFile(target.filePath(QStringLiteral("lamedb"))).size(), extra == 0 ? 1024 * 1024 : qsizetype(21));
        EXPECT_EQ(transcript.contains(QStringLiteral("Info the file is larger than 1 MiB, the limit for a set file")),
            extra == 1);
    }
}

// A receiver's index that names the program's own files (backups, journals,
// the lock, temporary names) or what is no bouquet file plants nothing; the
// folders a killed receive left go, and nothing through a link.
TEST(ReceiveJob, ProgramsOwnNamesAreNotTakenAndStaleFoldersGo)
{
    QTemporaryDir root;
    const QString enigma2 = root.filePath(QStringLiteral("etc/enigma2/"));
    test::writeFile(enigma2 + QStringLiteral("lamedb"), "eDVB services /4/\ntransponders\nend\nservices\nend\n");
    // Each planted name is listed in bouquets.tv and also present on the server with bouquet-like
    // content, so only the job's name check can stop it.
    const QStringList planted {QStringLiteral("lamedb_org"), QStringLiteral(".kestrow-undo-journal"),
        QStringLiteral(".kestrow-save-journal"), QStringLiteral(".kestrow-lock"),
        QStringLiteral("userbouquet.a.tv_bak"), QStringLiteral("userbouquet.a.tv.kestrow-part"),
        QStringLiteral("my-notes.txt")};
    QByteArray index = "#NAME Bouquets (TV)\n";
    for (const QString &name : planted) {
        index += "#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"" + name.toUtf8() + "\" ORDER BY bouquet\n";
        test::writeFile(enigma2 + name, "#NAME planted\n#SERVICE 1:0:1:1:1:1:c00000:0:0:0:\n");
    }
    // userbouquet.a.tv is the one accepted bouquet. It names a planted file in turn, so nested
    // names are checked too.
    index += "#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.a.tv\" ORDER BY bouquet\n";
    test::writeFile(enigma2 + QStringLiteral("bouquets.tv"), index);
    test::writeFile(enigma2 + QStringLiteral("userbouquet.a.tv"),
        "#NAME A\n#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"subbouquet.b.tv_org\" ORDER BY bouquet\n");
    test::writeFile(enigma2 + QStringLiteral("subbouquet.b.tv_org"), "#NAME planted\n");

    QTemporaryDir outer;
    const QDir target(outer.filePath(QStringLiteral("set")));
    ASSERT_TRUE(QDir().mkpath(target.path()));
    // A file in the target with one of the planted names must keep the user's content.
    test::writeFile(target.filePath(QStringLiteral("lamedb_org")), "the user's original\n");
    test::writeFile(outer.filePath(QStringLiteral("outside/victim.txt")), "keep me\n");
    // Left by a killed receive, with a link inside.
    test::writeFile(target.filePath(QStringLiteral(".kestrow-receive-Ab12xZ/lamedb")), "half\n");
    ASSERT_TRUE(QFile::link(outer.filePath(QStringLiteral("outside/victim.txt")),
        target.filePath(QStringLiteral(".kestrow-receive-Ab12xZ/victim.txt"))));
    // Of the pattern but a link, and a folder of another pattern: both stay.
    ASSERT_TRUE(QFile::link(
        outer.filePath(QStringLiteral("outside")), target.filePath(QStringLiteral(".kestrow-receive-Link01"))));
    test::writeFile(target.filePath(QStringLiteral(".kestrow-receive-mine/notes")), "mine\n");

    FtpServer server;
    ASSERT_TRUE(server.start(root.path()));
    Messages messages;
    ReceiveJob job(server.profile(QStringLiteral("/etc/enigma2/")), messages, target.path());
    Transcript transcript(job);
    job.runAndWait();

    ASSERT_TRUE(job.result().ok) << transcript.text().toStdString();
    // QDir::System lists links, dangling ones included, so a removed or a remaining link shows
    // here. The Ab12xZ folder is gone, while the linked folder and the other folder stay.
    EXPECT_EQ(target.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System, QDir::Name),
        (QStringList {QStringLiteral(".kestrow-receive-Link01"), QStringLiteral(".kestrow-receive-mine"),
            QStringLiteral("bouquets.tv"), QStringLiteral("lamedb"), QStringLiteral("lamedb_org"),
            QStringLiteral("userbouquet.a.tv")}));
    EXPECT_EQ(test::readFile(target.filePath(QStringLiteral("lamedb_org"))), QByteArray("the user's original\n"));
    // The link inside the removed folder went without the file it points to being touched.
    EXPECT_EQ(test::readFile(outer.filePath(QStringLiteral("outside/victim.txt"))), QByteArray("keep me\n"));
    // Every planted name is warned about by name, and so is the one named by the nested bouquet.
    for (const QString &name : planted + QStringList {QStringLiteral("subbouquet.b.tv_org")}) {
        EXPECT_TRUE(transcript.contains(QStringLiteral("Warning Unsafe file name in /etc/enigma2/ skipped: ") + name))
            << name.toStdString();
    }
}

TEST(ReceiveJob, SelectiveReceiveOfBouquetsOnEnigmaTwoFetchesOnlySettings)
{
    const QString source = test::corpusDir() + QStringLiteral("/e2-horsti58-enigma2-settings");
    if (!QFileInfo(source).isDir())
        GTEST_SKIP() << "corpus set not found";
    QTemporaryDir root;
    // lamedb is copied from a corpus set, so the server offers a real Enigma 2 database beside
    // settings and bouquets.tv.
    test::writeFile(root.filePath(QStringLiteral("lamedb")), test::readFile(source + QStringLiteral("/lamedb")));
    test::writeFile(root.filePath(QStringLiteral("settings")), "config.ParentalControl.type=whitelist\n");
    test::writeFile(root.filePath(QStringLiteral("bouquets.tv")), "#NAME Bouquets (TV)\n");
    FtpServer server;
    ASSERT_TRUE(server.start(root.path()));
    QTemporaryDir target;
    Messages messages;
    ReceiveJob job(server.profile(), messages, target.path());
    // Only the second flag of the selection is set. With it the run fetches settings, and neither
    // lamedb nor bouquets.tv.
    ReceiveJob::Selection selection {false, true, false, false, false};
    job.setSelection(selection);
    job.runAndWait();
    EXPECT_TRUE(job.result().ok);
    EXPECT_EQ(snapshot(target.path()).keys(), QStringList {QStringLiteral("settings")});
}

// A cancel reaches a transfer that waits for a server gone quiet, long before its time-out.
TEST(ReceiveJob, CancelStopsAStalledDownloadAtOnce)
{
    const QString source = test::corpusDir() + QStringLiteral("/e2-mcron-unitymedia-dreamset");
    if (!QFileInfo(source).isDir())
        GTEST_SKIP() << "corpus set not found";
    FtpServer server;
    // --stall-on-retr makes the server go quiet at a download, so the transfer waits.
    ASSERT_TRUE(server.start(source, {QStringLiteral("--read-only"), QStringLiteral("--stall-on-retr")}));
    QTemporaryDir target;
    Messages messages;
    ReceiveJob job(server.profile(), messages, target.path());
    // With time-outs this long, only the cancel can end the run within the 3000 ms checked below.
    job.setTimeouts(30000, 30);
    QElapsedTimer clock;
    clock.start();
    // cancel() comes from another thread 300 ms in, while runAndWait blocks this one; the thread
    // is joined before the checks read the job.
    std::thread canceller([&job] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        job.cancel();
    });
    job.runAndWait();
    canceller.join();
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_TRUE(job.result().cancelled);
    // A cancelled receive leaves no file in the target, partial or hidden.
    EXPECT_TRUE(QDir(target.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

// One failure scenario. A nullptr in password, folderInTheWay or reason means the case does not
// use that field.
struct FailureCase
{
    const char *name;
    QStringList serverOptions;
    // What the profile gets instead of the server's values.
    const char *password;
    // refused aims the profile at closedPort(), so the connection is refused.
    bool refused;
    // Used for all three remote paths of the profile.
    const char *path;
    bool cancelAtFirstFile;
    // A folder in the set directory where a received file would go.
    const char *folderInTheWay;
    const char *expected;
    // Why, when the case has a reason of its own to tell.
    const char *reason = nullptr;
};

class ReceiveFailure : public testing::TestWithParam<FailureCase>
{
};

// Whatever goes wrong, the set directory stays as it was and no password is told.
TEST_P(ReceiveFailure, LeavesTheSetDirectoryAsItWas)
{
    const FailureCase &failure = GetParam();
    const QString source = test::corpusDir() + QStringLiteral("/e2-mcron-unitymedia-dreamset");
    if (!QFileInfo(source).isDir())
        GTEST_SKIP() << "corpus set not found";
    FtpServer server;
    // --read-only is added to each case's own server options.
    ASSERT_TRUE(server.start(source, failure.serverOptions + QStringList {QStringLiteral("--read-only")}));
    ConnectionProfile profile = server.profile(QString::fromLatin1(failure.path));
    // Only a case with a password of its own replaces the server's.
    if (failure.password)
        profile.password = QString::fromLatin1(failure.password);
    if (failure.refused)
        profile.ftpPort = QString::number(test::closedPort());

    QTemporaryDir target;
    // The target already holds a set, so any change a failed run makes shows in the comparison.
    test::writeFile(target.filePath(QStringLiteral("lamedb")), "the set of yesterday\n");
    test::writeFile(target.filePath(QStringLiteral("userbouquet.favourites.tv")), "#NAME mine\n");
    if (failure.folderInTheWay) {
        ASSERT_TRUE(QDir(target.path()).mkdir(QString::fromLatin1(failure.folderInTheWay)));
    }
    // entries() lists the top level with folders and hidden names. It catches leftovers such as an
    // empty work folder, which a map of file names to contents cannot hold.
    const auto entries
        = [&target] { return QDir(target.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot); };
    const auto before = snapshot(target.path());
    const QStringList entriesBefore = entries();

    Messages messages;
    ReceiveJob job(profile, messages, target.path());
    // Short limits make stalls, endless files and trickles fail in about a second each; the 1 MiB
    // cap is what EndlessFile hits.
    job.setTimeouts(1000, 1);
    job.setMaxFileMiB(1);
    job.setLowSpeedTime(1);
    Transcript transcript(job);
    // With DirectConnection, cancel() runs inside the emitting call, as soon as the first file
    // starts.
    if (failure.cancelAtFirstFile)
        QObject::connect(
            &job, &TransferJob::fileStarted, &job, [&job] { job.cancel(); }, Qt::DirectConnection);
    job.runAndWait();

    EXPECT_FALSE(job.result().ok);
    // cancelled is true only for the cancel case; the other failures are plain errors.
    EXPECT_EQ(job.result().cancelled, failure.cancelAtFirstFile);
    // A failed run reports no received files at all.
    EXPECT_TRUE(job.result().files.isEmpty());
    EXPECT_EQ(snapshot(target.path()), before);
    EXPECT_EQ(entries(), entriesBefore);
    EXPECT_TRUE(transcript.contains(QString::fromLatin1(failure.expected))) << transcript.text().toStdString();
    if (failure.reason) {
        EXPECT_TRUE(transcript.contains(QString::fromLatin1(failure.reason))) << transcript.text().toStdString();
    }
    // profile.password is the password actually used, the wrong one in WrongPassword.
    EXPECT_FALSE(transcript.text().contains(profile.password)) << transcript.text().toStdString();
}

// Each case's name field becomes its test name, and its option list goes to the server script.
// ListingOfTooManyNames passes 20001 to --listing-flood and expects the message for the
// 20000-entry limit.
INSTANTIATE_TEST_SUITE_P(Faults, ReceiveFailure,
    testing::Values(FailureCase {"WrongPassword", {}, "wrong-password", false, "/", false, nullptr,
                        "Warning Could not login to Dreambox. Check username and password."},
        FailureCase {"Refused", {}, nullptr, true, "/", false, nullptr, "Warning Could not connect to Dreambox."},
        FailureCase {"Silent", {QStringLiteral("--silent")}, nullptr, false, "/", false, nullptr,
            "Warning Could not connect to Dreambox."},
        FailureCase {"StallsOnDownload", {QStringLiteral("--stall-on-retr")}, nullptr, false, "/", false, nullptr,
            "Error Error retrieving file \"lamedb\" from the Dreambox."},
        FailureCase {"NoDatabase", {}, nullptr, false, "/nowhere/", false, nullptr,
            "Error Error retrieving file list from the Dreambox."},
        FailureCase {
            "Cancelled", {}, nullptr, false, "/", true, nullptr, "Error Aborting receive files on user request."},
        FailureCase {
            "FolderInTheWay", {}, nullptr, false, "/", false, "blacklist", "Error Unable to move blacklist into"},
        FailureCase {"EndlessFile", {QStringLiteral("--endless-retr"), QStringLiteral("fast")}, nullptr, false, "/",
            false, nullptr, "Error Error retrieving file \"lamedb\" from the Dreambox.",
            "Info the file is larger than 1 MiB, the limit for a set file"},
        FailureCase {"TrickledFile", {QStringLiteral("--endless-retr"), QStringLiteral("slow")}, nullptr, false, "/",
            false, nullptr, "Error Error retrieving file \"lamedb\" from the Dreambox.", "Less than 1024 bytes/sec"},
        FailureCase {"EndlessListing", {QStringLiteral("--listing-flood"), QStringLiteral("0")}, nullptr, false, "/",
            false, nullptr, "Error Error retrieving file list from the Dreambox.",
            "Info the listing is larger than 4 MiB"},
        FailureCase {"ListingOfTooManyNames", {QStringLiteral("--listing-flood"), QStringLiteral("20001")}, nullptr,
            false, "/", false, nullptr, "Error Error retrieving file list from the Dreambox.",
            "Info the listing has more than 20000 entries"}),
    [](const testing::TestParamInfo<FailureCase> &info) { return std::string(info.param.name); });

} // namespace
} // namespace kestrow
