/*
 * Checks ProgramLog, which keeps the severity, a clock time and a cleaned text for each writeLog
 * call. The text is trimmed, each line break becomes one blank, blank texts are dropped, and the
 * text is cut to 150 characters counted by code point. formatLine and toText give the saved form,
 * with each line ending in CRLF. Past MaxEntries the log drops its oldest entries, counts them and
 * reports them through entriesDropped. Each test builds its own log and connects to its signals
 * before it writes.
 */
#include "core/programlog.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace kestrow;

TEST(LogWrite, StoresSeverityTimeAndTrimmedText)
{
    ProgramLog log;
    log.writeLog(LogSeverity::Info, QStringLiteral("  Kestrow 3.0.2 started  "));
    log.writeLog(LogSeverity::Warning, QStringLiteral("w"));
    log.writeLog(LogSeverity::Error, QStringLiteral("e"));
    // ASSERT rather than EXPECT, because the next lines index entries() up to 2 and would read out
    // of range on a short log.
    ASSERT_EQ(log.size(), 3);
    EXPECT_EQ(log.entries()[0].severity, LogSeverity::Info);
    EXPECT_EQ(log.entries()[0].text, QStringLiteral("Kestrow 3.0.2 started"));
    EXPECT_EQ(log.entries()[1].severity, LogSeverity::Warning);
    EXPECT_EQ(log.entries()[2].severity, LogSeverity::Error);
    // The time comes from the clock at write time, so only its shape is checked: a four-digit
    // year, two-digit fields and one blank between date and time.
    const QRegularExpression time(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$"));
    EXPECT_TRUE(time.match(log.entries()[0].time).hasMatch()) << log.entries()[0].time.toStdString();
}

TEST(LogWrite, DropsBlankTextsAndShowsLineBreaksAsBlanks)
{
    ProgramLog log;
    QList<int> added;
    // The log is both sender and receiver, so they share a thread and the lambda runs inside
    // writeLog; added is already filled when the EXPECTs run.
    QObject::connect(&log, &ProgramLog::entryAdded, &log, [&added](int row) { added.append(row); });
    log.writeLog(LogSeverity::Info, QString());
    // Blanks, a tab and a line break trim to nothing, so this entry is dropped like the null
    // string and raises no entryAdded; that is why added later holds only rows 0 and 1.
    log.writeLog(LogSeverity::Error, QStringLiteral(" \t \r\n"));
    EXPECT_EQ(log.size(), 0);
    log.writeLog(LogSeverity::Info, QStringLiteral("Files loaded\r\rfrom x"));
    log.writeLog(LogSeverity::Info, QStringLiteral("a\nb"));
    ASSERT_EQ(log.size(), 2);
    // Each of the two \r became its own blank; a run of breaks is not merged into one.
    EXPECT_EQ(log.entries()[0].text, QStringLiteral("Files loaded  from x"));
    EXPECT_EQ(log.entries()[1].text, QStringLiteral("a b"));
    EXPECT_EQ(added, (QList<int> {0, 1}));
}

TEST(LogWrite, CutsLongTextsTo150CharactersWithoutSplittingOne)
{
    ProgramLog log;
    log.writeLog(LogSeverity::Info, QString(200, QLatin1Char('a')));
    EXPECT_EQ(log.entries()[0].text, QString(150, QLatin1Char('a')));

    // Characters beyond the basic plane count once and are never halved.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x93\xBA");
    QString wide;
    for (int i = 0; i < 160; ++i)
        wide += emoji;
    log.writeLog(LogSeverity::Info, wide);
    // Each of the 160 characters takes two UTF-16 units, so 150 kept characters are 300 units; a
    // cut counted in units would have stopped at 75 characters.
    EXPECT_EQ(log.entries()[1].text.size(), 300);
    EXPECT_EQ(log.entries()[1].text.toUcs4().size(), 150);

    // 149 letters plus the wide character make 151 units but only 150 characters, so the wide
    // character is kept whole and only "tail" goes.
    log.writeLog(LogSeverity::Info, QString(149, QLatin1Char('a')) + emoji + QStringLiteral("tail"));
    EXPECT_EQ(log.entries()[2].text, QString(149, QLatin1Char('a')) + emoji);
}

TEST(ProgramLog, SavedLinesArePaddedAndEndInCrLf)
{
    const LogEntry warning {
        LogSeverity::Warning, QStringLiteral("2024-03-05 14:22:01"), QStringLiteral("Bouquet skipped")};
    // The severity is padded to one width: "Warning" takes two blanks and "Info" takes five, so
    // the time starts at the same column in both lines.
    EXPECT_EQ(ProgramLog::formatLine(warning), QStringLiteral("Warning  2024-03-05 14:22:01 Bouquet skipped"));
    const LogEntry info {LogSeverity::Info, QStringLiteral("2024-03-05 14:22:01"), QStringLiteral("x")};
    EXPECT_EQ(ProgramLog::formatLine(info), QStringLiteral("Info     2024-03-05 14:22:01 x"));

    ProgramLog log;
    log.writeLog(LogSeverity::Warning, QStringLiteral("first"));
    log.writeLog(LogSeverity::Info, QStringLiteral("Log file saved in /tmp/Kestrow Logging.txt"));
    const QByteArray text = log.toText();
    // Splitting at '\n' leaves an empty piece after the last CRLF, so two entries give three
    // pieces, and the first two still end in '\r'.
    const QList<QByteArray> lines = text.split('\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith("Warning  ")) << lines[0].constData();
    EXPECT_TRUE(lines[0].endsWith(" first\r"));
    EXPECT_TRUE(lines[1].endsWith("Log file saved in /tmp/Kestrow Logging.txt\r"));
    EXPECT_TRUE(lines[2].isEmpty());
}

// A run that logs without end keeps the newest entries only, and the saved
// log says how many older ones went.
TEST(LogWrite, KeepsTheNewestEntriesAndCountsTheOthers)
{
    ProgramLog log;
    int droppedSignalled = 0;
    QObject::connect(
        &log, &ProgramLog::entriesDropped, &log, [&droppedSignalled](int count) { droppedSignalled += count; });
    // The log may keep any count from MaxEntries up to just under twice that, so dropping can
    // happen in batches; the bounds below allow for that.
    const int written = ProgramLog::MaxEntries * 2 + 7;
    for (int i = 0; i < written; ++i)
        log.writeLog(LogSeverity::Info, QString::number(i));
    EXPECT_GE(log.size(), ProgramLog::MaxEntries);
    EXPECT_LT(log.size(), ProgramLog::MaxEntries * 2);
    EXPECT_EQ(log.droppedCount(), written - log.size());
    EXPECT_EQ(droppedSignalled, log.droppedCount());
    // The texts are the write counters 0, 1, 2 and so on, so after the d oldest are dropped the
    // first kept entry reads d.
    EXPECT_EQ(log.entries().front().text, QString::number(log.droppedCount()));
    EXPECT_EQ(log.entries().back().text, QString::number(written - 1));
    const QByteArray text = log.toText();
    EXPECT_TRUE(
        text.left(text.indexOf("\r\n"))
            .endsWith(QStringLiteral("%1 older entries of this log were not kept").arg(log.droppedCount()).toUtf8()));
    // One CRLF line for each kept entry, plus the line at the top that counts the dropped ones.
    EXPECT_EQ(text.count("\r\n"), log.size() + 1);
}
