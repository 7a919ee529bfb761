/*
 * Tests validateFields, which checks a colon-separated settings line against a pattern of one
 * letter per field (N, H and S in these cases). The cases show that N fails on a value beyond the
 * 32-bit signed range, H fails on nine hex digits, and S fails on an empty field. A rejected line
 * adds three error log entries: the reason, the label and the line itself. An accepted line adds
 * none. The fixture flattens the log into "Severity:text" strings so whole entries can be
 * compared.
 */
#include "formats/fieldvalidation.h"

#include "support/testset.h"

#include <gtest/gtest.h>

using namespace kestrow;
using namespace kestrow::test;

namespace {

class FieldValidationTest : public ::testing::Test
{
protected:
    bool validate(const char *pattern, const char *line)
    {
        const QByteArrayView bytes(line);
        // The label given here is the second of the three entries a rejected line logs, and the
        // split is built from the very bytes being checked.
        return validateFields(t.context, QStringLiteral("/set/lamedb - Transponders"), bytes, QByteArrayView(pattern),
            SplitReference(bytes));
    }

    QStringList logTexts() const
    {
        QStringList texts;
        for (const LogEntry &entry : t.log.entries())
            texts.append(severityText(entry.severity) + QLatin1Char(':') + entry.text);
        return texts;
    }

    TestSet t;
};

} // namespace

TEST_F(FieldValidationTest, ValidateFieldsLogsMessageLabelAndLine)
{
    // Three letters against two fields names parameter 3 as missing or invalid.
    EXPECT_FALSE(validate("HHH", "00c00000:0437"));
    EXPECT_EQ(logTexts(),
        (QStringList {
            QStringLiteral(
                "Error:Invalid line in settings found and skipped: missing or invalid not-hexadecimal parameter 3"),
            QStringLiteral("Error:/set/lamedb - Transponders"), QStringLiteral("Error:00c00000:0437")}));

    // Four letters against the same two fields gives a different reason, "not enough parameters",
    // and its three entries bring the log to six.
    EXPECT_FALSE(validate("HHHH", "00c00000:0437"));
    EXPECT_EQ(
        t.log.entries()[3].text, QStringLiteral("Invalid line in settings found and skipped: not enough parameters:"));
    EXPECT_EQ(t.log.size(), 6);
}

TEST_F(FieldValidationTest, ValidateFieldsChecksEachLetter)
{
    const struct
    {
        const char *pattern;
        const char *line;
        bool valid;
        const char *message;
    } cases[] = {
        {"", "", true, nullptr},
        {"N", "12a", false, "missing or invalid not-numeric parameter 1"},
        {"H", "-1", true, nullptr},
        {"H", "FFFFFFFF", true, nullptr},
        {"HH", "1:123456789", false, "missing or invalid not-hexadecimal parameter 2"},
        {"NN", "1:2147483648", false, "missing or invalid not-numeric parameter 2"},
        {"N", "-2147483648", true, nullptr},
        {"N", "-", false, "missing or invalid not-numeric parameter 1"},
        {"H", "1-2", false, "missing or invalid not-hexadecimal parameter 1"},
        {"SSH", "a:b:zz", false, "missing or invalid not-hexadecimal parameter 3"},
        {"SS", "a::b", false, "missing parameter 2"},
        {"NNHHHHH", "0:0:1:6d66:437:1:c00000", true, nullptr},
    };
    for (const auto &c : cases) {
        // The size before each case marks where that case's entries begin, and a failure's reason
        // is the first of them.
        const int before = t.log.size();
        EXPECT_EQ(validate(c.pattern, c.line), c.valid) << c.pattern << " " << c.line;
        if (c.valid) {
            EXPECT_EQ(t.log.size(), before) << c.line;
        } else {
            // ASSERT ends the case here, so the entry lookup below never reads past the end of the
            // log.
            ASSERT_EQ(t.log.size(), before + 3) << c.line;
            EXPECT_EQ(t.log.entries()[static_cast<size_t>(before)].text,
                QStringLiteral("Invalid line in settings found and skipped: ") + QString::fromLatin1(c.message));
        }
    }
}
