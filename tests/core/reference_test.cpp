/*
 * Checks SplitReference, which cuts a service reference line into fields at ':' and ' '. The cases
 * pin down runs of separators, a trailing '\r', the text after the tenth field and a leading word.
 * Also checks CalcNamespace, which derives a namespace as decimal text from delivery letter, TSID,
 * frequency, position and network id. Its cases cover delivery kinds, west positions, network ids
 * that are not valid, and inputs beyond 32 bits.
 */
#include "core/reference.h"

#include <QList>

#include <gtest/gtest.h>

using namespace kestrow;

namespace {

QList<QByteArray> split(const char *line)
{
    // Each field view points into the line, so it is copied into its own QByteArray for
    // comparison.
    QList<QByteArray> fields;
    for (const QByteArrayView field : SplitReference(QByteArrayView(line)))
        fields.append(field.toByteArray());
    return fields;
}

QList<QByteArray> list(std::initializer_list<const char *> fields)
{
    QList<QByteArray> result;
    for (const char *field : fields)
        result.append(QByteArray(field));
    return result;
}

} // namespace

TEST(SplitReference, SplitsAtBlanksAndColons)
{
    // In every case the result ends with one empty field. Blanks after a separator are skipped,
    // but a ':' that follows a blank still gives an empty field, as in "a b :c". A line of only
    // separators gives a single empty field, and the trailing '\r' is dropped.
    const struct
    {
        const char *line;
        QList<QByteArray> expected;
    } cases[] = {
        {"", list({""})},
        {"   ", list({""})},
        {"::", list({""})},
        {"a  :  b", list({"a", "", "b", ""})},
        {"a::b", list({"a", "", "b", ""})},
        {"a:  b", list({"a", "b", ""})},
        // Only ':' and ' ' separate; other blanks inside a line belong to the field.
        {"a\tb:c d", list({"a\tb", "c", "d", ""})},
        {"a b :c", list({"a", "b", "", "c", ""})},
        {"1:0:1:6d66:437:1:c00000:0:0:0:", list({"1", "0", "1", "6d66", "437", "1", "c00000", "0", "0", "0", ""})},
        {"  1:0:19:2b66:3f3:1:c00000:0:0:0:\r",
            list({"1", "0", "19", "2b66", "3f3", "1", "c00000", "0", "0", "0", ""})},
        // A path after the tenth field stays whole, blanks and colons included.
        {"1:0:1:6d66:437:1:c00000:0:0:0:/var/x/y:z",
            list({"1", "0", "1", "6d66", "437", "1", "c00000", "0", "0", "0", "/var/x/y:z", ""})},
        {"4097:7:0:ace00:0:0:0:0:0:0:/var/tuxbox/config/enigma/my bouquet.epl",
            list({"4097", "7", "0", "ace00", "0", "0", "0", "0", "0", "0", "/var/tuxbox/config/enigma/my bouquet.epl",
                ""})},
        // The leading word counts: a path after the tenth reference field is split like any text.
        {"#SERVICE: 1:0:1:6d66:437:1:c00000:0:0:0:/x y:z",
            list({"#SERVICE", "1", "0", "1", "6d66", "437", "1", "c00000", "0", "0", "0", "/x", "y", "z", ""})},
        {"#SERVICE 1:0:1:6d66:437:1:c00000:0:0:/x y:z",
            list({"#SERVICE", "1", "0", "1", "6d66", "437", "1", "c00000", "0", "0", "/x y:z", ""})},
        {"#SERVICE: 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.favourites.tv\" ORDER BY bouquet",
            list({"#SERVICE", "1", "7", "1", "0", "0", "0", "0", "0", "0", "0", "FROM", "BOUQUET",
                "\"userbouquet.favourites.tv\"", "ORDER", "BY", "bouquet", ""})},
        {"no_separator", list({"no_separator", ""})},
    };
    for (const auto &c : cases)
        EXPECT_EQ(split(c.line), c.expected) << c.line;
}

TEST(SplitReference, CopesWithHugeAndBinaryLines)
{
    // A megabyte of colons still gives one field, so a run of separators does not produce a field
    // for each one.
    const QByteArray huge(1 << 20, ':');
    EXPECT_EQ(SplitReference(huge).size(), 1);
    QByteArray binary;
    for (int i = 0; i < 256; ++i)
        binary.append(static_cast<char>(i));
    // Every byte value from 0 to 255 still ends in the usual empty last field.
    const ReferenceFields fields = SplitReference(binary);
    ASSERT_FALSE(fields.isEmpty());
    EXPECT_TRUE(fields.last().isEmpty());
}

TEST(CalcNamespace, FollowsDeliveryPositionAndNetwork)
{
    const struct
    {
        const char *letter;
        const char *tsid;
        const char *frequency;
        const char *position;
        const char *network;
        // In these cases 't' gives the 32-bit value of EEEE0000 and 'c' gives that of FFFF0000, as
        // parseHex reads them. For 's' the position is shifted left by 16 bits: 192 × 65536 =
        // 12582912. When the network id is not valid for the TSID, the low 16 bits of the
        // frequency are added: 12582912 + 11778 = 12594690.
        const char *expected;
    } cases[] = {
        {"t", "1", "11778", "192", "1", "-286392320"},
        {"c", "1", "11778", "192", "1", "-65536"},
        // Network id 1 is only valid above TSID 1: the frequency goes into the low part.
        {"s", "1", "11778", "192", "1", "12594690"},
        {"s", "1101", "11778", "192", "1", "12582912"},
        {"s", "1101", "11778", "19,2", "1", "12582912"},
        // West of the prime meridian.
        {"s", "5", "11778", "3560", "133", "-2621440"},
        {"s", "5", "11778", "356,0", "133", "-2621440"},
        {"s", "5", "10000", "3560", "0", "-2611440"},
        {"s", "5", "1800", "1800", "133", "117964800"},
        {"s", "5", "1", "1801", "133", "-117899264"},
        // Never-valid network ids; dots in the frequency are dropped; only 16 bits are kept.
        {"s", "5", "11.778", "192", "0", "12594690"},
        {"s", "5", "11778", "192", "4369", "12594690"},
        {"s", "5", "11778", "192", "65535", "12594690"},
        {"s", "5", "12345678", "130", "0", "8544590"},
        {"s", "5", "", "192", "0", "12582912"},
        {"s", "2024", "11778", "192", "2", "12594690"},
        {"s", "2023", "11778", "192", "2", "12582912"},
        {"s", "176", "11778", "192", "177", "12594690"},
        {"s", "177", "11778", "192", "177", "12582912"},
        {"s", "0", "11778", "0", "133", "0"},
        // Positions beyond 32 bits read as 0, with or without a decimal comma.
        {"s", "5", "1", "3000000000", "133", "0"},
        {"s", "5", "1", "300000000,0", "133", "0"},
        {"s", "5", "1", "99999999999999999999,0", "133", "0"},
        {"s", "5", "1", "nan,0", "133", "0"},
    };
    // Arguments are passed as text, so a position with a decimal comma such as "19,2" reads as 192
    // tenths.
    for (const auto &c : cases) {
        EXPECT_EQ(
            CalcNamespace(QString::fromLatin1(c.letter), QString::fromLatin1(c.tsid), QString::fromLatin1(c.frequency),
                QString::fromLatin1(c.position), QString::fromLatin1(c.network)),
            QString::fromLatin1(c.expected))
            << c.letter << " " << c.tsid << " " << c.frequency << " " << c.position << " " << c.network;
    }
}
