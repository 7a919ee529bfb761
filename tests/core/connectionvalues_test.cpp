/*
 * Checks the connectionvalues helpers that read the address, port and path of a connection. host
 * gives an address in the form the clients use, or nothing when the text is no address.
 * isValidAddress and isValidPort give a yes or no. port gives the number, and normalisedPath puts
 * a slash at both ends. Each table of good or bad inputs runs through one loop, and the input is
 * streamed into the failure message so a failing entry names itself.
 */
#include "core/connectionvalues.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <utility>

using namespace kestrow;

TEST(ConnectionValues, AddressesAreIpAddressesOrHostNamesInTheFormTheClientsUse)
{
    // Each valid address is paired with the host text it must turn into: trimmed, lower-cased, and
    // with the leading zeros of an IPv4 part dropped.
    const struct
    {
        const char *address;
        const char *host;
    } valid[] = {
        {"192.168.0.100", "192.168.0.100"},
        {" 10.0.0.1 ", "10.0.0.1"},
        // Read as decimal, as typed; a URL would take "010" for octal.
        {"192.168.000.010", "192.168.0.10"},
        {"dreambox", "dreambox"},
        {"DreamBox.Home.LAN", "dreambox.home.lan"},
        {"box-2", "box-2"},
        {"my_box", "my_box"},
        {"dreamb\xc3\xb6x", "xn--dreambx-f1a"},
        {"fe80::1", "fe80::1"},
        {"::1", "::1"},
        {"2001:DB8::8a2e:370:7334", "2001:db8::8a2e:370:7334"},
    };
    for (const auto &entry : valid) {
        const QString address = QString::fromUtf8(entry.address);
        EXPECT_EQ(connectionvalues::host(address), QString::fromLatin1(entry.host)) << entry.address;
        EXPECT_TRUE(connectionvalues::isValidAddress(address)) << entry.address;
    }
    // Each of these must give no host: empty or blank text, URL parts such as a user, path, query,
    // fragment, scheme or port, IPv4 forms with too few or too many parts, a part above 255, a
    // bare number, empty or dash-edged labels, IPv6 with a zone, brackets or a triple colon,
    // percent signs and control characters.
    for (const char *invalid :
        {"", "  ", "root@dreambox", "dreambox/cgi-bin", "dreambox?x=1", "dreambox#top", "dream box", "192.168.0",
            "192.168.0.256", "1.2.3.4.5", "3232235620", "dreambox..lan", ".dreambox", "-box", "box-", "http://dreambox",
            "fe80:::1", "fe80::1%eth0", "[::1]", "dreambox:80", "exa%41mple", "dreambox\r\nPASS x", "dream\tbox"})
        EXPECT_FALSE(connectionvalues::host(QString::fromLatin1(invalid)).has_value()) << invalid;
    // A 64-character label is refused. So is a name of 26 nine-letter labels joined by 25 dots,
    // which makes 234 + 25 = 259 characters.
    EXPECT_FALSE(connectionvalues::isValidAddress(QString(64, u'a')));
    EXPECT_FALSE(connectionvalues::isValidAddress(QStringList(26, QStringLiteral("abcdefghi")).join(u'.')));
}

TEST(ConnectionValues, PortsAreWholeNumbersFromOneTo65535)
{
    for (const auto &[text, number] :
        {std::pair {"1", 1}, std::pair {"21", 21}, std::pair {" 80 ", 80}, std::pair {"65535", 65535}}) {
        EXPECT_EQ(connectionvalues::port(QString::fromLatin1(text)), number) << text;
        EXPECT_TRUE(connectionvalues::isValidPort(QString::fromLatin1(text))) << text;
    }
    // Zero, numbers above 65535, signed or spaced texts, suffixes, hexadecimal and a number too
    // long for an int are all refused.
    for (const char *invalid : {"", "0", "65536", "-21", "+21", "2 1", "21a", "0x15", "100000", "99999999999"})
        EXPECT_FALSE(connectionvalues::isValidPort(QString::fromLatin1(invalid))) << invalid;
}

TEST(ConnectionValues, PathsBeginAndEndWithASlash)
{
    // Blank input gives the fallback. A lone slash stays one slash rather than becoming two.
    const QString fallback = QStringLiteral("/var/etc/");
    EXPECT_EQ(
        connectionvalues::normalisedPath(QStringLiteral("etc/enigma2"), fallback), QStringLiteral("/etc/enigma2/"));
    EXPECT_EQ(
        connectionvalues::normalisedPath(QStringLiteral(" /etc/tuxbox/ "), fallback), QStringLiteral("/etc/tuxbox/"));
    EXPECT_EQ(connectionvalues::normalisedPath(QStringLiteral("   "), fallback), fallback);
    EXPECT_EQ(connectionvalues::normalisedPath(QStringLiteral("/"), fallback), QStringLiteral("/"));
}
