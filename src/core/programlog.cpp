#include "core/programlog.h"

#include "core/text.h"

#include <QDateTime>

#include <cstring>

namespace kestrow {

namespace {

constexpr int TextWidth = 150;
// The oldest entries go this many at a time, so that a view of the log
// removes rows now and then, not at every line.
constexpr int DropBatch = ProgramLog::MaxEntries / 10;

// Whether a unit of the text is below a blank (line breaks are), four
// units at a time: a unit below 0x20 is the only one that borrows into its
// own top bit when 0x20 is taken from it.
bool holdsControlCharacter(QStringView text)
{
    constexpr quint64 Blanks = 0x0020002000200020ULL;
    constexpr quint64 TopBits = 0x8000800080008000ULL;
    const char16_t *const units = text.utf16();
    qsizetype at = 0;
    for (; text.size() - at >= 4; at += 4) {
        quint64 four;
        std::memcpy(&four, units + at, sizeof four);
        if (((four - Blanks) & ~four & TopBits) != 0)
            return true;
    }
    for (; at < text.size(); ++at) {
        if (units[at] < 0x20)
            return true;
    }
    return false;
}

} // namespace

void ProgramLog::writeLog(LogSeverity severity, const QString &text)
{
    // A message line break shows as a blank in the log. Commands log a line
    // for each of many services: most lines have no line break and no blank
    // at either end, and are taken as they are.
    const bool plain
        = !text.isEmpty() && !text.front().isSpace() && !text.back().isSpace() && !holdsControlCharacter(text);
    QString cleaned;
    if (!plain) {
        cleaned = text;
        cleaned.replace(QLatin1Char('\r'), QLatin1Char(' '));
        cleaned.replace(QLatin1Char('\n'), QLatin1Char(' '));
        cleaned = cleaned.trimmed();
        if (cleaned.isEmpty())
            return;
    }
    // A load can log thousands of lines a second; the local time is only
    // worked out again when the second changes.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    if (now != m_timeSecond || m_timeText.isEmpty()) {
        m_timeSecond = now;
        m_timeText = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    add({severity, m_timeText, text::cut(plain ? text : cleaned, TextWidth)});
}

void ProgramLog::append(const ProgramLog &other)
{
    m_dropped += other.m_dropped;
    for (const LogEntry &entry : other.m_entries)
        add(entry);
}

void ProgramLog::add(LogEntry entry)
{
    if (size() >= MaxEntries + DropBatch) {
        m_entries.erase(m_entries.begin(), m_entries.begin() + DropBatch);
        m_dropped += DropBatch;
        emit entriesDropped(DropBatch);
    }
    m_entries.push_back(std::move(entry));
    emit entryAdded(size() - 1);
}

QString ProgramLog::formatLine(const LogEntry &entry)
{
    return severityText(entry.severity).leftJustified(8) + QLatin1Char(' ') + entry.time.leftJustified(19)
        + QLatin1Char(' ') + entry.text;
}

QByteArray ProgramLog::toText() const
{
    QByteArray text;
    if (m_dropped != 0 && !m_entries.empty()) {
        text += formatLine({LogSeverity::Info, m_entries.front().time,
                               QStringLiteral("%1 older entries of this log were not kept").arg(m_dropped)})
                    .toUtf8();
        text += "\r\n";
    }
    for (const LogEntry &entry : m_entries) {
        text += formatLine(entry).toUtf8();
        text += "\r\n";
    }
    return text;
}

} // namespace kestrow
