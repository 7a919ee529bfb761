/*
 * Checks how a ConnectionProfile's address, port and password become an FTP connection.
 * FtpSettings::fromProfile accepts the values or refuses them with a reason, FtpClient logs in
 * with what it accepts, and ReceiverConnectionTester reports the outcome of a login or a plain
 * connect, including a timeout and a cancel. FtpClient::isSafePath and the bouquetfilenames
 * helpers, which pull file names out of index and bouquet text, are checked alongside. The servers
 * are local FtpServer instances on temporary folders, and closedPort() gives a port where nothing
 * answers.
 */
#include "ftpserver.h"

#include "core/connectionvalues.h"
#include "receiver/bouquetfilenames.h"
#include "receiver/ftpclient.h"
#include "receiver/ftpsettings.h"
#include "receiver/receiverconnectiontester.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <utility>

namespace kestrow {
namespace {

using test::closedPort;
using test::FtpServer;

TEST(FtpSettings, TakesOnlyAHostAndAPortInTheFormTheOptionsAccept)
{
    ConnectionProfile profile;
    // Spaces around the port are trimmed: " 2121 " becomes 2121.
    profile.ftpPort = QStringLiteral(" 2121 ");
    // Passive mode off must carry through to the settings.
    profile.passive = false;
    // The options dialog checks with the same validator: what it accepts, a transfer takes.
    for (const auto &[address, host] : {std::pair {"10.0.0.2", "10.0.0.2"}, std::pair {" my_box ", "my_box"},
             std::pair {"dreamb\xc3\xb6x.lan", "xn--dreambx-f1a.lan"}, std::pair {"fe80::1", "fe80::1"}}) {
        profile.address = QString::fromUtf8(address);
        ASSERT_TRUE(connectionvalues::isValidAddress(profile.address)) << address;
        const auto settings = FtpSettings::fromProfile(profile, nullptr);
        ASSERT_TRUE(settings.has_value()) << address;
        EXPECT_EQ(settings->host, QString::fromLatin1(host));
        EXPECT_EQ(settings->port, 2121);
        EXPECT_FALSE(settings->passive);
    }

    // One reason string is reused; each refusal overwrites it, and the message quotes the trimmed
    // address.
    QString reason;
    // Refused: empty, a user part, a path, a query sign, an inner space and a dotted address of
    // three parts.
    for (const char *address : {"", "root@dreambox", "dreambox/etc", "dreambox?x", "dream box", "192.168.0"}) {
        profile.address = QString::fromLatin1(address);
        EXPECT_FALSE(FtpSettings::fromProfile(profile, &reason).has_value()) << address;
        EXPECT_EQ(reason,
            QStringLiteral("The address \"%1\" is neither an IP address nor a host name.")
                .arg(profile.address.trimmed()));
    }
    profile.address = QStringLiteral("10.0.0.2");
    // A port with command text, 0 and 65536 are refused, and the reason quotes each as given.
    for (const char *port : {"21; DELE x", "0", "65536"}) {
        profile.ftpPort = QString::fromLatin1(port);
        EXPECT_FALSE(FtpSettings::fromProfile(profile, &reason).has_value()) << port;
        EXPECT_EQ(reason, QStringLiteral("The FTP port \"%1\" is not a number from 1 to 65535.").arg(profile.ftpPort));
    }
    profile.ftpPort = QStringLiteral("21");
    // A password holding CR LF is refused; a null pointer is taken where no reason is wanted.
    profile.password = QStringLiteral("secret\r\nDELE /etc/enigma2/lamedb");
    EXPECT_FALSE(FtpSettings::fromProfile(profile, nullptr).has_value());
}

// Names under "localhost" reach 127.0.0.1 without asking a name server.
TEST(FtpClient, LogsInToTheNamesTheOptionsAccept)
{
    QTemporaryDir root;
    FtpServer server;
    ASSERT_TRUE(server.start(root.path()));
    for (const char *address : {"127.0.0.1", "my_box.localhost", "dreamb\xc3\xb6x.localhost"}) {
        ConnectionProfile profile = server.profile();
        profile.address = QString::fromUtf8(address);
        const auto settings = FtpSettings::fromProfile(profile, nullptr);
        ASSERT_TRUE(settings.has_value()) << address;
        // Each accepted name is used for a real login against the local server.
        FtpClient client(*settings);
        const FtpClient::Result login = client.login();
        EXPECT_TRUE(login.ok()) << address << ": " << login.detail.toStdString();
    }
}

TEST(ReceiverConnectionTester, TestsTheLoginThroughTheTransfersClient)
{
    QTemporaryDir root;
    FtpServer server;
    ASSERT_TRUE(server.start(root.path()));
    ReceiverConnectionTester tester;
    // A two second limit keeps the failing cases short.
    tester.setTimeout(2000);
    using Result = ConnectionTester::Result;
    const ConnectionProfile profile = server.profile();
    EXPECT_EQ(tester.testFtpLogin(profile, FtpServer::Password), Result::Connected);
    EXPECT_EQ(tester.testFtpLogin(profile, QStringLiteral("wrong")), Result::LoginFailed);
    // A password with CR LF counts as a failed login, not a failed connect.
    EXPECT_EQ(tester.testFtpLogin(profile, FtpServer::Password + QStringLiteral("\r\nDELE /x")), Result::LoginFailed);

    ConnectionProfile elsewhere = profile;
    elsewhere.ftpPort = QString::number(closedPort());
    EXPECT_EQ(tester.testFtpLogin(elsewhere, FtpServer::Password), Result::ConnectFailed);
    elsewhere.ftpPort = profile.ftpPort;
    // An address with a path never reaches the server and counts as a failed connect.
    elsewhere.address = QStringLiteral("127.0.0.1/etc");
    EXPECT_EQ(tester.testFtpLogin(elsewhere, FtpServer::Password), Result::ConnectFailed);

    // testConnection takes no credentials, only an address and a port.
    EXPECT_EQ(
        tester.testConnection(QStringLiteral("127.0.0.1"), static_cast<quint16>(server.port())), Result::Connected);
    EXPECT_EQ(
        tester.testConnection(QStringLiteral("127.0.0.1"), static_cast<quint16>(closedPort())), Result::ConnectFailed);
}

TEST(ReceiverConnectionTester, AServerThatNeverAnswersFailsAfterTheTimeoutOrACancel)
{
    QTemporaryDir root;
    FtpServer silent;
    ASSERT_TRUE(silent.start(root.path(), {QStringLiteral("--silent")}));
    ReceiverConnectionTester tester;
    tester.setTimeout(500);
    QElapsedTimer clock;
    clock.start();
    // With a 500 ms limit, the silent server makes the login fail as a connect failure well within
    // 5 seconds.
    EXPECT_EQ(tester.testFtpLogin(silent.profile(), FtpServer::Password), ConnectionTester::Result::ConnectFailed);
    EXPECT_LT(clock.elapsed(), 5000);

    tester.setTimeout(60000);
    // The single shot can only fire if testFtpLogin runs the event loop while it waits; with a 60
    // second limit, a result within 5 seconds shows the cancel ended it.
    QTimer::singleShot(100, &tester, [&tester] { tester.cancel(); });
    clock.restart();
    EXPECT_EQ(tester.testFtpLogin(silent.profile(), FtpServer::Password), ConnectionTester::Result::Cancelled);
    EXPECT_LT(clock.elapsed(), 5000);
}

TEST(FtpClient, CommandPathsAreAbsoluteAndOneLine)
{
    // A path must be absolute and free of CR, LF and NUL.
    EXPECT_TRUE(FtpClient::isSafePath(QStringLiteral("/etc/enigma2/lamedb")));
    EXPECT_FALSE(FtpClient::isSafePath(QStringLiteral("etc/enigma2/lamedb")));
    EXPECT_FALSE(FtpClient::isSafePath(QStringLiteral("/etc/lamedb\r\nDELE /etc/passwd")));
    EXPECT_FALSE(FtpClient::isSafePath(QStringLiteral("/etc/lamedb") + QChar(0)));
}

TEST(BouquetFileNames, FromIndexLines)
{
    // Lowercase #service lines count, text after ORDER BY bouquet stays out of the name, and
    // #DESCRIPTION lines give no name.
    const QStringList enigma2 = bouquetfilenames::fromIndex(
        "#NAME Bouquets (TV)\r\n"
        "#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.favourites.tv\" ORDER BY bouquet\r\n"
        "#service 1:7:1:0:0:0:0:0:0:0:userbouquet.plain.tv\r\n"
        "#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.78e.tv\" ORDER BY bouquet:78.5E Thaicom 6/8\r\n"
        "#DESCRIPTION not a service\r\n"
        // Markers, with their text after the reference or in a description line, are no files.
        "#SERVICE 1:64:15:0:0:0:0:0:0:0::\xe2\x97\x8f\xe2\x97\x8f WELCOME \xe2\x97\x8f\xe2\x97\x8f\r\n"
        "#SERVICE 1:64:7:0:0:0:0:0:0:0::==============\r\n"
        "#SERVICE 1:64:0:0:0:0:0:0:0:0:\r\n"
        "#DESCRIPTION ======= Cloud&More =======\r\n"
        "#SERVICE 1:832:1:0:0:0:0:0:0:0::numbered marker\r\n"
        // A hidden bouquet is still a bouquet.
        "#SERVICE 1:519:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.hidden.tv\" ORDER BY bouquet\r\n",
        3, QStringLiteral(".tv"));
    EXPECT_EQ(enigma2,
        (QStringList {QStringLiteral("userbouquet.favourites.tv"), QStringLiteral("userbouquet.plain.tv"),
            QStringLiteral("userbouquet.78e.tv"), QStringLiteral("userbouquet.hidden.tv")}));

    // Enigma 1 lines hold full paths, of which only the file name is kept; the .radio file and the
    // marker are left out with the ".tv" suffix.
    const QStringList enigma1 = bouquetfilenames::fromIndex(
        "#SERVICE: 4097:7:0:6dca4e:0:0:0:0:0:0:/var/tuxbox/config/enigma/userbouquet.6dca4e.tv\n"
        "#SERVICE: 4097:7:0:6dca4f:0:0:0:0:0:0:/var/tuxbox/config/enigma/userbouquet.6dca4f.radio\n"
        "#SERVICE: 4097:64:0:0:0:0:0:0:0:0:== marker.tv\n",
        2, QStringLiteral(".tv"));
    EXPECT_EQ(enigma1, QStringList {QStringLiteral("userbouquet.6dca4e.tv")});

    // Only a FROM BOUQUET on a line that is not a marker names a sub-bouquet; the plain service
    // line gives none.
    EXPECT_EQ(bouquetfilenames::subBouquets("#NAME A\n#SERVICE 1:0:1:1:2:3:4:0:0:0:\n"
                                            "#SERVICE 1:64:0:0:0:0:0:0:0:0::FROM BOUQUET \"not.a.file\"\n"
                                            "#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"subbouquet.x.tv\" ORDER BY "
                                            "bouquet\n"),
        QStringList {QStringLiteral("subbouquet.x.tv")});
    // listedName drops any directory part and keeps a bare name as it is.
    EXPECT_EQ(bouquetfilenames::listedName(QStringLiteral("/etc/enigma2/lamedb")), QStringLiteral("lamedb"));
    EXPECT_EQ(bouquetfilenames::listedName(QStringLiteral("lamedb")), QStringLiteral("lamedb"));
}

} // namespace
} // namespace kestrow
