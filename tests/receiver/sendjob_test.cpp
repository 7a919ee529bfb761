/*
 * Tests a send job that uploads a local set of receiver files to an FTP test server, keeps a local
 * backup of what it replaces and removes unused user bouquets. The fixture serves a temporary root
 * holding an older set under etc/enigma2 and gives each job a temporary backup base. Each test
 * starts an FtpServer on that root, often with fault options, runs the job to the end with
 * runAndWait, then checks result(), the Transcript of its messages and snapshots of the served
 * files. Tests of failing, cancelled or refused sends compare snapshots from before and after,
 * then often run a second send on the same root to show it goes through. Other tests plant or
 * leave a SendMarker note to check how the next send recovers, and the last two cover local
 * refusal and ReceiverBackup pruning.
 */
#include "ftpserver.h"
#include "transcript.h"

#include "core/messages.h"
#include "receiver/receiverbackup.h"
#include "receiver/sendjob.h"
#include "receiver/sendmarker.h"
#include "support/testset.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <thread>
#include <tuple>

#include <gtest/gtest.h>

namespace kestrow {
namespace {

using test::FtpServer;
using test::snapshot;
using test::Transcript;

// A receiver holding an older set in /etc/enigma2/.
class SendJobTest : public testing::Test
{
protected:
    // Builds the receiver's older set: lamedb and an index naming favourites and old, plus an
    // unused radio bouquet and an alternatives file. Tests rely on exactly these names and
    // contents.
    void SetUp() override
    {
        // The whole fixture is skipped, not failed, when the corpus directory is absent, so every
        // TEST_F and TEST_P using it needs the corpus.
        m_source = test::corpusDir() + QStringLiteral("/e2-mcron-unitymedia-dreamset");
        if (!QFileInfo(m_source).isDir())
            GTEST_SKIP() << "corpus set not found";
        // The text "the lamedb of last week" is checked later, both in the backup and after failed
        // sends, as proof the old file survived.
        remoteFile(QStringLiteral("lamedb"), "the lamedb of last week\n");
        remoteFile(QStringLiteral("bouquets.tv"),
            "#NAME Bouquets (TV)\n#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.favourites.tv\" ORDER BY "
            "bouquet\n#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.old.tv\" ORDER BY bouquet\n");
        remoteFile(QStringLiteral("userbouquet.favourites.tv"), "#NAME Favourites of last week\n");
        remoteFile(QStringLiteral("userbouquet.old.tv"), "#NAME Old\n");
        remoteFile(QStringLiteral("userbouquet.unused.radio"), "#NAME Unused\n");
        remoteFile(QStringLiteral("alternatives.keep.tv"), "#NAME Alternatives\n");
        // The profile points its satellites path at /etc/tuxbox/ (see profile()), so that
        // directory must exist on the served root even though it starts empty.
        ASSERT_TRUE(QDir().mkpath(m_root.filePath(QStringLiteral("etc/tuxbox"))));
    }

    // Writes straight into the served root under etc/enigma2/, bypassing the server, to set up
    // what the receiver holds before a send.
    void remoteFile(const QString &name, const QByteArray &content)
    {
        test::writeFile(m_root.filePath(QStringLiteral("etc/enigma2/")) + name, content);
    }
    // Reads the served copy directly. Several checks expect an empty result for a file that is
    // removed or never written, such as the marker after a finished send.
    [[nodiscard]] QByteArray remote(const QString &name) const
    {
        return test::readFile(m_root.filePath(QStringLiteral("etc/enigma2/")) + name);
    }
    // The server builds the profile for the remote set directory "/etc/enigma2/". Only the
    // satellites path is changed here.
    [[nodiscard]] ConnectionProfile profile(const FtpServer &server) const
    {
        ConnectionProfile profile = server.profile(QStringLiteral("/etc/enigma2/"));
        profile.pathSatellites = QStringLiteral("/etc/tuxbox/");
        return profile;
    }
    // removeUnused defaults to true, so second sends pass false to keep them from removing
    // bouquets that the first send's checks depend on.
    [[nodiscard]] SendJob::Options options(const QString &directory, bool removeUnused = true) const
    {
        SendJob::Options options;
        options.directory = directory;
        options.removeUnused = removeUnused;
        options.backupBase = m_backups.path();
        return options;
    }
    // Scans every path in a snapshot of the whole served root, not only etc/enigma2, for the job's
    // temporary suffix, so a leftover partial upload anywhere is caught.
    [[nodiscard]] bool anyTemporary() const
    {
        const auto files = snapshot(m_root.path());
        return std::any_of(files.keyBegin(), files.keyEnd(),
            [](const QString &name) { return name.endsWith(SendJob::temporarySuffix()); });
    }

    QString m_source;
    // The served root. It outlives each FtpServer, so a later server in the same test sees what an
    // earlier one left.
    QTemporaryDir m_root;
    // Backup base passed to every job. Backups land under a per-profile folder, which the checks
    // expect to be "Test box".
    QTemporaryDir m_backups;
    Messages m_messages;
};

// The full success path against the corpus set with the default server: backup, upload, swap-in
// and removal of unused bouquets.
TEST_F(SendJobTest, ReplacesTheSetKeepsABackupAndRemovesUnusedBouquets)
{
    FtpServer server;
    ASSERT_TRUE(server.start(m_root.path()));
    SendJob job(profile(server), m_messages, options(m_source));
    Transcript transcript(job);
    // Collects (number, count, name) from each fileStarted so the numbering can be checked after
    // the run.
    QList<std::tuple<int, int, QString>> started;
    qint64 largestDone = 0;
    QObject::connect(
        &job, &TransferJob::fileStarted, &job,
        [&](int number, int count, const QString &name) {
            started.append({number, count, name});
        },
        Qt::DirectConnection);
    QObject::connect(
        &job, &TransferJob::bytesProgressed, &job,
        [&](qint64 done, qint64) { largestDone = std::max(largestDone, done); }, Qt::DirectConnection);
    job.runAndWait();

    ASSERT_TRUE(job.result().ok) << transcript.text().toStdString();
    // The result reports version 3 for this corpus set.
    EXPECT_EQ(job.result().version, 3);
    // Each file is fetched for the backup, then sent, and each unused bouquet
    // fetched: file n of a count known from the start.
    const auto count = static_cast<int>(job.result().files.size() * 2 + job.result().removed.size());
    ASSERT_EQ(started.size(), count);
    for (int i = 0; i < count; ++i) {
        // Numbers run 1..count in order with no gaps or repeats, which shows the total was fixed
        // before the first file.
        EXPECT_EQ(std::get<0>(started.at(i)), i + 1);
        EXPECT_EQ(std::get<1>(started.at(i)), count);
    }
    // The last start names the last file in the result's list.
    EXPECT_EQ(std::get<2>(started.constLast()), job.result().files.constLast());
    // The largest progress value equals the local lamedb's size, so progress is reported per file
    // and reaches that file's full length.
    EXPECT_EQ(largestDone, QFileInfo(QDir(m_source).filePath(QStringLiteral("lamedb"))).size());
    for (const QString &name : job.result().files)
        EXPECT_EQ(remote(name), test::readFile(QDir(m_source).filePath(name))) << name.toStdString();
    // Files that only the local set has, such as this bouquet and blacklist, are sent too, not
    // only those already on the receiver.
    EXPECT_TRUE(job.result().files.contains(QStringLiteral("userbouquet.sky_buli.tv")));
    EXPECT_TRUE(job.result().files.contains(QStringLiteral("blacklist")));
    // A finished send leaves no file under the temporary suffix anywhere on the root.
    EXPECT_FALSE(anyTemporary());

    // The files replaced and removed are kept as they were on the receiver.
    const QString folder = job.result().backupFolder;
    ASSERT_FALSE(folder.isEmpty());
    // Backups go under the profile's folder in the backup base, one folder per send.
    EXPECT_TRUE(folder.startsWith(m_backups.filePath(QStringLiteral("Test box/"))));
    const auto kept = snapshot(folder);
    // snapshot keys come back sorted. Only files that existed on the receiver and were replaced or
    // removed are kept; new files such as blacklist and the untouched alternatives file are not.
    EXPECT_EQ(kept.keys(),
        (QStringList {QStringLiteral("etc/enigma2/bouquets.tv"), QStringLiteral("etc/enigma2/lamedb"),
            QStringLiteral("etc/enigma2/userbouquet.favourites.tv"), QStringLiteral("etc/enigma2/userbouquet.old.tv"),
            QStringLiteral("etc/enigma2/userbouquet.unused.radio")}));
    EXPECT_EQ(kept.value(QStringLiteral("etc/enigma2/lamedb")), QByteArray("the lamedb of last week\n"));
    EXPECT_EQ(kept.value(QStringLiteral("etc/enigma2/userbouquet.unused.radio")), QByteArray("#NAME Unused\n"));
    // Replaced holds remote paths of files that existed before the send and were overwritten.
    // old.tv is absent because it was removed, not replaced.
    EXPECT_EQ(job.result().replaced,
        (QStringList {QStringLiteral("/etc/enigma2/lamedb"), QStringLiteral("/etc/enigma2/bouquets.tv"),
            QStringLiteral("/etc/enigma2/userbouquet.favourites.tv")}));
    EXPECT_TRUE(transcript.contains(QStringLiteral("Info File \"/etc/enigma2/lamedb\" replaced on the Dreambox.")));
    // The message shows the backup folder in native separators, so the check converts it the same
    // way.
    EXPECT_TRUE(transcript.contains(QDir::toNativeSeparators(folder)));

    // Unused user bouquets go; alternatives files stay.
    EXPECT_EQ(job.result().removed,
        (QStringList {QStringLiteral("userbouquet.old.tv"), QStringLiteral("userbouquet.unused.radio")}));
    // The removed bouquet is gone from the served root and reads as empty.
    EXPECT_TRUE(remote(QStringLiteral("userbouquet.old.tv")).isEmpty());
    // Only user bouquets count as unused. The alternatives file is not in the index either, yet
    // stays.
    EXPECT_EQ(remote(QStringLiteral("alternatives.keep.tv")), QByteArray("#NAME Alternatives\n"));
    EXPECT_TRUE(
        transcript.contains(QStringLiteral("Warning Unused bouquet \"userbouquet.old.tv\" removed from Dreambox.")));
    EXPECT_TRUE(transcript.contains(QStringLiteral("Info Succesfully transferred the file-set to the dreambox.")));
    // No message may include the server's password.
    EXPECT_FALSE(transcript.text().contains(FtpServer::Password));
    // After a send that finished, no marker note stays on the receiver.
    EXPECT_TRUE(remote(SendMarker::fileName()).isEmpty());
}

// One rename failure case. name becomes the test suffix, and options are handed to the FtpServer
// to make it fail.
struct RenameFault
{
    const char *name;
    QStringList options;
};

class SendRenameFails : public SendJobTest, public testing::WithParamInterface<RenameFault>
{
};

// A rename that fails halfway through puts back what was already renamed:
// the receiver's set is wholly as it was, and the next send goes through.
// The first rename of a send puts its note in place, the second "lamedb".
TEST_P(SendRenameFails, PutsBackWhatWasRenamed)
{
    // Adds a receiver blacklist so a second existing file besides lamedb is among those renamed
    // and must be put back.
    remoteFile(QStringLiteral("blacklist"), "the blacklist of last week\n");
    // Taken before the server starts. The comparison after the scope ends needs the whole root
    // identical, marker note included.
    const auto before = snapshot(m_root.path());
    {
        FtpServer server;
        ASSERT_TRUE(server.start(m_root.path(), GetParam().options));
        SendJob job(profile(server), m_messages, options(m_source));
        // Much shorter time-outs than the 30000, 30 used in the stall tests, so a dropped
        // connection does not hold the test long.
        job.setTimeouts(2000, 2);
        Transcript transcript(job);
        job.runAndWait();
        EXPECT_FALSE(job.result().ok);
        EXPECT_TRUE(transcript.contains(QStringLiteral("Error Error sending file"))) << transcript.text().toStdString();
        EXPECT_TRUE(transcript.contains(QStringLiteral("were put back: the Dreambox's set is as it was before")))
            << transcript.text().toStdString();
        // After a full put-back, nothing counts as replaced or removed.
        EXPECT_TRUE(job.result().replaced.isEmpty());
        EXPECT_TRUE(job.result().removed.isEmpty());
    }
    // The first server has been destroyed with its scope, so the snapshot sees its final state.
    EXPECT_EQ(snapshot(m_root.path()), before);

    FtpServer server;
    ASSERT_TRUE(server.start(m_root.path()));
    // A fresh server without faults on the same root. Passing removeUnused false limits this send
    // to uploading the set.
    SendJob again(profile(server), m_messages, options(m_source, false));
    again.runAndWait();
    ASSERT_TRUE(again.result().ok);
    EXPECT_FALSE(anyTemporary());
    EXPECT_EQ(remote(QStringLiteral("lamedb")), test::readFile(m_source + QStringLiteral("/lamedb")));
}

// Three ways to break the renames: a refused rename target, a refused source named by its
// temporary name, and a connection dropped during a rename. Each must end with the set as it was.
INSTANTIATE_TEST_SUITE_P(Faults, SendRenameFails,
    testing::Values(RenameFault {"FourthRenameRefused", {QStringLiteral("--refuse-rnto"), QStringLiteral("4")}},
        RenameFault {"IndexRefused", {QStringLiteral("--refuse-rnfr"), QStringLiteral("bouquets.tv.kestrow-part")}},
        RenameFault {"DroppedDuringTheRenames", {QStringLiteral("--drop-on-rnto"), QStringLiteral("5")}}),
    [](const testing::TestParamInfo<RenameFault> &info) { return std::string(info.param.name); });

// When even putting back fails, the send says which files are new and where
// the old ones are; the next send finds its note and finishes it.
TEST_F(SendJobTest, SendThatCannotBePutBackIsFinishedByTheNext)
{
    {
        FtpServer server;
        // From this point on renames are refused, so the put-back of renamed files fails as well
        // as the send itself.
        ASSERT_TRUE(server.start(m_root.path(), {QStringLiteral("--refuse-rnto-from"), QStringLiteral("4")}));
        SendJob job(profile(server), m_messages, options(m_source));
        job.setTimeouts(2000, 2);
        Transcript transcript(job);
        job.runAndWait();
        EXPECT_FALSE(job.result().ok);
        const QString text = transcript.text();
        // Lists the files that now hold the new content, so the user knows which are not the old
        // set.
        EXPECT_TRUE(text.contains(QStringLiteral("These files on the Dreambox are new: /etc/enigma2/lamedb, "
                                                 "/etc/enigma2/blacklist.")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QDir::toNativeSeparators(job.result().backupFolder)));
        // The note stays on the receiver, and is what the next send finds.
        EXPECT_FALSE(remote(SendMarker::fileName()).isEmpty());
    }
    FtpServer server;
    ASSERT_TRUE(server.start(m_root.path()));
    // The next send, with no faults, must finish the interrupted swap, remove the note and leave
    // every set file equal to the local one.
    SendJob next(profile(server), m_messages, options(m_source, false));
    Transcript transcript(next);
    next.runAndWait();
    ASSERT_TRUE(next.result().ok) << transcript.text().toStdString();
    EXPECT_TRUE(transcript.contains(QStringLiteral("An interrupted send to the Dreambox was found and finished")));
    EXPECT_FALSE(anyTemporary());
    EXPECT_TRUE(remote(SendMarker::fileName()).isEmpty());
    for (const QString &name : next.result().files)
        EXPECT_EQ(remote(name), test::readFile(QDir(m_source).filePath(name))) << name.toStdString();
}

// A send cut off while going back is undone by the next from the backup its
// note names, before that one keeps its own backup.
TEST_F(SendJobTest, InterruptedSendIsUndoneFromItsBackup)
{
    // A dated folder inside the profile's backup folder, so the planted note names a backup the
    // job accepts as its own.
    const QString folder = m_backups.filePath(QStringLiteral("Test box/20250101-000000"));
    test::writeFile(folder + QStringLiteral("/etc/enigma2/lamedb"), "the lamedb of last week\n");
    // The receiver as a cut-off send might leave it: lamedb half sent, a new bouquet in place and
    // also under its temporary name.
    remoteFile(QStringLiteral("lamedb"), "half-sent\n");
    remoteFile(QStringLiteral("userbouquet.new.tv"), "#NAME New\n");
    remoteFile(QStringLiteral("userbouquet.new.tv") + SendJob::temporarySuffix(), "#NAME New\n");
    SendMarker note;
    note.mode = SendMarker::Mode::Undo;
    note.backupFolder = folder;
    // true marks a file that existed before the send and must be restored from the backup. false
    // marks a file the send created, which undo removes.
    note.entries
        = {{QStringLiteral("/etc/enigma2/lamedb"), true}, {QStringLiteral("/etc/enigma2/userbouquet.new.tv"), false}};
    // The note is written into the set directory under the marker's own file name, where the job
    // looks for it.
    remoteFile(SendMarker::fileName(), note.toText());

    FtpServer server;
    ASSERT_TRUE(server.start(m_root.path()));
    SendJob job(profile(server), m_messages, options(m_source, false));
    Transcript transcript(job);
    job.runAndWait();
    ASSERT_TRUE(job.result().ok) << transcript.text().toStdString();
    EXPECT_TRUE(transcript.contains(QStringLiteral("An interrupted send to the Dreambox was found and undone")));
    // The new send's own backup holds last week's lamedb, so the undo ran before that backup was
    // taken.
    EXPECT_EQ(test::readFile(ReceiverBackup::fileFor(job.result().backupFolder, QStringLiteral("/etc/enigma2/lamedb"))),
        QByteArray("the lamedb of last week\n"));
    // The file the interrupted send created is gone, and with it its temporary copy (checked
    // below).
    EXPECT_FALSE(QFileInfo::exists(m_root.filePath(QStringLiteral("etc/enigma2/userbouquet.new.tv"))));
    EXPECT_FALSE(anyTemporary());
    EXPECT_TRUE(remote(SendMarker::fileName()).isEmpty());
}

// A note that names what is no file of the set in the set's directories, or
// a backup folder that is not one of the profile's, acts on nothing.
TEST_F(SendJobTest, PlantedNoteActsOnNothing)
{
    // A folder outside the backup base, used as a backup folder that is not one of the profile's.
    QTemporaryDir elsewhere;
    test::writeFile(elsewhere.filePath(QStringLiteral("etc/passwd")), "local secret\n");
    const QString folder = m_backups.filePath(QStringLiteral("Test box/20250101-000000"));
    test::writeFile(folder + QStringLiteral("/etc/passwd"), "planted\n");
    // A file outside the set directory whose content must survive every planted note.
    test::writeFile(m_root.filePath(QStringLiteral("etc/passwd")), "remote file\n");
    remoteFile(QStringLiteral("userbouquet.keep.tv"), "#NAME Keep\n");
    remoteFile(QStringLiteral("my-notes.txt"), "notes\n");
    const struct
    {
        QString remote;
        bool existed;
        QString backup;
    } planted[] = {
        {QStringLiteral("/etc/passwd"), true, folder},
        {QStringLiteral("/etc/enigma2/my-notes.txt"), false, QString()},
        {QStringLiteral("/etc/enigma2/userbouquet.keep.tv"), true, elsewhere.path()},
        {QStringLiteral("/etc/enigma2/userbouquet.keep.tv"), false, folder + QStringLiteral("/..")},
    };
    for (const auto &each : planted) {
        // Tags each failure with the planted path, since the same path appears twice.
        SCOPED_TRACE(each.remote.toStdString());
        SendMarker note;
        note.mode = SendMarker::Mode::Undo;
        note.backupFolder = each.backup;
        note.entries = {{each.remote, each.existed}};
        // Overwrites the previous iteration's note, though each accepted run should already have
        // removed it.
        remoteFile(SendMarker::fileName(), note.toText());
        // A new server each iteration, on the same root.
        FtpServer server;
        ASSERT_TRUE(server.start(m_root.path()));
        SendJob job(profile(server), m_messages, options(m_source, false));
        Transcript transcript(job);
        job.runAndWait();
        // A refused note does not stop the send. The job reports it and goes on.
        ASSERT_TRUE(job.result().ok) << transcript.text().toStdString();
        EXPECT_TRUE(transcript.contains(QStringLiteral("is not one of an interrupted send of this program")));
        EXPECT_EQ(test::readFile(m_root.filePath(QStringLiteral("etc/passwd"))), QByteArray("remote file\n"));
        EXPECT_EQ(remote(QStringLiteral("userbouquet.keep.tv")), QByteArray("#NAME Keep\n"));
        EXPECT_EQ(remote(QStringLiteral("my-notes.txt")), QByteArray("notes\n"));
        // The planted note is removed even though it was not acted on.
        EXPECT_TRUE(remote(SendMarker::fileName()).isEmpty());
    }
}

// dropSecondUpload picks between a connection dropped during the second upload and a cancel during
// a later one.
struct Interruption
{
    const char *name;
    bool dropSecondUpload;
};

class SendInterrupted : public SendJobTest, public testing::WithParamInterface<Interruption>
{
};

// Until every file arrived nothing of the receiver's set changes; the next send goes through.
TEST_P(SendInterrupted, LeavesTheReceiverAsItWas)
{
    // This server outlives the inner scope and also serves the second send.
    FtpServer server;
    ASSERT_TRUE(server.start(m_root.path(),
        GetParam().dropSecondUpload ? QStringList {QStringLiteral("--drop-on-stor"), QStringLiteral("2")}
                                    : QStringList {}));
    const auto before = snapshot(m_root.path());
    {
        SendJob job(profile(server), m_messages, options(m_source));
        Transcript transcript(job);
        if (!GetParam().dropSecondUpload) {
            // Cancelled while the third file goes up.
            QObject::connect(
                &job, &TransferJob::message, &job,
                [&job](LogSeverity, const QString &text) {
                    // Cancels once the job reports sending bouquets.tv. Called inside the emitting
                    // call through DirectConnection, so the cancel lands while that upload runs.
                    if (text.contains(QLatin1String("** Sending file")) && text.contains(QLatin1String("bouquets.tv")))
                        job.cancel();
                },
                Qt::DirectConnection);
        }
        job.runAndWait();
        EXPECT_FALSE(job.result().ok);
        // Only a cancel sets cancelled. A dropped connection fails without it.
        EXPECT_EQ(job.result().cancelled, !GetParam().dropSecondUpload);
        // Nothing was replaced, since uploads go to temporary names until every file has arrived.
        EXPECT_TRUE(job.result().replaced.isEmpty());
        if (GetParam().dropSecondUpload) {
            EXPECT_TRUE(transcript.contains(QStringLiteral("Error Error sending file")))
                << transcript.text().toStdString();
        }
        EXPECT_FALSE(transcript.text().contains(FtpServer::Password));
    }
    // The whole root, marker and temporary files included, is as before, so failed uploads were
    // cleaned up.
    EXPECT_EQ(snapshot(m_root.path()), before);

    SendJob again(profile(server), m_messages, options(m_source, false));
    again.runAndWait();
    ASSERT_TRUE(again.result().ok);
    EXPECT_FALSE(anyTemporary());
    EXPECT_EQ(remote(QStringLiteral("lamedb")), test::readFile(m_source + QStringLiteral("/lamedb")));
}

INSTANTIATE_TEST_SUITE_P(Ways, SendInterrupted,
    testing::Values(Interruption {"ConnectionDropped", true}, Interruption {"Cancelled", false}),
    [](const testing::TestParamInfo<Interruption> &info) { return std::string(info.param.name); });

// The parameter is one server option that makes it go quiet during an upload or a download.
class SendStalled : public SendJobTest, public testing::WithParamInterface<const char *>
{
};

// A cancel reaches a send whose server went quiet, in a download or an
// upload, long before the reply's time-out, and the receiver stays as it was.
TEST_P(SendStalled, CancelStopsAtOnce)
{
    FtpServer server;
    ASSERT_TRUE(server.start(m_root.path(), {QString::fromLatin1(GetParam())}));
    const auto before = snapshot(m_root.path());
    SendJob job(profile(server), m_messages, options(m_source));
    // Long time-outs, so only the cancel can end the run inside the bound checked below.
    job.setTimeouts(30000, 30);
    Transcript transcript(job);
    QElapsedTimer clock;
    clock.start();
    // Cancels from a second thread 300 ms in, while the job is blocked waiting on the quiet
    // server.
    std::thread canceller([&job] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        job.cancel();
    });
    job.runAndWait();
    // Joined after runAndWait, so the thread never outlives the job it refers to.
    canceller.join();
    // A sanity bound only: without the cancel the send waits for the 30 s time-out.
    EXPECT_LT(clock.elapsed(), 5000) << transcript.text().toStdString();
    EXPECT_FALSE(job.result().ok);
    EXPECT_TRUE(job.result().cancelled);
    // A cancel during a stall changes nothing on the receiver.
    EXPECT_EQ(snapshot(m_root.path()), before);
}

INSTANTIATE_TEST_SUITE_P(Links, SendStalled, testing::Values("--stall-on-stor", "--stall-on-retr"),
    [](const testing::TestParamInfo<const char *> &info) {
        // info.param + 2 skips the leading "--": "--stall-on-stor" becomes "stall-on-stor" and is
        // named Upload, the other Download.
        return std::string(info.param + 2) == "stall-on-stor" ? std::string("Upload") : std::string("Download");
    });

// A cancel on a link gone quiet mid-send ends at once: the clean-up tries
// briefly and names the temporary file it could not remove, where a reconnect
// would wait out its time-out.
TEST_F(SendJobTest, CancelOnAStalledLinkStopsAtOnceAndNamesWhatIsLeft)
{
    FtpServer server;
    // The link goes quiet on the second upload and stays so, which also blocks the clean-up over
    // it.
    ASSERT_TRUE(server.start(m_root.path(), {QStringLiteral("--stall-link-on-stor"), QStringLiteral("2")}));
    SendJob job(profile(server), m_messages, options(m_source));
    job.setTimeouts(30000, 30);
    Transcript transcript(job);
    // Once lamedb goes up (its second start, after its backup), the next
    // upload meets the quiet link.
    std::atomic<int> lamedbStarts = 0;
    QObject::connect(
        &job, &TransferJob::fileStarted, &job,
        [&lamedbStarts](int, int, const QString &name) { lamedbStarts += name == QLatin1String("lamedb") ? 1 : 0; },
        Qt::DirectConnection);
    std::thread canceller([&job, &lamedbStarts] {
        // Two starts of lamedb: the first fetches it for the backup, the second uploads it. Then
        // 500 ms lets the next upload reach the quiet link.
        while (lamedbStarts < 2)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        job.cancel();
    });
    QElapsedTimer clock;
    clock.start();
    job.runAndWait();
    canceller.join();
    // A sanity bound only: a reconnect on the quiet link waits 30 s.
    EXPECT_LT(clock.elapsed(), 5000) << transcript.text().toStdString();
    EXPECT_TRUE(job.result().cancelled);
    // lamedb's partial upload could not be deleted on the quiet link, and the message names it.
    EXPECT_TRUE(transcript.text().contains(
        QStringLiteral("The temporary files of this send could not be removed from the Dreambox: "
                       "/etc/enigma2/lamedb.kestrow-part")))
        << transcript.text().toStdString();
    // A send that never swapped anything in keeps no backup folder.
    EXPECT_TRUE(job.result().backupFolder.isEmpty());
}

// A bouquet the index names but the directory lacks is reported and never
// removed from the receiver as unused.
TEST_F(SendJobTest, MissingLocalBouquetIsReportedAndKeptOnTheReceiver)
{
    QTemporaryDir local;
    // A minimal local lamedb and an index naming old.tv, with no old.tv file in the local
    // directory.
    test::writeFile(local.filePath(QStringLiteral("lamedb")), "eDVB services /4/\ntransponders\nend\nservices\nend\n");
    test::writeFile(local.filePath(QStringLiteral("bouquets.tv")),
        "#NAME Bouquets (TV)\n#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.old.tv\" ORDER BY bouquet\n");
    FtpServer server;
    ASSERT_TRUE(server.start(m_root.path()));
    SendJob job(profile(server), m_messages, options(local.path()));
    Transcript transcript(job);
    job.runAndWait();

    ASSERT_TRUE(job.result().ok) << transcript.text().toStdString();
    EXPECT_TRUE(transcript.contains(
        QStringLiteral("Warning File \"userbouquet.old.tv\" not sent to the Dreambox. File does not exist.")));
    // The bouquet the index names but the directory lacks is still in use, so it is not removed
    // from the receiver.
    EXPECT_EQ(remote(QStringLiteral("userbouquet.old.tv")), QByteArray("#NAME Old\n"));
    // favourites is not in the local index, so it counts as unused and is removed.
    EXPECT_TRUE(remote(QStringLiteral("userbouquet.favourites.tv")).isEmpty());
}

// A small Enigma 2 set: quick to send many times.
QString smallSet(const QTemporaryDir &local)
{
    test::writeFile(local.filePath(QStringLiteral("lamedb")), "eDVB services /4/\ntransponders\nend\nservices\nend\n");
    test::writeFile(local.filePath(QStringLiteral("bouquets.tv")),
        "#NAME Bouquets (TV)\n#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.favourites.tv\" ORDER BY "
        "bouquet\n");
    test::writeFile(local.filePath(QStringLiteral("userbouquet.favourites.tv")), "#NAME Favourites\n");
    test::writeFile(local.filePath(QStringLiteral("satellites.xml")), "<satellites>\n</satellites>\n");
    return local.path();
}

struct KindCase
{
    const char *name;
    bool enigma1Set;
    bool receiverHoldsSet;
    bool force;
    const char *said;
};

class SendKind : public SendJobTest, public testing::WithParamInterface<KindCase>
{
};

// A set of the other kind, or a receiver with none in the profile's folder,
// stops the send before anything changes unless it is forced.
TEST_P(SendKind, StopsUnlessForced)
{
    QTemporaryDir local;
    if (GetParam().enigma1Set) {
        // A set made of "services" and "bouquets" instead of lamedb, the other kind named in the
        // expected warning.
        test::writeFile(local.filePath(QStringLiteral("services")), "services file\n");
        test::writeFile(local.filePath(QStringLiteral("bouquets")), "bouquets file\n");
    } else {
        smallSet(local);
    }
    if (!GetParam().receiverHoldsSet) {
        // Without lamedb the receiver's folder holds no set, as the NoSetOnTheReceiver warning
        // says.
        ASSERT_TRUE(QFile::remove(m_root.filePath(QStringLiteral("etc/enigma2/lamedb"))));
    }
    FtpServer server;
    ASSERT_TRUE(server.start(m_root.path()));
    const auto before = snapshot(m_root.path());
    SendJob::Options sendOptions = options(local.path());
    sendOptions.force = GetParam().force;
    SendJob job(profile(server), m_messages, sendOptions);
    Transcript transcript(job);
    job.runAndWait();

    // ok follows force exactly: refused cases fail with otherKind set, and the forced case
    // succeeds with otherKind clear.
    EXPECT_EQ(job.result().ok, GetParam().force) << transcript.text().toStdString();
    EXPECT_EQ(job.result().otherKind, !GetParam().force);
    if (!GetParam().force) {
        EXPECT_TRUE(transcript.contains(QStringLiteral("Warning ") + QString::fromUtf8(GetParam().said)))
            << transcript.text().toStdString();
        EXPECT_TRUE(transcript.contains(QStringLiteral("Error Nothing was sent to the Dreambox.")));
        EXPECT_EQ(snapshot(m_root.path()), before);
        // A refused send never creates the profile's backup folder.
        EXPECT_FALSE(QFileInfo::exists(m_backups.filePath(QStringLiteral("Test box"))));
        // otherKindText builds a message key and values from the result. Formatted under
        // "FormFTP", it must give the same text the job logged as a warning.
        const SendJob::KindText text = SendJob::otherKindText(job.result());
        EXPECT_EQ(m_messages.formatMessage(QStringLiteral("FormFTP"), text.text, text.values),
            QString::fromUtf8(GetParam().said));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SendKind,
    testing::Values(KindCase {"Enigma1SetToEnigma2Receiver", true, true, false,
                        "The set is an Enigma 1 set (\"services\"), but the Dreambox holds an Enigma 2 set "
                        "(\"lamedb\") in \"/etc/enigma2/\"."},
        KindCase {"NoSetOnTheReceiver", false, false, false,
            "The set is an Enigma 2 set (\"lamedb\"), but the Dreambox holds no set in \"/etc/enigma2/\"."},
        KindCase {"Forced", true, true, true, ""}),
    [](const testing::TestParamInfo<KindCase> &info) { return std::string(info.param.name); });

struct LeftoverCase
{
    const char *name;
    QStringList serverArguments;
    // Whether the temporary files can be removed after the drop. It decides both the leftover
    // check and the error message below.
    bool removable;
};

class SendLeftovers : public SendJobTest, public testing::WithParamInterface<LeftoverCase>
{
};

// A connection that drops as the last bytes of a file arrive leaves that
// file under its temporary name: the send removes it, over a new connection
// when the old one is gone, and says so when it cannot.
TEST_P(SendLeftovers, TemporaryFilesOfAFailedSendAreRemoved)
{
    QTemporaryDir local;
    FtpServer server;
    ASSERT_TRUE(server.start(m_root.path(), GetParam().serverArguments));
    SendJob job(profile(server), m_messages, options(smallSet(local)));
    Transcript transcript(job);
    job.runAndWait();

    EXPECT_FALSE(job.result().ok);
    // Temporary files remain exactly when removal was refused.
    EXPECT_EQ(anyTemporary(), !GetParam().removable) << transcript.text().toStdString();
    // Lists the three temporary names in upload order, comma separated, when they could not be
    // removed.
    const QString notRemoved
        = QStringLiteral("Error The temporary files of this send could not be removed from the Dreambox: "
                         "/etc/enigma2/lamedb.kestrow-part, /etc/enigma2/bouquets.tv.kestrow-part, "
                         "/etc/enigma2/userbouquet.favourites.tv.kestrow-part");
    EXPECT_EQ(transcript.contains(notRemoved), !GetParam().removable) << transcript.text().toStdString();
    // The receiver's lamedb is untouched, since nothing was renamed into place.
    EXPECT_EQ(remote(QStringLiteral("lamedb")), QByteArray("the lamedb of last week\n"));
    // It changed nothing: no backup folder stays.
    EXPECT_TRUE(job.result().backupFolder.isEmpty());
    EXPECT_TRUE(
        QDir(m_backups.filePath(QStringLiteral("Test box"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Drops, SendLeftovers,
    testing::Values(LeftoverCase {"DropOnLastChunk", {QStringLiteral("--drop-after-stor"), QStringLiteral("3")}, true},
        LeftoverCase {"DropOnLastChunkAndOnRemove",
            {QStringLiteral("--drop-after-stor"), QStringLiteral("3"), QStringLiteral("--drop-on-dele"),
                QStringLiteral("1")},
            true},
        LeftoverCase {"RemoveRefused",
            {QStringLiteral("--drop-after-stor"), QStringLiteral("3"), QStringLiteral("--refuse-dele-part")}, false}),
    [](const testing::TestParamInfo<LeftoverCase> &info) { return std::string(info.param.name); });

// Ten sends of which five fail: only those that changed the receiver keep a
// backup, and the oldest, the receiver's set before the first send, stays.
TEST_F(SendJobTest, FailedSendsPushOutNoBackup)
{
    const QString profileFolder = m_backups.filePath(QStringLiteral("Test box"));
    // Fills the profile with KeptPerProfile old folders named 20200100-000000, 20200101-000000 and
    // so on, all older than any folder the job creates.
    for (int i = 0; i < ReceiverBackup::KeptPerProfile; ++i) {
        test::writeFile(QStringLiteral("%1/2020010%2-000000/etc/enigma2/lamedb").arg(profileFolder).arg(i), "kept\n");
    }
    QTemporaryDir local;
    smallSet(local);
    FtpServer server;
    FtpServer readOnly;
    ASSERT_TRUE(server.start(m_root.path()));
    // A second server on the same root that refuses writes, so every send through it fails.
    ASSERT_TRUE(readOnly.start(m_root.path(), {QStringLiteral("--read-only")}));
    const auto folders = [&] { return QDir(profileFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name); };
    QStringList made;
    for (int i = 0; i < 10; ++i) {
        // Odd runs fail: runs 0, 2, 4, 6 and 8 succeed and each makes a backup folder, five in
        // all.
        const bool fails = i % 2 == 1;
        const QStringList before = folders();
        SendJob job(profile(fails ? readOnly : server), m_messages, options(local.path()));
        job.runAndWait();
        ASSERT_EQ(job.result().ok, !fails);
        if (fails) {
            // A failed send must neither add a folder nor let pruning remove one.
            EXPECT_EQ(folders(), before) << i;
        } else {
            made.append(QFileInfo(job.result().backupFolder).fileName());
        }
    }
    const QStringList left = folders();
    // Pruning keeps the newest KeptPerProfile folders plus the oldest. The five new ones are
    // newest, so the oldest old folder and the newest old ones stay.
    EXPECT_EQ(left.size(), ReceiverBackup::KeptPerProfile + 1);
    // The oldest folder, holding the receiver's set before the first send, is never pruned.
    EXPECT_EQ(left.constFirst(), QStringLiteral("20200100-000000"));
    for (const QString &name : std::as_const(made))
        EXPECT_TRUE(left.contains(name)) << name.toStdString();
    // With ten kept, the newest ten are the five new folders and 20200105 to 20200109, so 20200109
    // is among them.
    EXPECT_TRUE(left.contains(QStringLiteral("20200109-000000")));
}

// Needs no server: the local directory has only an index, and the job fails on the local check
// alone.
TEST(SendJob, RefusesADirectoryWithoutServicesDatabase)
{
    QTemporaryDir local;
    test::writeFile(local.filePath(QStringLiteral("bouquets.tv")), "#NAME Bouquets (TV)\n");
    Messages messages;
    SendJob::Options options;
    options.directory = local.path();
    // A default profile, so no connection could succeed even if one were tried.
    SendJob job(ConnectionProfile {}, messages, options);
    Transcript transcript(job);
    job.runAndWait();
    EXPECT_FALSE(job.result().ok);
    EXPECT_TRUE(transcript.contains(QStringLiteral("contains no \"services or lamedb\" file.")));
}

TEST(ReceiverBackup, KeepsTheNewestTenFoldersOfAProfile)
{
    QTemporaryDir base;
    // Twelve folders 20260101-000000 to 20260101-000011; arg pads i to two digits with zeros.
    for (int i = 0; i < 12; ++i)
        ASSERT_TRUE(
            QDir().mkpath(base.filePath(QStringLiteral("Box/20260101-0000%1").arg(i, 2, 10, QLatin1Char('0')))));
    // Another profile's folder must be left alone by this profile's pruning.
    ASSERT_TRUE(QDir().mkpath(base.filePath(QStringLiteral("Other/20250101-000000"))));
    ReceiverBackup backup(base.path(), QStringLiteral("Box"));
    // create() returns the path of the new dated folder, which becomes the thirteenth folder of
    // "Box".
    const QString made = backup.create();
    ASSERT_FALSE(made.isEmpty());
    backup.prune();
    const QStringList left = QDir(base.filePath(QStringLiteral("Box"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // The newest ten, and the oldest: the receiver's set before the first send.
    EXPECT_EQ(left.size(), ReceiverBackup::KeptPerProfile + 1);
    EXPECT_TRUE(left.contains(QStringLiteral("20260101-000000")));
    EXPECT_FALSE(left.contains(QStringLiteral("20260101-000001")));
    EXPECT_FALSE(left.contains(QStringLiteral("20260101-000002")));
    EXPECT_TRUE(left.contains(QFileInfo(made).fileName()));
    EXPECT_TRUE(QFileInfo::exists(base.filePath(QStringLiteral("Other/20250101-000000"))));
    // A profile name never leads out of the base folder.
    for (const QString &name : {QStringLiteral("../up"), QStringLiteral("..")}) {
        // create() returns base/profile/folder, so the parent of its parent must be the base
        // itself, even for "../up" and "..".
        EXPECT_EQ(QFileInfo(QFileInfo(ReceiverBackup(base.path(), name).create()).path()).path(), base.path())
            << name.toStdString();
    }
}

} // namespace
} // namespace kestrow
