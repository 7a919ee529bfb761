/*
 * Tests LanguageFile. parsePropertyLine splits one "p<form>.<component>.<property>=<value>" line.
 * update merges the current texts of one form into a language file's lines. write and read move
 * lines to and from disk. update is called through a helper that fixes the version and time
 * stamped into the file's first two lines; the merge rules checked are that translations are kept,
 * unmatched lines of the form in hand are marked unused, and texts holding "=" are left out and
 * reported.
 */
#include "lang/languagefile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kestrow {
namespace {

using FormText = LanguageFile::FormText;

// A fixed time makes the D line written by update known in advance.
const QDateTime Now(QDate(2026, 12, 14), QTime(15, 30, 0));

// skipped is filled only when a pointer is given; only the merged lines are returned.
QStringList update(const QStringList &lines, const QString &language, const QString &form, const QList<FormText> &texts,
    QStringList *skipped = nullptr)
{
    LanguageFile::UpdateResult result
        = LanguageFile::update(lines, language, form, texts, QStringLiteral("3.0.2"), Now);
    if (skipped)
        *skipped = result.skipped;
    return result.lines;
}

TEST(LanguageFile, SplitsPropertyLines)
{
    struct Case
    {
        const char *line;
        bool valid;
        const char *form, *component, *property, *value;
    };
    // A property line starts with "p" and has form, component and property before its first "=".
    // Message lines, marked lines, lines with a part missing and the empty line yield no value.
    const Case cases[] = {
        {"pFormFTP.bReceive.Caption=Empfangen", true, "FormFTP", "bReceive", "Caption", "Empfangen"},
        {"pFormMain.lInfo.Caption=Zeile 1~~Zeile 2", true, "FormMain", "lInfo", "Caption", "Zeile 1\nZeile 2"},
        // The name ends at the first "="; the value may hold more.
        {"pFormMain.l.Hint=a=b.c", true, "FormMain", "l", "Hint", "a=b.c"},
        {"pFormMain.l.Hint=", true, "FormMain", "l", "Hint", ""},
        {"pFormMain.bOK=OK", false, "", "", "", ""},
        {"pFormMain.bOK.Caption", false, "", "", "", ""},
        {"mFormMain.message.Open=Öffnen", false, "", "", "", ""},
        {"<not used anymore>pFormMain.bOK.Caption=OK", false, "", "", "", ""},
        {"", false, "", "", "", ""},
    };
    for (const Case &c : cases) {
        const auto line = LanguageFile::parsePropertyLine(QString::fromUtf8(c.line));
        // ASSERT ends the test on a wrong validity, before the fields of an empty optional could
        // be read.
        ASSERT_EQ(line.has_value(), c.valid) << c.line;
        if (!line)
            continue;
        EXPECT_EQ(line->form, QString::fromUtf8(c.form)) << c.line;
        EXPECT_EQ(line->component, QString::fromUtf8(c.component)) << c.line;
        EXPECT_EQ(line->property, QString::fromUtf8(c.property)) << c.line;
        EXPECT_EQ(line->value, QString::fromUtf8(c.value)) << c.line;
    }
}

TEST(LanguageFile, UpdateKeepsTranslationsAndMarksWhatIsGone)
{
    const QStringList german = {
        QStringLiteral("v3.0.1"),
        QStringLiteral("D2025-01-01 10:00:00"),
        QStringLiteral("; a translator's note"),
        QStringLiteral("mFormFTP.message.Cancel=Abbrechen"),
        QStringLiteral("pFormFTP.bReceive.Caption=Empfangen"),
        QStringLiteral("pFormFTP.bReceive.Hint=Den Dateisatz empfangen"),
        QStringLiteral("pFormFTP.bGone.Caption=Weg"),
        QStringLiteral("pFormOther.bGone.Caption=Bleibt"),
    };
    const QList<FormText> texts = {
        {QStringLiteral("bReceive"), QStringLiteral("Caption"), QStringLiteral("Receive")},
        {QStringLiteral("bReceive"), QStringLiteral("Hint"), QStringLiteral("Receive the file-set")},
        {QStringLiteral("bNew"), QStringLiteral("Caption"), QStringLiteral("  New  ")},
        {QStringLiteral("lTwo"), QStringLiteral("Caption"), QStringLiteral("Line 1\nLine 2")},
        {QStringLiteral("Separator"), QStringLiteral("Caption"), QStringLiteral("-")},
        {QStringLiteral("lBlank"), QStringLiteral("Hint"), QStringLiteral("   ")},
    };
    // The version and stamp are replaced, and the lines after them are in code-point order, the
    // marked line included. bNew's text is trimmed, the line break is written as "~~", and the "-"
    // separator and blank hint are left out. FormOther's bGone is untouched.
    const QStringList expected = {
        QStringLiteral("v3.0.2"),
        QStringLiteral("D2026-12-14 15:30:00"),
        QStringLiteral("; a translator's note"),
        QStringLiteral("<not used anymore>pFormFTP.bGone.Caption=Weg"),
        QStringLiteral("mFormFTP.message.Cancel=Abbrechen"),
        QStringLiteral("pFormFTP.bNew.Caption=New"),
        QStringLiteral("pFormFTP.bReceive.Caption=Empfangen"),
        QStringLiteral("pFormFTP.bReceive.Hint=Den Dateisatz empfangen"),
        QStringLiteral("pFormFTP.lTwo.Caption=Line 1~~Line 2"),
        QStringLiteral("pFormOther.bGone.Caption=Bleibt"),
    };
    EXPECT_EQ(update(german, QStringLiteral("German"), QStringLiteral("FormFTP"), texts), expected);

    // English takes the texts the forms show now.
    const QStringList english = update({QStringLiteral("pFormFTP.bReceive.Caption=Get")}, QStringLiteral("English"),
        QStringLiteral("FormFTP"), {texts.first()});
    EXPECT_EQ(english.mid(2), QStringList {QStringLiteral("pFormFTP.bReceive.Caption=Receive")});
}

TEST(LanguageFile, UpdateMarksOnlyTheFormInHand)
{
    const QStringList lines = {
        QStringLiteral("pFormImport.bProcess.Caption=Verarbeiten"), QStringLiteral("pFormImportFiles.bOK.Caption=OK")};
    // With no texts for FormImport, its line is marked. FormImportFiles shares the prefix but is
    // another form, so it stays as it was.
    const QStringList afterImport = update(lines, QStringLiteral("German"), QStringLiteral("FormImport"), {});
    EXPECT_TRUE(afterImport.contains(QStringLiteral("<not used anymore>pFormImport.bProcess.Caption=Verarbeiten")));
    EXPECT_TRUE(afterImport.contains(QStringLiteral("pFormImportFiles.bOK.Caption=OK")));
    // A later update takes a marked line back when its component is shown again.
    const QStringList back = update(afterImport, QStringLiteral("German"), QStringLiteral("FormImport"),
        {{QStringLiteral("bProcess"), QStringLiteral("Caption"), QStringLiteral("Process")}});
    EXPECT_TRUE(back.contains(QStringLiteral("pFormImport.bProcess.Caption=Verarbeiten")));
    // Exactly one bProcess line remains, so the marked line is brought back rather than joined by
    // a new one.
    EXPECT_EQ(back.filter(QStringLiteral("bProcess")).size(), 1);
}

TEST(LanguageFile, TextsWithAnEqualsSignAreReportedAndLeftOut)
{
    QStringList skipped;
    // Starting from no lines, the result holds only the header lines and the one text without "=".
    const QStringList lines = update({}, QStringLiteral("Dutch"), QStringLiteral("FormMain"),
        {{QStringLiteral("lSum"), QStringLiteral("Caption"), QStringLiteral("a = b")},
            {QStringLiteral("lSum"), QStringLiteral("Hint"), QStringLiteral("c=d")},
            {QStringLiteral("lOther"), QStringLiteral("Caption"), QStringLiteral("Other")}},
        &skipped);
    EXPECT_EQ(lines.mid(2), QStringList {QStringLiteral("pFormMain.lOther.Caption=Other")});
    ASSERT_EQ(skipped.size(), 2);
    // The report names the property, language, form, component and value, each on its own line.
    EXPECT_EQ(skipped.at(0),
        QStringLiteral("Caption skipped for processing, it contains an \"=\" sign.\n\nLanguage: Dutch\nForm: "
                       "FormMain\nName: lSum\nValue: a = b"));
    EXPECT_TRUE(skipped.at(1).startsWith(QStringLiteral("Hint skipped for processing")));
}

TEST(LanguageFile, WritesCrLfAndReadsBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("German.lng"));
    const QStringList lines = {QStringLiteral("v3.0.2"), QStringLiteral("pFormMain.fmOpen.Caption=Öffnen")};
    ASSERT_TRUE(LanguageFile::write(path, lines));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Lines are written as UTF-8, each ended by CR LF, the last one too.
    EXPECT_EQ(file.readAll(),
        QByteArray("v3.0.2\r\npFormMain.fmOpen.Caption=\xc3\x96"
                   "ffnen\r\n"));
    // read strips the line ends and gives back the same lines.
    EXPECT_EQ(LanguageFile::read(path), lines);
    // A file of the old code page is read as Latin-1.
    file.close();
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // This line is in the old code page and is ended by a bare LF.
    file.write("pFormMain.fmOpen.Caption=\xd6"
               "ffnen\n");
    file.close();
    EXPECT_EQ(LanguageFile::read(path), QStringList {QStringLiteral("pFormMain.fmOpen.Caption=Öffnen")});
    // A missing file reads as no lines.
    EXPECT_TRUE(LanguageFile::read(dir.filePath(QStringLiteral("none.lng"))).isEmpty());
}

} // namespace
} // namespace kestrow
