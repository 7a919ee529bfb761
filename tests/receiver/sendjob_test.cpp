#include "ftpserver.h"
#include "transcript.h"

#include "core/messages.h"
#include "receiver/receiverbackup.h"
#include "receiver/sendjob.h"
#include "support/testset.h"

#include <QDir>
#include <QTemporaryDir>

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
    void SetUp() override
    {
        m_source = test::corpusDir() + QStringLiteral("/e2-mcron-unitymedia-dreamset");
        if (!QFileInfo(m_source).isDir())
            GTEST_SKIP() << "corpus set not found";
        remoteFile(QStringLiteral("lamedb"), "the lamedb of last week\n");
        remoteFile(QStringLiteral("bouquets.tv"),
            "#NAME Bouquets (TV)\n#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.favourites.tv\" ORDER BY "
            "bouquet\n#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.old.tv\" ORDER BY bouquet\n");
        remoteFile(QStringLiteral("userbouquet.favourites.tv"), "#NAME Favourites of last week\n");
        remoteFile(QStringLiteral("userbouquet.old.tv"), "#NAME Old\n");
        remoteFile(QStringLiteral("userbouquet.unused.radio"), "#NAME Unused\n");
        remoteFile(QStringLiteral("alternatives.keep.tv"), "#NAME Alternatives\n");
        ASSERT_TRUE(QDir().mkpath(m_root.filePath(QStringLiteral("etc/tuxbox"))));
    }

    void remoteFile(const QString &name, const QByteArray &content)
    {
        test::writeFile(m_root.filePath(QStringLiteral("etc/enigma2/")) + name, content);
    }
    [[nodiscard]] QByteArray remote(const QString &name) const
    {
        return test::readFile(m_root.filePath(QStringLiteral("etc/enigma2/")) + name);
    }
    [[nodiscard]] ConnectionProfile profile(const FtpServer &server) const
    {
        ConnectionProfile profile = server.profile(QStringLiteral("/etc/enigma2/"));
        profile.pathSatellites = QStringLiteral("/etc/tuxbox/");
        return profile;
    }
    [[nodiscard]] SendJob::Options options(const QString &directory, bool removeUnused = true) const
    {
        SendJob::Options options;
        options.directory = directory;
        options.removeUnused = removeUnused;
        options.backupBase = m_backups.path();
        return options;
    }
    [[nodiscard]] bool anyTemporary() const
    {
        const auto files = snapshot(m_root.path());
        return std::any_of(files.keyBegin(), files.keyEnd(),
            [](const QString &name) { return name.endsWith(SendJob::temporarySuffix()); });
    }

    QString m_source;
    QTemporaryDir m_root;
    QTemporaryDir m_backups;
    Messages m_messages;
};

TEST_F(SendJobTest, ReplacesTheSetKeepsABackupAndRemovesUnusedBouquets)
{
    FtpServer server;
    ASSERT_TRUE(server.start(m_root.path()));
    SendJob job(profile(server), m_messages, options(m_source));
    Transcript transcript(job);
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
    EXPECT_EQ(job.result().version, 3);
    // Each file is fetched for the backup, then sent: file n of a count known from the start.
    const int count = static_cast<int>(job.result().files.size()) * 2;
    ASSERT_EQ(started.size(), count);
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(std::get<0>(started.at(i)), i + 1);
        EXPECT_EQ(std::get<1>(started.at(i)), count);
    }
    EXPECT_EQ(std::get<2>(started.constLast()), job.result().files.constLast());
    EXPECT_EQ(largestDone, QFileInfo(QDir(m_source).filePath(QStringLiteral("lamedb"))).size());
    for (const QString &name : job.result().files)
        EXPECT_EQ(remote(name), test::readFile(QDir(m_source).filePath(name))) << name.toStdString();
    EXPECT_TRUE(job.result().files.contains(QStringLiteral("userbouquet.sky_buli.tv")));
    EXPECT_TRUE(job.result().files.contains(QStringLiteral("blacklist")));
    EXPECT_FALSE(anyTemporary());

    // The files replaced are kept as they were on the receiver.
    const QString folder = job.result().backupFolder;
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_TRUE(folder.startsWith(m_backups.filePath(QStringLiteral("Test box/"))));
    const auto kept = snapshot(folder);
    EXPECT_EQ(kept.keys(),
        (QStringList {QStringLiteral("etc/enigma2/bouquets.tv"), QStringLiteral("etc/enigma2/lamedb"),
            QStringLiteral("etc/enigma2/userbouquet.favourites.tv")}));
    EXPECT_EQ(kept.value(QStringLiteral("etc/enigma2/lamedb")), QByteArray("the lamedb of last week\n"));
    EXPECT_EQ(job.result().replaced,
        (QStringList {QStringLiteral("/etc/enigma2/lamedb"), QStringLiteral("/etc/enigma2/bouquets.tv"),
            QStringLiteral("/etc/enigma2/userbouquet.favourites.tv")}));
    EXPECT_TRUE(transcript.contains(QStringLiteral("Info File \"/etc/enigma2/lamedb\" replaced on the Dreambox.")));
    EXPECT_TRUE(transcript.contains(QDir::toNativeSeparators(folder)));

    // Unused user bouquets go; alternatives files stay.
    EXPECT_EQ(job.result().removed,
        (QStringList {QStringLiteral("userbouquet.old.tv"), QStringLiteral("userbouquet.unused.radio")}));
    EXPECT_TRUE(remote(QStringLiteral("userbouquet.old.tv")).isEmpty());
    EXPECT_EQ(remote(QStringLiteral("alternatives.keep.tv")), QByteArray("#NAME Alternatives\n"));
    EXPECT_TRUE(
        transcript.contains(QStringLiteral("Warning Unused bouquet \"userbouquet.old.tv\" removed from Dreambox.")));
    EXPECT_TRUE(transcript.contains(QStringLiteral("Info Succesfully transferred the file-set to the dreambox.")));
    EXPECT_FALSE(transcript.text().contains(FtpServer::Password));
}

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
                    if (text.contains(QLatin1String("** Sending file")) && text.contains(QLatin1String("bouquets.tv")))
                        job.cancel();
                },
                Qt::DirectConnection);
        }
        job.runAndWait();
        EXPECT_FALSE(job.result().ok);
        EXPECT_EQ(job.result().cancelled, !GetParam().dropSecondUpload);
        EXPECT_TRUE(job.result().replaced.isEmpty());
        if (GetParam().dropSecondUpload) {
            EXPECT_TRUE(transcript.contains(QStringLiteral("Error Error sending file")))
                << transcript.text().toStdString();
        }
        EXPECT_FALSE(transcript.text().contains(FtpServer::Password));
    }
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

// A bouquet the index names but the directory lacks is reported and never
// removed from the receiver as unused.
TEST_F(SendJobTest, MissingLocalBouquetIsReportedAndKeptOnTheReceiver)
{
    QTemporaryDir local;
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
    EXPECT_EQ(remote(QStringLiteral("userbouquet.old.tv")), QByteArray("#NAME Old\n"));
    EXPECT_TRUE(remote(QStringLiteral("userbouquet.favourites.tv")).isEmpty());
}

TEST(SendJob, RefusesADirectoryWithoutServicesDatabase)
{
    QTemporaryDir local;
    test::writeFile(local.filePath(QStringLiteral("bouquets.tv")), "#NAME Bouquets (TV)\n");
    Messages messages;
    SendJob::Options options;
    options.directory = local.path();
    SendJob job(ConnectionProfile {}, messages, options);
    Transcript transcript(job);
    job.runAndWait();
    EXPECT_FALSE(job.result().ok);
    EXPECT_TRUE(transcript.contains(QStringLiteral("contains no \"services or lamedb\" file.")));
}

TEST(ReceiverBackup, KeepsTheNewestTenFoldersOfAProfile)
{
    QTemporaryDir base;
    for (int i = 0; i < 12; ++i)
        ASSERT_TRUE(
            QDir().mkpath(base.filePath(QStringLiteral("Box/20260101-0000%1").arg(i, 2, 10, QLatin1Char('0')))));
    ASSERT_TRUE(QDir().mkpath(base.filePath(QStringLiteral("Other/20250101-000000"))));
    ReceiverBackup backup(base.path(), QStringLiteral("Box"));
    const QString made = backup.create();
    ASSERT_FALSE(made.isEmpty());
    backup.prune();
    const QStringList left = QDir(base.filePath(QStringLiteral("Box"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    EXPECT_EQ(left.size(), ReceiverBackup::KeptPerProfile);
    EXPECT_FALSE(left.contains(QStringLiteral("20260101-000002")));
    EXPECT_TRUE(left.contains(QFileInfo(made).fileName()));
    EXPECT_TRUE(QFileInfo::exists(base.filePath(QStringLiteral("Other/20250101-000000"))));
    // A profile name never leads out of the base folder.
    for (const QString &name : {QStringLiteral("../up"), QStringLiteral("..")}) {
        EXPECT_EQ(QFileInfo(QFileInfo(ReceiverBackup(base.path(), name).create()).path()).path(), base.path())
            << name.toStdString();
    }
}

} // namespace
} // namespace kestrow
