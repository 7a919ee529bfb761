#include "core/programlog.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace kestrow;

TEST(WriteLog, StoresSeverityTimeAndTrimmedText)
{
    ProgramLog log;
    log.WriteLog('i', QStringLiteral("  Kestrow 3.0.2 started  "));
    log.WriteLog('w', QStringLiteral("w"));
    log.WriteLog('e', QStringLiteral("e"));
    log.WriteLog('x', QStringLiteral("unknown letter"));
    log.WriteLog('I', QStringLiteral("upper case is not Info"));
    ASSERT_EQ(log.size(), 5);
    EXPECT_EQ(log.entries()[0].Severity, QStringLiteral("Info"));
    EXPECT_EQ(log.entries()[0].Text, QStringLiteral("Kestrow 3.0.2 started"));
    EXPECT_EQ(log.entries()[1].Severity, QStringLiteral("Warning"));
    EXPECT_EQ(log.entries()[2].Severity, QStringLiteral("Error"));
    EXPECT_EQ(log.entries()[3].Severity, QStringLiteral("?????"));
    EXPECT_EQ(log.entries()[4].Severity, QStringLiteral("?????"));
    const QRegularExpression time(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$"));
    EXPECT_TRUE(time.match(log.entries()[0].Time).hasMatch()) << log.entries()[0].Time.toStdString();
}

TEST(WriteLog, DropsBlankTextsAndShowsLineBreaksAsBlanks)
{
    ProgramLog log;
    QList<int> added;
    QObject::connect(&log, &ProgramLog::entryAdded, &log, [&added](int row) { added.append(row); });
    log.WriteLog('i', QString());
    log.WriteLog('e', QStringLiteral(" \t \r\n"));
    EXPECT_EQ(log.size(), 0);
    log.WriteLog('i', QStringLiteral("Files loaded\r\rfrom x"));
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log.entries()[0].Text, QStringLiteral("Files loaded  from x"));
    EXPECT_EQ(added, QList<int> {0});
}

TEST(WriteLog, CutsLongTextsTo150CharactersWithoutSplittingOne)
{
    ProgramLog log;
    log.WriteLog('i', QString(200, QLatin1Char('a')));
    EXPECT_EQ(log.entries()[0].Text, QString(150, QLatin1Char('a')));

    // Characters beyond the basic plane count once and are never halved.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x93\xBA");
    QString wide;
    for (int i = 0; i < 160; ++i)
        wide += emoji;
    log.WriteLog('i', wide);
    EXPECT_EQ(log.entries()[1].Text.size(), 300);
    EXPECT_EQ(log.entries()[1].Text.toUcs4().size(), 150);

    log.WriteLog('i', QString(149, QLatin1Char('a')) + emoji + QStringLiteral("tail"));
    EXPECT_EQ(log.entries()[2].Text, QString(149, QLatin1Char('a')) + emoji);
}

TEST(ProgramLog, SavedLinesArePaddedAndEndInCrLf)
{
    const LogEntry warning {
        QStringLiteral("Warning"), QStringLiteral("2024-03-05 14:22:01"), QStringLiteral("Bouquet skipped")};
    EXPECT_EQ(ProgramLog::formatLine(warning), QStringLiteral("Warning  2024-03-05 14:22:01 Bouquet skipped"));
    const LogEntry info {QStringLiteral("Info"), QStringLiteral("2024-03-05 14:22:01"), QStringLiteral("x")};
    EXPECT_EQ(ProgramLog::formatLine(info), QStringLiteral("Info     2024-03-05 14:22:01 x"));

    ProgramLog log;
    log.WriteLog('w', QStringLiteral("first"));
    log.WriteLog('i', QStringLiteral("Log file saved in /tmp/Kestrow Logging.txt"));
    const QByteArray text = log.toText();
    const QList<QByteArray> lines = text.split('\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith("Warning  ")) << lines[0].constData();
    EXPECT_TRUE(lines[0].endsWith(" first\r"));
    EXPECT_TRUE(lines[1].endsWith("Log file saved in /tmp/Kestrow Logging.txt\r"));
    EXPECT_TRUE(lines[2].isEmpty());
}

// A run that logs without end keeps the newest entries only, and the saved
// log says how many older ones went.
TEST(WriteLog, KeepsTheNewestEntriesAndCountsTheOthers)
{
    ProgramLog log;
    int droppedSignalled = 0;
    QObject::connect(
        &log, &ProgramLog::entriesDropped, &log, [&droppedSignalled](int count) { droppedSignalled += count; });
    const int written = ProgramLog::MaxEntries * 2 + 7;
    for (int i = 0; i < written; ++i)
        log.WriteLog('i', QString::number(i));
    EXPECT_GE(log.size(), ProgramLog::MaxEntries);
    EXPECT_LT(log.size(), ProgramLog::MaxEntries * 2);
    EXPECT_EQ(log.droppedCount(), written - log.size());
    EXPECT_EQ(droppedSignalled, log.droppedCount());
    EXPECT_EQ(log.entries().front().Text, QString::number(log.droppedCount()));
    EXPECT_EQ(log.entries().back().Text, QString::number(written - 1));
    const QByteArray text = log.toText();
    EXPECT_TRUE(
        text.left(text.indexOf("\r\n"))
            .endsWith(QStringLiteral("%1 older entries of this log were not kept").arg(log.droppedCount()).toUtf8()));
    EXPECT_EQ(text.count("\r\n"), log.size() + 1);
}
