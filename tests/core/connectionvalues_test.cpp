#include "core/connectionvalues.h"

#include <gtest/gtest.h>

using namespace kestrow;

TEST(ConnectionValues, AddressesAreIpAddressesOrHostNames)
{
    for (const char *valid : {"192.168.0.100", " 10.0.0.1 ", "dreambox", "dm7025.home.lan", "box-2", "fe80::1", "::1",
             "2001:db8::8a2e:370:7334"})
        EXPECT_TRUE(connectionvalues::isValidAddress(QString::fromLatin1(valid))) << valid;
    for (const char *invalid : {"", "  ", "root@dreambox", "dreambox/cgi-bin", "dreambox?x=1", "dreambox#top",
             "dream box", "192.168.0", "192.168.0.256", "1.2.3.4.5", "dreambox..lan", ".dreambox", "-box", "box-",
             "http://dreambox", "fe80:::1", "dreambox:80"})
        EXPECT_FALSE(connectionvalues::isValidAddress(QString::fromLatin1(invalid))) << invalid;
}

TEST(ConnectionValues, PortsAreWholeNumbersFromOneTo65535)
{
    for (const char *valid : {"1", "21", " 80 ", "65535"})
        EXPECT_TRUE(connectionvalues::isValidPort(QString::fromLatin1(valid))) << valid;
    for (const char *invalid : {"", "0", "65536", "-21", "+21", "2 1", "21a", "0x15", "100000"})
        EXPECT_FALSE(connectionvalues::isValidPort(QString::fromLatin1(invalid))) << invalid;
}

TEST(ConnectionValues, PathsBeginAndEndWithASlash)
{
    const QString fallback = QStringLiteral("/var/etc/");
    EXPECT_EQ(
        connectionvalues::normalisedPath(QStringLiteral("etc/enigma2"), fallback), QStringLiteral("/etc/enigma2/"));
    EXPECT_EQ(
        connectionvalues::normalisedPath(QStringLiteral(" /etc/tuxbox/ "), fallback), QStringLiteral("/etc/tuxbox/"));
    EXPECT_EQ(connectionvalues::normalisedPath(QStringLiteral("   "), fallback), fallback);
    EXPECT_EQ(connectionvalues::normalisedPath(QStringLiteral("/"), fallback), QStringLiteral("/"));
}
