/*
 * Tests VersionCheck against a local HTTPS server script, using a certificate that openssl makes
 * once for the suite and that each check trusts explicitly. Each test fetches a path whose reply
 * the script controls. The tests check the parsed information, error texts, timeouts, refusal of a
 * second concurrent fetch and refusal of plain http. Setup failures are not asserted where they
 * happen; they surface in SetUp, which fails every test.
 */
#include "receiver/versioncheck.h"
#include "serverprocess.h"

#include <QEventLoop>
#include <QProcess>
#include <QSslCertificate>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>

using namespace kestrow;
using namespace std::chrono_literals;

namespace {

// One server for the suite, with a self-signed certificate for 127.0.0.1
// made for the run.
class VersionCheckTest : public testing::Test
{
protected:
    // Suite setup only returns early or clears s_server on failure, leaving SetUp to report it per
    // test.
    static void SetUpTestSuite()
    {
        s_dir = std::make_unique<QTemporaryDir>();
        const QString cert = s_dir->filePath(QStringLiteral("cert.pem"));
        const QString key = s_dir->filePath(QStringLiteral("key.pem"));
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
            {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                QStringLiteral("/CN=localhost"), QStringLiteral("-addext"),
                QStringLiteral("subjectAltName=IP:127.0.0.1"), QStringLiteral("-keyout"), key, QStringLiteral("-out"),
                cert});
        // Key generation gets up to a minute. On failure s_certificates stays empty and s_server
        // stays null.
        if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
            return;
        s_certificates = QSslCertificate::fromPath(cert);
        s_server = std::make_unique<test::ServerProcess>();
        // A server that does not come up is dropped, so SetUp sees a null s_server.
        if (!s_server->start(
                {QStringLiteral(KESTROW_HTTPS_SERVER), QStringLiteral("--cert"), cert, QStringLiteral("--key"), key}))
            s_server.reset();
    }

    static void TearDownTestSuite()
    {
        // The process is stopped before the directory holding its certificate and key is deleted.
        s_server.reset();
        s_dir.reset();
    }

    void SetUp() override
    {
        ASSERT_TRUE(s_server) << "the HTTPS server did not start";
        // trust() installs this list as the only CA certificates, so exactly one must have been
        // read.
        ASSERT_EQ(s_certificates.size(), 1);
    }

    [[nodiscard]] static QUrl address(const QString &path)
    {
        QUrl url;
        url.setScheme(QStringLiteral("https"));
        url.setHost(QStringLiteral("127.0.0.1"));
        url.setPort(s_server->port());
        url.setPath(path);
        return url;
    }

    // Trusting the run's certificate alone.
    static void trust(VersionCheck &check)
    {
        // Starting from the default configuration keeps its other settings. The CA list is
        // replaced, so only the generated certificate verifies.
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setCaCertificates(s_certificates);
        check.setSslConfiguration(configuration);
    }

    // Runs a local event loop until finished arrives or 20 seconds pass, well beyond the default 8
    // s fetch timeout. If no result arrives, the test fails and the function returns a Result
    // whose error reads "no result", so later checks on it fail too.
    [[nodiscard]] static VersionCheck::Result fetch(
        VersionCheck &check, const QUrl &url, std::chrono::milliseconds timeout = 8000ms)
    {
        std::optional<VersionCheck::Result> result;
        QEventLoop loop;
        // With the loop as context, the lambda is disconnected once this function returns, so a
        // late signal cannot write to the destroyed result.
        QObject::connect(&check, &VersionCheck::finished, &loop, [&](const VersionCheck::Result &r) {
            result = r;
            loop.quit();
        });
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        // fetch must accept the request. The outcome arrives only through the finished signal.
        EXPECT_TRUE(check.fetch(url, timeout));
        loop.exec();
        EXPECT_TRUE(result) << "no result";
        return result.value_or(VersionCheck::Result {QStringLiteral("no result"), {}});
    }

    static inline std::unique_ptr<QTemporaryDir> s_dir;
    static inline std::unique_ptr<test::ServerProcess> s_server;
    static inline QList<QSslCertificate> s_certificates;
};

TEST_F(VersionCheckTest, ReadsTheInformationFromATrustedServer)
{
    VersionCheck check;
    trust(check);
    const VersionCheck::Result result = fetch(check, address(QStringLiteral("/kestrowversion.txt")));
    EXPECT_EQ(result.error, QString());
    EXPECT_EQ(result.info.versionText(), QStringLiteral("v3.0.10"));
    EXPECT_EQ(result.info.notes(), QStringList {QStringLiteral("Faster start")});
    // Once finished has been delivered, the check reports itself idle.
    EXPECT_FALSE(check.isRunning());
    // The same object serves the next check.
    EXPECT_EQ(fetch(check, address(QStringLiteral("/kestrowversion.txt"))).error, QString());
}

TEST_F(VersionCheckTest, FailuresAreReportedAsErrors)
{
    struct Case
    {
        const char *path;
        const char *errorPart;
    };
    // /large and /stream must both hit the same 65536 byte limit. The empty errorPart for /missing
    // only requires that some error is reported.
    for (const Case &c : {Case {"/large", "larger than 65536"}, Case {"/stream", "larger than 65536"},
             Case {"/moved", "302"}, Case {"/missing", ""}}) {
        VersionCheck check;
        trust(check);
        const VersionCheck::Result result = fetch(check, address(QString::fromLatin1(c.path)));
        EXPECT_FALSE(result.error.isEmpty()) << c.path;
        EXPECT_TRUE(result.error.contains(QString::fromLatin1(c.errorPart)))
            << c.path << ": " << qPrintable(result.error);
        // Every one of these failures leaves the information NotFound, not Invalid.
        EXPECT_EQ(result.info.status(), VersionInfo::Status::NotFound) << c.path;
    }
}

TEST_F(VersionCheckTest, AnUntrustedCertificateFails)
{
    VersionCheck check;
    // Without trust(), the default CA list does not include the self-signed certificate.
    const VersionCheck::Result result = fetch(check, address(QStringLiteral("/kestrowversion.txt")));
    EXPECT_FALSE(result.error.isEmpty());
    // Only requires a status other than Ok, without fixing which one.
    EXPECT_NE(result.info.status(), VersionInfo::Status::Ok);
}

TEST_F(VersionCheckTest, AServerThatDoesNotAnswerTimesOut)
{
    VersionCheck check;
    trust(check);
    const VersionCheck::Result result = fetch(check, address(QStringLiteral("/hang")), 300ms);
    // The error text carries the timeout that was passed, here 300 ms.
    EXPECT_EQ(result.error, QStringLiteral("no reply within 300 ms"));
}

TEST_F(VersionCheckTest, OneFetchAtATimeAndHttpsOnly)
{
    VersionCheck check;
    trust(check);
    std::optional<VersionCheck::Result> first;
    // This handler has no context object, so it stays connected for the whole test.
    QObject::connect(&check, &VersionCheck::finished, [&](const VersionCheck::Result &r) { first = r; });
    ASSERT_TRUE(check.fetch(address(QStringLiteral("/hang")), 300ms));
    // A second fetch while one is running is refused with false, not queued.
    EXPECT_FALSE(check.fetch(address(QStringLiteral("/kestrowversion.txt")), 8000ms));
    QEventLoop loop;
    QObject::connect(&check, &VersionCheck::finished, &loop, &QEventLoop::quit);
    // Returns when the hanging fetch gives up after its 300 ms timeout.
    loop.exec();
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->error.isEmpty());

    QUrl plain = address(QStringLiteral("/kestrowversion.txt"));
    plain.setScheme(QStringLiteral("http"));
    // Reuses the object after the timed-out fetch. The helper expects fetch to return true, so an
    // http address must be accepted and then fail through finished with an error.
    const VersionCheck::Result refused = fetch(check, plain);
    EXPECT_TRUE(refused.error.startsWith(QStringLiteral("not an https address"))) << qPrintable(refused.error);
}

} // namespace
