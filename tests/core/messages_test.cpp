/*
 * Checks Messages::formatMessage, where each '%' takes the next value in order and each '~'
 * becomes '\r'. After setLanguage has loaded lines for a language other than English, the text is
 * first looked up by form and English text. Lookup keys have the form "m" + form + ".message." +
 * text and match regardless of case. Values are filled into the translation, not into the key.
 */
#include "core/messages.h"

#include <gtest/gtest.h>

using namespace kestrow;

namespace {

QStringList values(std::initializer_list<const char *> texts)
{
    QStringList list;
    for (const char *text : texts)
        list.append(QString::fromUtf8(text));
    return list;
}

} // namespace

TEST(formatMessage, FillsPlaceholders)
{
    // In these cases a '%' that comes from a value is never filled again. A placeholder with no
    // value left stays as '%', and values beyond the last placeholder are ignored.
    const struct
    {
        const char *text;
        QStringList values;
        const char *expected;
    } cases[] = {
        {"% renamed to % in %", values({"lamedb", "lamedb_org", "/home/u/set"}),
            "lamedb renamed to lamedb_org in /home/u/set"},
        // A "%" inside a value is text, not the next placeholder.
        {"% of % done", values({"50%", "x"}), "50% of x done"},
        {"%%", values({"%", "b"}), "%b"},
        {"% and %", values({"one"}), "one and %"},
        {"only %", values({"a", "b", "c"}), "only a"},
        {"no placeholder", values({"a"}), "no placeholder"},
        {"Line~~Next~", {}, "Line\r\rNext\r"},
        {"%~%", values({"a~b", "c"}), "a\rb\rc"},
    };
    // A Messages with no language set only fills placeholders and turns '~' into breaks.
    const Messages messages;
    for (const auto &c : cases) {
        EXPECT_EQ(messages.formatMessage(QStringLiteral("FormMain"), QString::fromUtf8(c.text), c.values),
            QString::fromUtf8(c.expected))
            << c.text;
    }
}

TEST(formatMessage, TranslatesByFormAndEnglishText)
{
    Messages messages;
    // The upper-case key still matches. A line with no '=' is skipped, and the later line for the
    // same key loses to the first one.
    messages.setLanguage(QStringLiteral("Deutsch"),
        {QStringLiteral("mFormMain.message.Files loaded=Dateien geladen"),
            QStringLiteral("MFORMMAIN.MESSAGE.% SERVICES DELETED=% Dienste gelöscht"),
            QStringLiteral("mFormMain.message.Blank=   "), QStringLiteral("mFormMain.message.Equation=a=b"),
            QStringLiteral("mFormLog.message.Files loaded=Protokoll"), QStringLiteral("no separator line"),
            QStringLiteral("mFormMain.message.Files loaded=second line loses")});
    const auto format = [&](const char *form, const char *text, const QStringList &v = {}) {
        return messages.formatMessage(QString::fromLatin1(form), QString::fromLatin1(text), v);
    };
    EXPECT_EQ(format("FormMain", "Files loaded"), QStringLiteral("Dateien geladen"));
    EXPECT_EQ(format("FormLog", "Files loaded"), QStringLiteral("Protokoll"));
    // The key holds the placeholders; the values go into the translation.
    EXPECT_EQ(format("FormMain", "% services deleted", {QStringLiteral("5")}), QStringLiteral("5 Dienste gelöscht"));
    // A translation of only blanks counts as none, and the English text is used.
    EXPECT_EQ(format("FormMain", "Blank"), QStringLiteral("Blank"));
    // Only the first '=' separates key from translation, so the "a=b" after it is kept whole.
    EXPECT_EQ(format("FormMain", "Equation"), QStringLiteral("a=b"));
    // With no line for the key, the English text is used and its placeholder is still filled.
    EXPECT_EQ(format("FormMain", "Missing %", {QStringLiteral("x")}), QStringLiteral("Missing x"));
    // A form without a line of its own takes the first other form's: the
    // same words mean the same wherever they are shown.
    EXPECT_EQ(format("FormSelDir", "Files loaded"), QStringLiteral("Dateien geladen"));
    EXPECT_EQ(format("FormSelDir", "Blank"), QStringLiteral("Blank"));
}

TEST(formatMessage, EnglishLooksNothingUp)
{
    Messages messages;
    // For English no line is looked up, even when one matches.
    messages.setLanguage(QStringLiteral("English"), {QStringLiteral("mFormMain.message.Files loaded=Something else")});
    EXPECT_EQ(messages.formatMessage(QStringLiteral("FormMain"), QStringLiteral("Files loaded")),
        QStringLiteral("Files loaded"));
}
