#include "receiver/bouquetfilenames.h"
#include "receiver/ftpclient.h"
#include "receiver/ftpsettings.h"

#include <gtest/gtest.h>

namespace kestrow {
namespace {

TEST(FtpSettings, TakesOnlyAHostAndAPort)
{
    const struct
    {
        const char *address;
        bool valid;
    } addresses[] = {
        {"192.168.1.20", true},
        {"dreambox", true},
        {"dm7025.home.lan", true},
        {"::1", true},
        {"fe80::1", true},
        {"", false},
        {"root@dreambox", false},
        {"dreambox/etc", false},
        {"dreambox?x", false},
        {"dreambox#x", false},
        {"dream box", false},
        {"-dreambox", false},
        {"dreambox\r\nPASS", false},
    };
    for (const auto &entry : addresses)
        EXPECT_EQ(FtpSettings::isValidAddress(QString::fromLatin1(entry.address)), entry.valid) << entry.address;

    EXPECT_EQ(FtpSettings::parsePort(QStringLiteral(" 21 ")), 21);
    EXPECT_EQ(FtpSettings::parsePort(QStringLiteral("65535")), 65535);
    for (const char *bad : {"0", "65536", "-21", "+21", "2x", "", "99999999999"})
        EXPECT_FALSE(FtpSettings::parsePort(QString::fromLatin1(bad)).has_value()) << bad;

    ConnectionProfile profile;
    profile.address = QStringLiteral("10.0.0.2");
    profile.ftpPort = QStringLiteral("2121");
    profile.passive = false;
    const auto settings = FtpSettings::fromProfile(profile, nullptr);
    ASSERT_TRUE(settings.has_value());
    EXPECT_EQ(settings->port, 2121);
    EXPECT_FALSE(settings->passive);
    QString reason;
    profile.ftpPort = QStringLiteral("21; DELE x");
    EXPECT_FALSE(FtpSettings::fromProfile(profile, &reason).has_value());
    EXPECT_FALSE(reason.isEmpty());
    profile.ftpPort = QStringLiteral("21");
    profile.password = QStringLiteral("secret\r\nDELE /etc/enigma2/lamedb");
    EXPECT_FALSE(FtpSettings::fromProfile(profile, nullptr).has_value());
}

TEST(FtpClient, CommandPathsAreAbsoluteAndOneLine)
{
    EXPECT_TRUE(FtpClient::isSafePath(QStringLiteral("/etc/enigma2/lamedb")));
    EXPECT_FALSE(FtpClient::isSafePath(QStringLiteral("etc/enigma2/lamedb")));
    EXPECT_FALSE(FtpClient::isSafePath(QStringLiteral("/etc/lamedb\r\nDELE /etc/passwd")));
    EXPECT_FALSE(FtpClient::isSafePath(QStringLiteral("/etc/lamedb") + QChar(0)));
}

TEST(BouquetFileNames, FromIndexLines)
{
    const QStringList enigma2 = bouquetfilenames::fromIndex(
        "#NAME Bouquets (TV)\r\n"
        "#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.favourites.tv\" ORDER BY bouquet\r\n"
        "#service 1:7:1:0:0:0:0:0:0:0:userbouquet.plain.tv\r\n"
        "#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.78e.tv\" ORDER BY bouquet:78.5E Thaicom 6/8\r\n"
        "#DESCRIPTION not a service\r\n",
        3, QStringLiteral(".tv"));
    EXPECT_EQ(enigma2,
        (QStringList {QStringLiteral("userbouquet.favourites.tv"), QStringLiteral("userbouquet.plain.tv"),
            QStringLiteral("userbouquet.78e.tv")}));

    const QStringList enigma1 = bouquetfilenames::fromIndex(
        "#SERVICE: 4097:7:0:6dca4e:0:0:0:0:0:0:/var/tuxbox/config/enigma/userbouquet.6dca4e.tv\n"
        "#SERVICE: 4097:7:0:6dca4f:0:0:0:0:0:0:/var/tuxbox/config/enigma/userbouquet.6dca4f.radio\n",
        2, QStringLiteral(".tv"));
    EXPECT_EQ(enigma1, QStringList {QStringLiteral("userbouquet.6dca4e.tv")});

    EXPECT_EQ(bouquetfilenames::subBouquets("#NAME A\n#SERVICE 1:0:1:1:2:3:4:0:0:0:\n"
                                            "#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"subbouquet.x.tv\" ORDER BY "
                                            "bouquet\n"),
        QStringList {QStringLiteral("subbouquet.x.tv")});
    EXPECT_EQ(bouquetfilenames::listedName(QStringLiteral("/etc/enigma2/lamedb")), QStringLiteral("lamedb"));
    EXPECT_EQ(bouquetfilenames::listedName(QStringLiteral("lamedb")), QStringLiteral("lamedb"));
}

} // namespace
} // namespace kestrow
