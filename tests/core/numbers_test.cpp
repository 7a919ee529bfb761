/*
 * Checks the number helpers. IsNumeric tests texts; numbers::parseHex and parseDecimal read 32-bit
 * signed values and give nullopt for any text out of range or with a stray character;
 * numbers::hex, appendHex and appendDecimal write. ByteWriter is checked against QByteArray both
 * when appending and when writing into room() and then calling advanceTo(). formatPosition and
 * formatThousands show tenths with a decimal comma and a dot every three digits.
 */
#include "core/bytewriter.h"
#include "core/numbers.h"

#include <gtest/gtest.h>

using namespace kestrow;

// By these cases the empty text is numeric and '-' may stand anywhere. ',' and '.' pass only with
// allowDecimal, and '+' and blanks never pass.
TEST(IsNumeric, AcceptsDigitsAndSignsAnywhere)
{
    const struct
    {
        const char *text;
        bool allowDecimal;
        bool expected;
    } cases[] = {
        {"", false, true},
        {"12,5", false, false},
        {"12,5", true, true},
        {"1.920,0", true, true},
        {"-", false, true},
        {"1-2", false, true},
        {"12a", false, false},
        {" 1", false, false},
        {"0123", false, true},
        {"+1", false, false},
        {"1.5", false, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsNumeric(QString::fromLatin1(c.text), c.allowDecimal), c.expected)
            << c.text << " " << c.allowDecimal;
}

// Up to eight significant digits are read as a 32-bit two's complement value. For example,
// 0xFFFFFFFD minus 2^32 gives -3. Leading zeros don't count, so the 14-character "00000000c00000"
// passes, while the nine significant digits of "100000000" overflow. A lone minus sign, or one
// inside the digits, is rejected.
TEST(Numbers, ParseHexInto32BitSignedValues)
{
    const struct
    {
        const char *text;
        std::optional<qint32> expected;
    } cases[] = {
        {"fffffffd", -3},
        {"EEEE0000", -286392320},
        {"ffff0000", -65536},
        {"7fffffff", 2147483647},
        {"80000000", std::numeric_limits<qint32>::min()},
        {"00000000c00000", 0xC00000},
        {"-1", -1},
        {"100000000", std::nullopt},
        {"123456789", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"12g", std::nullopt},
        {"1-2", std::nullopt},
        {" 1", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(numbers::parseHex(QByteArrayView(c.text)), c.expected) << c.text;
}

TEST(Numbers, ParseDecimalWithin32Bits)
{
    const struct
    {
        const char *text;
        std::optional<qint32> expected;
    } cases[] = {
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<qint32>::min()},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"007", 7},
        {"-0", 0},
        {"+1", std::nullopt},
        {"1-", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"1 ", std::nullopt},
    };
    // The byte and the string forms must agree on every case, the overflow limits included.
    for (const auto &c : cases) {
        EXPECT_EQ(numbers::parseDecimal(QByteArrayView(c.text)), c.expected) << c.text;
        EXPECT_EQ(numbers::parseDecimal(QStringView(QString::fromLatin1(c.text))), c.expected) << c.text;
    }
}

TEST(Numbers, WriteHexInTheCaseAndWidthAsked)
{
    // Lower case and no padding by default. The width is a minimum filled with zeros, so width 1
    // still gives all eight digits of the minimum value.
    EXPECT_EQ(numbers::hex(-3), QByteArray("fffffffd"));
    EXPECT_EQ(numbers::hex(0), QByteArray("0"));
    EXPECT_EQ(numbers::hex(0x437, 4), QByteArray("0437"));
    EXPECT_EQ(numbers::hex(0xC00000, 8, true), QByteArray("00C00000"));
    EXPECT_EQ(numbers::hex(std::numeric_limits<qint32>::min(), 1, true), QByteArray("80000000"));
    QByteArray out("x:");
    // The 64-bit minimum has no positive counterpart, so it checks that the sign and digits come
    // out right at the very edge.
    numbers::appendDecimal(out, std::numeric_limits<qint64>::min());
    EXPECT_EQ(out, QByteArray("x:-9223372036854775808"));
}

// The writers build files with ByteWriter: it must give the very bytes the
// QByteArray forms give, also across its growing, whether appended piece by
// piece or written a record at a time through room().
TEST(Numbers, ByteWriterWritesWhatQByteArrayWrites)
{
    const qint32 hexValues[] = {0, 1, 0xF, 0x10, 0x437, 0x1A2B3, 0xC00000, -1, -3, std::numeric_limits<qint32>::min(),
        std::numeric_limits<qint32>::max()};
    const int widths[] = {-1, 0, 1, 4, 8, 12, 20};
    const qint64 decimals[] = {0, 7, 10, 99, 1000, -1, -10, 2147483647, std::numeric_limits<qint64>::min(),
        std::numeric_limits<qint64>::max()};
    QByteArray expected;
    ByteWriter written;
    ByteWriter records;
    for (int round = 0; round < 50; ++round) {
        for (const qint32 value : hexValues) {
            // Asks room for one record: seven hex fields, each at most MaxHex long, with a colon
            // after each.
            char *at = records.room(std::size(widths) * (ByteWriter::MaxHex + 1));
            for (const int width : widths) {
                // Even rounds write upper case, so both cases are checked. The 50 rounds grow both
                // writers well past their first size.
                numbers::appendHex(expected, value, width, round % 2 == 0);
                numbers::appendHex(written, value, width, round % 2 == 0);
                at = ByteWriter::putHex(at, value, width, round % 2 == 0);
                expected += ':';
                written += ':';
                at = ByteWriter::put(at, ":");
            }
            // Only the bytes up to at count as written; the rest of the room asked for is left
            // unused.
            records.advanceTo(at);
        }
        for (const qint64 value : decimals) {
            numbers::appendDecimal(expected, value);
            numbers::appendDecimal(written, value);
            char *at = records.room(ByteWriter::MaxDecimal + 2);
            // putDecimal returns the end of its digits, and put goes on from there with the line
            // end.
            at = ByteWriter::put(ByteWriter::putDecimal(at, value), "\r\n");
            records.advanceTo(at);
            expected += "\r\n";
            written += "\r\n";
        }
    }
    // take hands over the bytes and empties the writer, so a second take gives nothing.
    EXPECT_EQ(written.take(), expected);
    EXPECT_TRUE(written.take().isEmpty());
    EXPECT_EQ(records.take(), expected);
}

TEST(Numbers, PositionsShowOneDecimalWithCommaAndThousandsDot)
{
    const struct
    {
        qint32 tenths;
        const char *expected;
    } cases[] = {
        {192, "19,2"},
        {3560, "356,0"},
        {0, "0,0"},
        {5, "0,5"},
        {-5, "-0,5"},
        {-40, "-4,0"},
        {19200, "1.920,0"},
        {std::numeric_limits<qint32>::min(), "-214.748.364,8"},
    };
    // For example, 19200 tenths is 1920,0 with a dot after the thousands. The minimum value keeps
    // its sign and its last digit as the tenth.
    for (const auto &c : cases)
        EXPECT_EQ(numbers::formatPosition(c.tenths), QString::fromLatin1(c.expected)) << c.tenths;
    EXPECT_EQ(numbers::formatThousands(1234567), QStringLiteral("1.234.567"));
    // Three digits need no separator, and the sign is not counted as a digit.
    EXPECT_EQ(numbers::formatThousands(-999), QStringLiteral("-999"));
}
