/*
 * Checks the text helpers: turning raw service-name bytes into a QString, cutting UTF-8 bytes and
 * QStrings to a number of characters without splitting one, trimming byte views, dropping control
 * characters, and case folding that must give what Qt's own folding gives.
 */
#include "core/text.h"

#include <gtest/gtest.h>

using namespace kestrow;

TEST(CleanServiceName, RemovesEmphasisMarksAndDecodesUtf8)
{
    // The marks \xC2\x86 and \xC2\x87 are dropped wherever they stand, and the remaining bytes are
    // decoded as UTF-8. A name made of marks only, like an empty one, gives a null QString.
    EXPECT_EQ(CleanServiceName("\xC2\x86"
                               "ABC"
                               "\xC2\x87"),
        QStringLiteral("ABC"));
    EXPECT_EQ(CleanServiceName("Das \xC2\x86"
                               "Erste\xC2\x87 HD"),
        QStringLiteral("Das Erste HD"));
    EXPECT_EQ(CleanServiceName("Caf\xC3\xA9"), QString::fromUtf8("Caf\xC3\xA9"));
    // A lone C2 is left to the decoder, which shows a replacement character.
    EXPECT_EQ(CleanServiceName("A\xC2"
                               "B"),
        QStringLiteral("A") + QChar(QChar::ReplacementCharacter) + QStringLiteral("B"));
    EXPECT_EQ(CleanServiceName("end\xC2"), QStringLiteral("end") + QChar(QChar::ReplacementCharacter));
    EXPECT_EQ(CleanServiceName(""), QString());
    // Marks around text that is not all ASCII, and a name of marks only.
    EXPECT_EQ(CleanServiceName("\xC2\x86"
                               "Caf\xC3\xA9\xC2\x87"
                               " 1"),
        QString::fromUtf8("Caf\xC3\xA9 1"));
    EXPECT_EQ(CleanServiceName("\xC2\x86\xC2\x87"), QString());
    // Names longer than a few words, marks and other bytes well inside them.
    EXPECT_EQ(CleanServiceName("Sky Sport \xC2\x86"
                               "Bundesliga\xC2\x87 1 HD"),
        QStringLiteral("Sky Sport Bundesliga 1 HD"));
    EXPECT_EQ(CleanServiceName("Sky Sport Bundesliga \xC2\x86\xC3\xA9\xC2\x87"),
        QString::fromUtf8("Sky Sport Bundesliga \xC3\xA9"));
}

TEST(Text, CutsWithoutSplittingACharacter)
{
    // "aé€😀": 1, 2, 3 and 4 bytes.
    const QByteArray utf8("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    // The limit counts characters, not bytes. A limit of 2 keeps "a" and the two-byte character, 3
    // bytes in all, and a limit past the end returns the input unchanged.
    EXPECT_EQ(text::cutUtf8(utf8, 0), QByteArray());
    EXPECT_EQ(text::cutUtf8(utf8, 2), QByteArray("a\xC3\xA9"));
    EXPECT_EQ(text::cutUtf8(utf8, 3), QByteArray("a\xC3\xA9\xE2\x82\xAC"));
    EXPECT_EQ(text::cutUtf8(utf8, 50), utf8);

    const QString text = QString::fromUtf8(utf8);
    // In a QString the four-byte character takes two UTF-16 units but counts as one character. A
    // limit of 4 therefore keeps the whole text and drops only an added "z".
    EXPECT_EQ(text::cut(text, 3), QString::fromUtf8("a\xC3\xA9\xE2\x82\xAC"));
    EXPECT_EQ(text::cut(text, 4), text);
    EXPECT_EQ(text::cut(text + QStringLiteral("z"), 4), text);
}

TEST(Text, TrimsAndDropsControlCharacters)
{
    EXPECT_EQ(text::trimmed(" \t ab c\r\n"), QByteArrayView("ab c"));
    // Only the right end is trimmed here, so the two leading spaces stay. An input of spaces only
    // trims to an empty view.
    EXPECT_EQ(text::trimmedRight("  x \r"), QByteArrayView("  x"));
    EXPECT_EQ(text::trimmed("   "), QByteArrayView(""));
    EXPECT_EQ(text::withoutControlCharacters(QStringLiteral("A\r\nB\tC") + QChar(0) + QStringLiteral("D")),
        QStringLiteral("ABCD"));
}

TEST(Text, CaseFoldedAsQtFoldsIt)
{
    const char16_t *const texts[] = {u"", u"abc", u"Das Erste HD", u"ZDF", u"[1] News @ 9:00", u"Straße Ärger",
        u"ΣΊΓΜΑ", u"İstanbul", u"\u00C0 la carte", u"ﬁ"};
    for (const char16_t *const text : texts) {
        const QString original = QString::fromUtf16(text);
        SCOPED_TRACE(original.toStdString());
        // SCOPED_TRACE labels any failure with its input, because the list mixes ASCII with
        // non-ASCII letters and a ligature.
        EXPECT_EQ(text::caseFolded(original), original.toCaseFolded());
    }
}
