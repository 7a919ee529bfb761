/*
 * Tests VersionInfo's parsing of a version reply, its conversion and ordering of version texts,
 * and OleDate's encoding of a date-time as bytes. The parse cases are table-driven, and each
 * case's name becomes its test name.
 */
#include "receiver/oledate.h"
#include "receiver/versioninfo.h"

#include <gtest/gtest.h>

using namespace kestrow;

namespace {

using Status = VersionInfo::Status;

// One reply text, with the status, version text and notes that parsing it should give.
struct ParseCase
{
    const char *name;
    const char *text;
    Status status;
    const char *version;
    QStringList notes;
};

class VersionInfoParse : public testing::TestWithParam<ParseCase>
{
};

// All three results are compared, so an Invalid or NotFound reply must also leave the version and
// notes empty.
TEST_P(VersionInfoParse, ReadsTheMarkedLines)
{
    const ParseCase &c = GetParam();
    const VersionInfo info = VersionInfo::parse(QString::fromUtf8(c.text));
    // Per the table, no reply or nothing after the marker gives NotFound. A missing marker, an end
    // marker right after the marker, or an unparsable version gives Invalid.
    EXPECT_EQ(info.status(), c.status);
    EXPECT_EQ(info.versionText(), QString::fromUtf8(c.version));
    EXPECT_EQ(info.notes(), c.notes);
}

// The cases show the layout: a line containing the marker, even within other text, then the
// version line trimmed of spaces, then notes up to ---end---. The last line before the end, or
// before the reply ends, is dropped. In FiveLinesShowTwoNotes, first and second are kept and last
// is not. In CrLf, the carriage returns are stripped.
INSTANTIATE_TEST_SUITE_P(Replies, VersionInfoParse,
    testing::Values(
        ParseCase {"FiveLinesShowTwoNotes", "Kestrow Version Info\nv3.0.10\nfirst\nsecond\nlast\n---end---\n",
            Status::Ok, "v3.0.10", {QStringLiteral("first"), QStringLiteral("second")}},
        ParseCase {"TextBeforeTheMarkerIgnored",
            "<html>\nv9.9.9\n== Kestrow Version Info ==\n 3.1 \nnote\nclosing\n---end---\nafter\n", Status::Ok, "3.1",
            {QStringLiteral("note")}},
        ParseCase {"CrLf", "Kestrow Version Info\r\n3.0.3\r\nfixed\r\nthanks\r\n---end---\r\n", Status::Ok, "3.0.3",
            {QStringLiteral("fixed")}},
        ParseCase {"NoEndMarkerKeepsAll", "Kestrow Version Info\n3.0.3\na\nb\nc", Status::Ok, "3.0.3",
            {QStringLiteral("a"), QStringLiteral("b")}},
        ParseCase {"VersionOnly", "Kestrow Version Info\n3.0.3\n---end---\n", Status::Ok, "3.0.3", {}},
        ParseCase {"EmptyReply", "", Status::NotFound, "", {}},
        ParseCase {"OneLine", "Kestrow Version Info\n", Status::NotFound, "", {}},
        ParseCase {"MarkerThenEnd", "Kestrow Version Info\n---end---\n3.0.3\n", Status::Invalid, "", {}},
        ParseCase {"NoMarker", "Not Found\nThe page is gone\n", Status::Invalid, "", {}},
        ParseCase {
            "VersionNotAVersion", "Kestrow Version Info\nversion three\nnote\n---end---\n", Status::Invalid, "", {}},
        ParseCase {"NumberTooLarge", "Kestrow Version Info\n99999.99999\n---end---\n", Status::Invalid, "", {}}),
    [](const testing::TestParamInfo<ParseCase> &info) { return info.param.name; });

TEST(VersionInfo, NumbersAndOrderOfVersionTexts)
{
    // The parts are joined as digits: 3.0.2 gives 302 and v3.0.10 gives 3010. Surrounding spaces
    // and a leading v are accepted.
    EXPECT_EQ(VersionInfo::versionNumber(QStringLiteral("3.0.2")), 302);
    EXPECT_EQ(VersionInfo::versionNumber(QStringLiteral(" v3.0.10 ")), 3010);
    EXPECT_EQ(VersionInfo::versionNumber(QStringLiteral("3.007")), 3007);
    // An empty text, a lone v, an empty part, a suffix, a doubled v or an inner space each give no
    // number.
    for (const char *bad : {"", "v", "3..1", "3.0.", "3.0-beta", "vv3", "3.0 2"})
        EXPECT_FALSE(VersionInfo::versionNumber(QString::fromLatin1(bad))) << bad;

    struct Order
    {
        const char *a;
        const char *b;
        int expected;
    };
    // Comparison goes part by part, not by the joined number. 3.0.2 is below 3.1 although 302
    // exceeds 31, and 10.0 is above 9.9.9. Missing parts count as zero, so 3.0 equals 3.0.0, and a
    // capital V is accepted.
    for (const Order &o : {Order {"3.0.2", "v3.0.10", -1}, Order {"3.0.2", "3.1", -1}, Order {"3.0.2", "V3.0.2", 0},
             Order {"3.0", "3.0.0", 0}, Order {"3.0.2", "3.0.1", 1}, Order {"10.0", "9.9.9", 1}})
        EXPECT_EQ(VersionInfo::compareVersions(QString::fromLatin1(o.a), QString::fromLatin1(o.b)), o.expected)
            << o.a << " " << o.b;
    // A text that is not a version gives no comparison at all.
    EXPECT_FALSE(VersionInfo::compareVersions(QStringLiteral("3.0.2"), QStringLiteral("latest")));
}

TEST(OleDate, DaysSince1899AsLittleEndianDouble)
{
    const QDateTime noon(QDate(2026, 12, 14), QTime(12, 0));
    // Noon adds exactly half a day to the whole-day count.
    EXPECT_DOUBLE_EQ(OleDate::toDays(noon), 46370.5);
    const QByteArray bytes = OleDate::toBytes(noon);
    // 46370.5 as an IEEE double, least significant byte first.
    EXPECT_EQ(bytes.toHex(), QByteArray("0000000050a4e640"));
    // Converting the bytes back must give the same date-time.
    EXPECT_EQ(OleDate::fromBytes(bytes), noon);

    const QDateTime evening(QDate(2027, 1, 2), QTime(23, 59, 58));
    // A time to the second must survive the round trip through the double.
    EXPECT_EQ(OleDate::fromBytes(OleDate::toBytes(evening)), evening);
    // Four bytes are too few for a double and give no date.
    EXPECT_FALSE(OleDate::fromBytes(QByteArray("1234")));
    EXPECT_FALSE(OleDate::fromBytes(QByteArray::fromHex("000000000000f87f"))); // NaN
}

} // namespace
